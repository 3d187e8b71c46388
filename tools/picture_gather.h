// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// What a picture of the whole file needs, gathered by the run that computes
// the results as its blocks are averaged: the settings in force and the
// overview's columns, each handed on as soon as it is complete, so that the
// picture costs no second reading of the file and no more memory for a long
// file than for a short one. The overview ignores the trigger: with a
// trigger set, every block is still transformed and averaged here on its own.
//
// A column is the bin-wise maximum of its blocks' averages, so a run that
// averages in stripes of bins (each stripe in block order, the stripes side
// by side on several threads) hands each block in stripe by stripe, and each
// stripe takes its bins of the column by itself; a run that averages in
// block order hands in whole blocks, one stripe of every bin. A column's peak
// is the largest of its bins from bin 5 on, as each block's peak is the
// largest of its average's, so both ways give the same columns.
//
// Complete columns wait in a ring of a few slots until a thread of the run
// comes by (after each chunk it hands in) and hands them on, in order: the
// picture's own work per column runs beside the averaging, never in its way.

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <vector>

#include "analysis/overview_columns.h"
#include "analysis/spectrum_average.h"
#include "settings/analyzer_settings.h"

class TPictureGather {
 public:
  virtual ~TPictureGather() = default;

  // At the start of the run: the settings in force and the blocks the file
  // holds, when its length is known before it is read. Without one the
  // columns cannot be laid out, and nothing is gathered.
  void Begin(const TAnalyzerSettings& settings, std::optional<int64_t> blocks);
  // Whether the run must transform and average every block for the picture itself.
  bool NeedsEveryBlock() const { return Active && OwnAverage; }
  bool Gathering() const { return Active; }
  // Whether a run that averages in stripes can hand its blocks in by stripe:
  // not where the picture averages every block itself (a trigger is set).
  bool TakesStripes() const { return !(Active && OwnAverage); }
  // Before the first block: `stripes` stripes of bins (1 for a run in block
  // order), chunks of at most `blocksPerChunk` blocks, one stripe at most
  // `chunksApart` chunks ahead of another.
  void BeginStripes(int stripes, int blocksPerChunk, uint64_t chunksApart);

  // Where the picture averages every block itself (a trigger is set): the
  // next block's magnitudes, in block order.
  void AddMagnitudes(const uint32_t* magnitudes);
  // Where the run's own averages are the picture's: the bins of block
  // `block`'s column (blocks counted from the first averaged) from `firstBin`
  // on, for the run to average that block's bins into (AverageMagnitudesIntoColumn);
  // Values null where nothing is gathered for the block. Then StripeTaken,
  // once the averages are in. Each stripe of bins
  // (all bins, for a run in block order) its blocks in order; the stripes
  // from any threads.
  struct TColumnStripe {
    uint32_t* Values = nullptr;
    size_t Slot = 0;
    bool First = false;  // the column's first block: its averages are copied, not compared
    bool Last = false;   // the column's last block
  };
  // Both inline: a run asks for every block of every stripe.
  TColumnStripe StripeOf(int64_t block, int firstBin) {
    TColumnStripe stripe;
    // Blocks beyond those laid out only count: the file is longer than it said.
    if (Slots == 0 || block >= Layout.Blocks) return stripe;
    const int64_t column = block / Layout.BlocksPerColumn;
    const int64_t within = block - column * Layout.BlocksPerColumn;
    stripe.Slot = static_cast<size_t>(column) & (Slots - 1);
    stripe.First = within == 0;
    stripe.Last = within + 1 == Layout.BlocksPerColumn || block + 1 == Layout.Blocks;
    if (stripe.First) WaitForSlot(stripe.Slot, column);
    stripe.Values = Values.data() + stripe.Slot * static_cast<size_t>(Bins) + firstBin;
    return stripe;
  }
  void StripeTaken(const TColumnStripe& stripe) {
    if (stripe.Last) Slot[stripe.Slot].StripesDone.fetch_add(1, std::memory_order_acq_rel);
  }
  // Blocks the run averaged, counted in block order.
  void CountBlocks(int64_t blocks) { Given += blocks; }
  // Hands on the complete columns, unless another thread is at it. Any thread.
  void HandOnColumns() { HandOn(false); }

  // A block could not be read: the picture cannot be drawn.
  void Fail() { Failed = true; }
  // At the end of a run that read the whole file: the blocks it held. Every
  // complete column is handed on.
  void End(int64_t blocks);

  // Every column was handed on.
  bool Complete() const {
    return Active && Ended && !Failed && Given == Layout.Blocks && Found == Layout.Blocks && HandedOn == Layout.Columns;
  }
  // The file's blocks, once a run has ended: what a second run gathers for
  // when the length known at the start was not the file's.
  std::optional<int64_t> BlocksFound() const { return Ended && !Failed ? std::optional<int64_t>(Found) : std::nullopt; }
  // The blocks given before the file is read, instead of those its header claims.
  std::optional<int64_t> KnownBlocks;

  static constexpr int MaxColumns = 8192;
  static constexpr size_t MaxValues = 16u << 20;

 protected:
  // Before the first column: the settings and the columns' layout.
  virtual void Start(const TAnalyzerSettings& settings, const TOverviewLayout& layout) = 0;
  // Column `index`: Bins magnitudes and the largest peak of its blocks. In
  // column order, one call at a time, from any thread of the run.
  virtual void TakeColumn(int index, const uint32_t* magnitudes, uint32_t peak) = 0;

 private:
  void HandOn(bool wait);
  // Until the column before in `slot` is handed on and `column` owns it.
  void WaitForSlot(size_t slot, int64_t column);

  bool Active = false, OwnAverage = false, Failed = false, Ended = false;
  TAnalyzerSettings Settings;
  TOverviewLayout Layout;
  int Bins = 0;
  std::vector<uint32_t> Average;
  TAverageState State;
  int64_t Given = 0;  // blocks handed in
  int64_t Found = 0;  // blocks the file held

  // The columns being filled: a ring of Slots (a power of 2) columns, each written only by
  // the column its owner names (stripes may be a few chunks apart), and how
  // many stripes are through it.
  int Stripes = 1;
  size_t Slots = 0;
  std::vector<uint32_t> Values;  // Slots x Bins
  // Each slot's state on a cache line of its own: stripes on other threads
  // finish neighbouring columns at once.
  struct alignas(64) TSlotState {
    std::atomic<int64_t> Owner{0};
    std::atomic<int> StripesDone{0};
  };
  std::unique_ptr<TSlotState[]> Slot;
  std::mutex HandingOn;  // held by the thread that hands columns on
  int HandedOn = 0;      // columns handed on, under HandingOn
};
