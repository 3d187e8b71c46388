// SPDX-License-Identifier: GPL-3.0-or-later
#include "views/view_events.h"

#include "acquisition/read_model.h"
#include "views/plot_base.h"

// Passes engine events on to the plot views that are both flagged as shown and open. Handing over
// a frame and redrawing are separate steps: BlockAnalysed gives the views their data, and
// TickAnalysed later asks them to redraw through RedrawShown. Position and document events go
// straight to the time series, whatever its shown flag says.
void TViewEvents::ForEachShown(const std::function<void(int kind, TPlotBase& view)>& action) const {
  for (int kind : {ViewTimeSeries, ViewSpectrum, ViewSpectrogram, ViewSurface}) {
    if (!*Model.Settings().ShownFlag(kind)) continue;
    // The flag can be set while no view of that kind is open, in which case Find gives null.
    if (TPlotBase* view = Find(kind)) action(kind, *view);
  }
}

void TViewEvents::RedrawShown(int redrawKind) const {
  const bool document = Model.Settings().OpMode != ModeRealTime;
  ForEachShown([&](int kind, TPlotBase& view) {
    if (kind == ViewTimeSeries && document)
      view.ViewRangeChanged();
    else
      view.RedrawPlot(redrawKind);
  });
}

void TViewEvents::SettingsApplied(TSettingsChange change) {
  switch (change) {
    case TSettingsChange::Analysis:
      ForEachShown([](int, TPlotBase& view) { view.Refresh(); });
      break;
    case TSettingsChange::Scaling:
      RedrawShown(3);
      break;
    case TSettingsChange::Gain:
      // Gain redraws the spectrum alone; the other shown views are left as they are.
      ForEachShown([](int kind, TPlotBase& view) {
        if (kind == ViewSpectrum) view.RedrawPlot(3);
      });
      break;
    case TSettingsChange::Display:
      // Display options do not touch the time series, which has no frequency axis.
      ForEachShown([](int kind, TPlotBase& view) {
        if (kind != ViewTimeSeries) view.RefreshDisplay();
      });
      break;
    case TSettingsChange::Readouts:
    case TSettingsChange::Mode:
      break;
  }
}

void TViewEvents::BlockAnalysed(const TSpectrumFrame& frame) {
  ForEachShown([&frame](int, TPlotBase& view) { view.TakeFrame(frame); });
}

void TViewEvents::TickAnalysed() { RedrawShown(1); }

void TViewEvents::PositionChanged() {
  // While a run goes on, its ticks redraw the views.
  if (Model.Run().State() != StateStopped) return;
  if (TPlotBase* view = Find(ViewTimeSeries)) view->FollowPosition();
}

void TViewEvents::DocumentChanged() {
  if (TPlotBase* view = Find(ViewTimeSeries)) view->Refresh();
}
