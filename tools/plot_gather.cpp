// SPDX-License-Identifier: GPL-3.0-or-later
#include "plot_gather.h"

// Turns each column's magnitudes into levels and adds them to the plot's pixels, with Start
// setting up the rule, pixels and level buffer that TakeColumn relies on. A second thread can wait
// for the settings and layout through a lock that covers only those copies, the count and the end
// flag.
TPlotGather::TPlotGather(TAnalyzer& analyzer, QSize plotSize, bool continuous)
    : Analyzer(analyzer), PlotSize(plotSize), Continuous(continuous) {}

void TPlotGather::Start(const TAnalyzerSettings& settings, const TOverviewLayout& layout) {
  // A second run lays the columns out anew.
  Analyzer.Settings = settings;
  Layout = layout;
  Bins = settings.FFTSize / 2;
  Rule.emplace(Analyzer.ReadModel, Continuous);
  TOverviewScene whole;
  whole.VisibleColumns = layout.Columns;
  Pixels.emplace(PlotSize, whole, layout.Columns, Bins);
  Levels.assign(static_cast<size_t>(Bins), 0);
  {
    std::lock_guard lock(StartLock);
    // Copies for the waiting thread, which thus need not read Analyzer or Layout while another
    // Start writes them.
    LatestSettings = settings;
    LatestLayout = layout;
    ++StartCount;
  }
  Started.notify_all();
}

int TPlotGather::WaitForStart(TAnalyzerSettings& settings, TOverviewLayout& layout) {
  std::unique_lock lock(StartLock);
  Started.wait(lock, [&] { return StartCount > 0 || Ended; });
  settings = LatestSettings;
  layout = LatestLayout;
  return StartCount;
}

// A count above the one WaitForStart returned means that its settings and layout have been
// replaced.
int TPlotGather::Starts() {
  std::lock_guard lock(StartLock);
  return StartCount;
}

void TPlotGather::StreamEnded() {
  {
    std::lock_guard lock(StartLock);
    Ended = true;
  }
  Started.notify_all();
}

void TPlotGather::TakeColumn(int index, const uint32_t* magnitudes, uint32_t peak) {
  Rule->Column(Analyzer.ReadModel, magnitudes, peak, Bins, Levels.data());
  Pixels->AddColumn(index, Levels.data());
}
