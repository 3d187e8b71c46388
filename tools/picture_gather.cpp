// SPDX-License-Identifier: GPL-3.0-or-later
#include "picture_gather.h"

#include <algorithm>
#include <bit>
#include <thread>

#include "analysis/fft.h"
#include "cache_lines.h"

namespace {

// Memory for the columns that stripes far apart fill at once, beyond those of one chunk.
constexpr size_t SlackBytes = 256 * 1024;

}  // namespace

void TPictureGather::Begin(const TAnalyzerSettings& settings, std::optional<int64_t> blocks) {
  Settings = settings;
  Active = Failed = Ended = false;
  Slots = 0;
  Found = Given = 0;
  HandedOn = 0;
  if (KnownBlocks) blocks = KnownBlocks;
  const int bytes = settings.BytesPerSample();
  // What the overview refuses to compute, nothing is gathered for either.
  if (!blocks || FFTStageCount(settings.FFTSize) == 0 || (bytes != 1 && bytes != 2) || settings.HopSamples() < 1) return;
  Bins = settings.FFTSize / 2;
  Layout = OverviewLayout(*blocks, Bins, MaxColumns, MaxValues);
  OwnAverage = settings.TriggerEnable != 0;
  if (OwnAverage) {
    Average.assign(static_cast<size_t>(Bins), 0u);
    State = TAverageState{};
  }
  Active = true;
  Start(Settings, Layout);
}

void TPictureGather::BeginStripes(int stripes, int blocksPerChunk, uint64_t chunksApart) {
  if (!Active) return;
  Stripes = std::max(stripes, 1);
  // Every column the chunks as far apart as the stripes may be touch has a
  // slot of its own, and two more: a stripe that waits for a slot then waits
  // only for chunks every stripe is through. More slots let the columns wait
  // to be handed on without holding the stripes up.
  const int64_t perChunk = static_cast<int64_t>(chunksApart + 1) *
                           ((std::max(blocksPerChunk, 1) + Layout.BlocksPerColumn - 1) / Layout.BlocksPerColumn + 1);
  const auto apart = static_cast<int64_t>(std::max<size_t>(2, SlackBytes / (static_cast<size_t>(Bins) * sizeof(uint32_t))));
  // A power of 2, so that a column's slot is a mask away, not a division.
  Slots = Layout.Columns > 0 ? std::bit_ceil(static_cast<size_t>(std::min<int64_t>(perChunk + 2 + apart, Layout.Columns))) : 0;
  Values.assign(Slots * static_cast<size_t>(Bins), 0u);
  Slot = std::make_unique<TSlotState[]>(Slots);
  for (size_t slot = 0; slot < Slots; ++slot) Slot[slot].Owner.store(static_cast<int64_t>(slot), std::memory_order_relaxed);
}

void TPictureGather::AddMagnitudes(const uint32_t* magnitudes) {
  if (!Active || Failed) return;
  const TColumnStripe stripe = StripeOf(Given++, 0);
  if (stripe.Values) {
    AverageMagnitudesIntoColumn(magnitudes, Average.data(), stripe.Values, stripe.First, Settings.FFTSize,
                                Settings.AverageBlocks, Settings.BytesPerSample(), State);
    StripeTaken(stripe);
  } else {
    AverageMagnitudes(magnitudes, Average.data(), Settings.FFTSize, Settings.AverageBlocks, Settings.BytesPerSample(), State);
  }
}

void TPictureGather::WaitForSlot(size_t slot, int64_t column) {
  // The slot's column before is complete (its blocks are all in chunks
  // before this one): it waits only to be handed on, by this thread if need be.
  for (int turn = 0; Slot[slot].Owner.load(std::memory_order_acquire) != column; ++turn) {
    HandOn(false);
    if (turn < 64) CpuRelax(); else std::this_thread::yield();
  }
}

void TPictureGather::HandOn(bool wait) {
  if (Slots == 0) return;
  std::unique_lock lock(HandingOn, std::defer_lock);
  if (wait)
    lock.lock();
  else if (!lock.try_lock())
    return;
  while (HandedOn < Layout.Columns) {
    const size_t slot = static_cast<size_t>(HandedOn) & (Slots - 1);
    if (Slot[slot].Owner.load(std::memory_order_acquire) != HandedOn ||
        Slot[slot].StripesDone.load(std::memory_order_acquire) != Stripes)
      return;
    const uint32_t* values = Values.data() + slot * static_cast<size_t>(Bins);
    // The largest of the blocks' peaks, each the largest of its bins from 5 on (never 0).
    uint32_t peak = 0;
    for (int bin = 5; bin < Bins; ++bin) peak = std::max(peak, values[bin]);
    TakeColumn(HandedOn, values, peak == 0 ? 1 : peak);
    Slot[slot].StripesDone.store(0, std::memory_order_relaxed);
    Slot[slot].Owner.store(HandedOn + static_cast<int64_t>(Slots), std::memory_order_release);
    ++HandedOn;
  }
}

void TPictureGather::End(int64_t blocks) {
  Found = blocks;
  Ended = true;
  HandOn(true);
}
