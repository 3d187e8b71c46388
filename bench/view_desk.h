// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// What the view benchmarks share: a shell that hands the engine's events on
// to the open views as the frame does, and the four views tiled in a
// 1280 x 800 MDI area.

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <map>
#include <memory>

#include "platform/analyzer_shell.h"
#include "views/plot_base.h"
#include "views/view_events.h"
#include "views/view_factory.h"

class TViewShell : public TQuietShell {
 public:
  std::map<int, TPlotBase*> Views;
  long Blocks = 0;  // blocks analysed

  // The events reach the views once the analyzer that tells them exists.
  void Attach(TAnalyzer& analyzer) {
    Events = std::make_unique<TViewEvents>(analyzer.ReadModel, [this](int kind) { return Find(kind); });
  }
  void BlockAnalysed(const TSpectrumFrame& frame) override {
    ++Blocks;
    if (Events) Events->BlockAnalysed(frame);
  }
  void TickAnalysed() override { if (Events) Events->TickAnalysed(); }
  void SettingsApplied(TSettingsChange change) override { if (Events) Events->SettingsApplied(change); }

 private:
  TPlotBase* Find(int kind) const { auto it = Views.find(kind); return it == Views.end() ? nullptr : it->second; }
  std::unique_ptr<TViewEvents> Events;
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
