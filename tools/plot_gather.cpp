// SPDX-License-Identifier: GPL-3.0-or-later
#include "plot_gather.h"

#include <algorithm>
#include <system_error>

namespace {

// Enough columns in flight that neither side waits for the other's every step.
constexpr size_t ColumnSlots = 32;

}  // namespace

TPlotGather::TPlotGather(TAnalyzer& analyzer, QSize plotSize, bool continuous)
    : Analyzer(analyzer), PlotSize(plotSize), Continuous(continuous) {}

TPlotGather::~TPlotGather() { Finish(); }

void TPlotGather::Start(const TAnalyzerSettings& settings, const TOverviewLayout& layout) {
  Finish();  // a second run lays the columns out anew
  Analyzer.Settings = settings;
  Layout = layout;
  Bins = settings.FFTSize / 2;
  Rule.emplace(Analyzer.ReadModel, Continuous);
  TOverviewScene whole;
  whole.VisibleColumns = layout.Columns;
  Pixels.emplace(PlotSize, whole, layout.Columns, Bins);
  Levels.assign(static_cast<size_t>(Bins), 0);
  Slots.assign(ColumnSlots, TSlot{});
  for (TSlot& slot : Slots) slot.Magnitudes.resize(static_cast<size_t>(Bins));
  First = Count = 0;
  Closing = false;
  try {
    Drawer = std::thread(&TPlotGather::DrawColumns, this);
  } catch (const std::system_error&) {
    // No thread to be had: the columns are drawn as they come.
  }
}

void TPlotGather::TakeColumn(int index, const uint32_t* magnitudes, uint32_t peak) {
  if (!Drawer.joinable()) {
    Rule->Column(Analyzer.ReadModel, magnitudes, peak, Bins, Levels.data());
    Pixels->AddColumn(index, Levels.data());
    return;
  }
  std::unique_lock lock(Mutex);
  Emptied.wait(lock, [this] { return Count < Slots.size(); });
  TSlot& slot = Slots[(First + Count) % Slots.size()];
  lock.unlock();
  // One committing thread at a time fills; the drawer reads only counted slots.
  slot.Index = index;
  slot.Peak = peak;
  std::copy_n(magnitudes, Bins, slot.Magnitudes.begin());
  lock.lock();
  ++Count;
  lock.unlock();
  Filled.notify_one();
}

void TPlotGather::Draw(const TSlot& slot) {
  Rule->Column(Analyzer.ReadModel, slot.Magnitudes.data(), slot.Peak, Bins, Levels.data());
  Pixels->AddColumn(slot.Index, Levels.data());
}

void TPlotGather::DrawColumns() {
  std::unique_lock lock(Mutex);
  for (;;) {
    Filled.wait(lock, [this] { return Count > 0 || Closing; });
    if (Count == 0) return;
    const TSlot& slot = Slots[First];
    lock.unlock();
    Draw(slot);
    lock.lock();
    First = (First + 1) % Slots.size();
    --Count;
    Emptied.notify_one();
  }
}

void TPlotGather::Finish() {
  if (!Drawer.joinable()) return;
  {
    std::lock_guard lock(Mutex);
    Closing = true;
  }
  Filled.notify_one();
  Drawer.join();
}
