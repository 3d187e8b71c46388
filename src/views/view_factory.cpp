#include "views/view_factory.h"

#include "platform/analyzer_shell.h"
#include "resources/string_table.h"
#include "views/plot_base.h"
#include "views/spectrogram_view.h"
#include "views/spectrum_view.h"
#include "views/surface_view.h"
#include "views/time_series_view.h"

namespace {

struct TViewTitle {
  int Kind;
  int TitleString;
};
constexpr TViewTitle ViewTitles[] = {{1, 29}, {2, 28}, {3, 30}, {4, 31}};

TPlotBase* MakeView(int viewKind, const TViewContext& context, QWidget* parent) {
  switch (viewKind) {
    case ViewTimeSeries: return new TTimeSeriesPlot(context, parent);
    case ViewSpectrum: return new TSpectrumPlot(context, parent);
    case ViewSpectrogram: return new TSpectrogramPlot(context, parent);
    default: return new TSurfacePlot(context, parent);
  }
}

}  // namespace

TPlotBase* CreatePlotView(int viewKind, const TViewContext& context, QWidget* parent) {
  for (const TViewTitle& entry : ViewTitles) {
    if (entry.Kind != viewKind) continue;
    TPlotBase* view = MakeView(viewKind, context, parent);
    view->setWindowTitle(QString::fromLatin1(LoadResString(entry.TitleString)));
    return view;
  }
  return nullptr;
}
