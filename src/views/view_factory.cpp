// SPDX-License-Identifier: GPL-3.0-or-later
#include "views/view_factory.h"

#include "platform/analyzer_shell.h"
#include "resources/string_table.h"
#include "views/overview_view.h"
#include "views/plot_base.h"
#include "views/spectrogram_view.h"
#include "views/spectrum_view.h"
#include "views/surface_view.h"
#include "views/time_series_view.h"

namespace {

// Creates the plot view for a view kind and gives it its window title. The title table also
// decides which kinds exist: CreatePlotView looks up the title first and returns null when there
// is none, and only then has MakeView construct the widget.
struct TViewTitle {
  int Kind;
  int TitleString;
};
constexpr TViewTitle ViewTitles[] = {
    {ViewTimeSeries, StrTimeSeries},
    {ViewSpectrum, StrSpectrum},
    {ViewSpectrogram, StrSpectrogram},
    {ViewSurface, StrSurface},
    {ViewOverview, StrOverviewTitle},
};

TPlotBase* MakeView(int viewKind, const TViewContext& context, QWidget* parent) {
  switch (viewKind) {
    case ViewTimeSeries: return new TTimeSeriesPlot(context, parent);
    case ViewSpectrum: return new TSpectrumPlot(context, parent);
    case ViewSpectrogram: return new TSpectrogramPlot(context, parent);
    case ViewOverview: return new TOverviewPlot(context, parent);
    // Stands for ViewSurface, since CreatePlotView has turned away kinds without a title. A kind
    // added to ViewTitles needs its own case here, or it would open as a surface plot.
    default: return new TSurfacePlot(context, parent);
  }
}

}  // namespace

QString ViewTitle(int viewKind) {
  for (const TViewTitle& entry : ViewTitles)
    if (entry.Kind == viewKind) return QString::fromUtf8(LoadResString(entry.TitleString));
  return QString();
}

TPlotBase* CreatePlotView(int viewKind, const TViewContext& context, QWidget* parent) {
  const QString title = ViewTitle(viewKind);
  if (title.isEmpty()) return nullptr;
  TPlotBase* view = MakeView(viewKind, context, parent);
  view->setWindowTitle(title);
  return view;
}
