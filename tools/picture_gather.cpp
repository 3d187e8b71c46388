// SPDX-License-Identifier: GPL-3.0-or-later
#include "picture_gather.h"

#include <algorithm>

#include "analysis/fft.h"

namespace {

// Polls of a slot whose column is still handed on, before the thread sleeps.
constexpr int SlotSpins = 4000;
// Memory for the columns that stripes far apart fill at once.
constexpr size_t SlackBytes = 256 * 1024;

inline void SpinPause() {
#if defined(__x86_64__) || defined(__i386__)
  __builtin_ia32_pause();
#endif
}

}  // namespace

void TPictureGather::Begin(const TAnalyzerSettings& settings, std::optional<int64_t> blocks) {
  Settings = settings;
  Active = Failed = Ended = false;
  Columns.reset();
  Striped.reset();
  Found = Given = 0;
  if (KnownBlocks) blocks = KnownBlocks;
  const int bytes = settings.BytesPerSample();
  // What the overview refuses to compute, nothing is gathered for either.
  if (!blocks || FFTStageCount(settings.FFTSize) == 0 || (bytes != 1 && bytes != 2) || settings.HopSamples() < 1) return;
  const int bins = settings.FFTSize / 2;
  Layout = OverviewLayout(*blocks, bins, MaxColumns, MaxValues);
  Columns = std::make_unique<TOverviewColumns>(Layout, bins);
  OwnAverage = settings.TriggerEnable != 0;
  if (OwnAverage) {
    Average.assign(static_cast<size_t>(bins), 0u);
    State = TAverageState{};
  }
  Active = true;
  Start(Settings, Layout);
}

void TPictureGather::AddMagnitudes(const uint32_t* magnitudes) {
  if (!Active || Failed) return;
  AverageMagnitudes(magnitudes, Average.data(), Settings.FFTSize, Settings.AverageBlocks, Settings.BytesPerSample(), State);
  Add(Average.data(), State.PeakValue);
}

void TPictureGather::AddAverage(const uint32_t* average, uint32_t peak) {
  if (Active && !Failed) Add(average, peak);
}

void TPictureGather::Add(const uint32_t* average, uint32_t peak) {
  // Blocks beyond those laid out only count: the file is longer than it said.
  if (Given++ >= Layout.Blocks) return;
  if (Columns->Add(average, peak)) TakeColumn(Columns->Index(), Columns->Column(), Columns->Peak());
}

void TPictureGather::End(int64_t blocks) {
  Found = blocks;
  Ended = true;
}

void TPictureGather::BeginStripes(int stripes, int blocksPerChunk) {
  if (!Active || OwnAverage) return;
  auto striped = std::make_unique<TStripedColumns>();
  striped->Stripes = std::max(stripes, 1);
  // Every column a chunk touches has a slot of its own, and two more: a stripe
  // that waits for a slot then waits only for chunks before its own. More
  // slots let the stripes of the chunks in flight run apart without waiting.
  const size_t bins = static_cast<size_t>(Settings.FFTSize / 2);
  const int64_t perChunk = (std::max(blocksPerChunk, 1) + Layout.BlocksPerColumn - 1) / Layout.BlocksPerColumn;
  const auto apart = static_cast<int64_t>(std::max<size_t>(2, SlackBytes / (bins * sizeof(uint32_t))));
  striped->Slots = static_cast<size_t>(std::min<int64_t>(perChunk + 2 + apart, Layout.Columns));
  striped->Values.assign(striped->Slots * bins, 0u);
  striped->Owner = std::make_unique<std::atomic<int64_t>[]>(striped->Slots);
  striped->StripesDone = std::make_unique<std::atomic<int>[]>(striped->Slots);
  for (size_t slot = 0; slot < striped->Slots; ++slot) {
    striped->Owner[slot].store(static_cast<int64_t>(slot), std::memory_order_relaxed);
    striped->StripesDone[slot].store(0, std::memory_order_relaxed);
  }
  Striped = std::move(striped);
}

void TPictureGather::AddStripe(int64_t block, int firstBin, int bins, const uint32_t* average) {
  if (!Striped || block >= Layout.Blocks) return;
  TStripedColumns& s = *Striped;
  const int64_t column = block / Layout.BlocksPerColumn;
  const size_t slot = static_cast<size_t>(column % static_cast<int64_t>(s.Slots));
  uint32_t* values = s.Values.data() + slot * static_cast<size_t>(Settings.FFTSize / 2) + firstBin;
  if (block % Layout.BlocksPerColumn == 0) {
    std::atomic<int64_t>& owner = s.Owner[slot];
    for (int spin = 0; spin < SlotSpins && owner.load(std::memory_order_acquire) != column; ++spin) SpinPause();
    for (int64_t now = owner.load(std::memory_order_acquire); now != column; now = owner.load(std::memory_order_acquire))
      owner.wait(now, std::memory_order_acquire);
    std::copy_n(average, bins, values);
  } else {
    MaxIntoColumn(values, average, static_cast<size_t>(bins));
  }
  const bool columnEnds = (block + 1) % Layout.BlocksPerColumn == 0 || block + 1 == Layout.Blocks;
  if (columnEnds && s.StripesDone[slot].fetch_add(1, std::memory_order_acq_rel) + 1 == s.Stripes)
    HandOutStriped(column, slot);
}

void TPictureGather::HandOutStriped(int64_t column, size_t slot) {
  TStripedColumns& s = *Striped;
  const int bins = Settings.FFTSize / 2;
  const uint32_t* values = s.Values.data() + slot * static_cast<size_t>(bins);
  // The largest of the blocks' peaks, each the largest of its bins from 5 on (never 0).
  uint32_t peak = 0;
  for (int bin = 5; bin < bins; ++bin) peak = std::max(peak, values[bin]);
  {
    std::lock_guard lock(s.HandingOut);
    TakeColumn(static_cast<int>(column), values, peak == 0 ? 1 : peak);
  }
  s.StripesDone[slot].store(0, std::memory_order_relaxed);
  s.Owner[slot].store(column + static_cast<int64_t>(s.Slots), std::memory_order_release);
  s.Owner[slot].notify_all();
}
