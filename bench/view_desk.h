#pragma once
// What the view benchmarks share: a shell that forwards the engine's view
// calls to the open views as the frame does, and the four views tiled in a
// 1280 x 800 MDI area.

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <map>

#include "platform/analyzer_shell.h"
#include "views/plot_base.h"
#include "views/view_factory.h"

class TViewShell : public TQuietShell {
 public:
  std::map<int, TPlotBase*> Views;
  long Lines = 0;  // history lines added
  void ViewRefresh(int kind) override { if (auto v = Find(kind)) v->Refresh(); }
  void ViewRedrawPlot(int kind, int redraw) override { if (auto v = Find(kind)) v->RedrawPlot(redraw); }
  void ViewRangeChanged(int kind) override { if (auto v = Find(kind)) v->ViewRangeChanged(); }
  void ViewAddSpectrum(int kind) override {
    ++Lines;
    if (auto v = Find(kind)) v->AddSpectrum();
  }

 private:
  TPlotBase* Find(int kind) { auto it = Views.find(kind); return it == Views.end() ? nullptr : it->second; }
};

// Opens the four views in `area`, tiled at 1280 x 800, each laid out once.
inline void OpenFourViews(TViewShell& shell, const TViewContext& context, QMdiArea& area) {
  area.resize(1280, 800);
  for (int kind = ViewTimeSeries; kind <= ViewSurface; ++kind) {
    TPlotBase* view = CreatePlotView(kind, context);
    shell.Views[kind] = view;
    area.addSubWindow(view)->show();
  }
  area.show();
  area.tileSubWindows();
  QApplication::processEvents();
  for (auto& [kind, view] : shell.Views) view->Refresh();
}

// main() of a view benchmark: an offscreen application around the benchmarks.
inline int RunViewBenchmarks(int argc, char** argv) {
  if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
