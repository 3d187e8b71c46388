// SPDX-License-Identifier: GPL-3.0-or-later
#include "analysis/overview_columns.h"

#include <algorithm>

// Once per block and bin: with AVX2 where the processor has it.
#if defined(__x86_64__)
__attribute__((target_clones("avx2", "default")))
#endif
void MaxIntoColumn(uint32_t* __restrict column, const uint32_t* __restrict block, size_t bins) {
  for (size_t b = 0; b < bins; ++b) column[b] = std::max(column[b], block[b]);
}

TOverviewLayout OverviewLayout(int64_t blocks, int bins, int maxColumns, size_t maxValues) {
  TOverviewLayout layout;
  if (blocks <= 0 || bins <= 0) return layout;
  // At least one column is allowed even when `maxValues` is smaller than `bins`, which also keeps
  // the divisor below from being zero.
  const int64_t columnLimit =
      std::max<int64_t>(1, std::min<int64_t>(maxColumns, static_cast<int64_t>(maxValues / static_cast<size_t>(bins))));
  layout.Blocks = blocks;
  // Rounded up so the limit holds: 10000 blocks with a limit of 8192 give 2 blocks per column and
  // so 5000 columns.
  layout.BlocksPerColumn = (blocks + columnLimit - 1) / columnLimit;
  layout.Columns = static_cast<int>((blocks + layout.BlocksPerColumn - 1) / layout.BlocksPerColumn);
  return layout;
}

TOverviewColumns::TOverviewColumns(const TOverviewLayout& layout, int bins)
    : Layout(layout), Values(static_cast<size_t>(std::max(bins, 0)), 0u) {}

bool TOverviewColumns::Add(const uint32_t* average, uint32_t peak) {
  // A column's first block overwrites the previous column, so nothing needs clearing in between.
  if (Taken % Layout.BlocksPerColumn == 0) {
    std::copy(average, average + Values.size(), Values.begin());
    PeakValue = peak;
  } else {
    MaxIntoColumn(Values.data(), average, Values.size());
    PeakValue = std::max(PeakValue, peak);
  }
  ++Taken;
  // The second test closes a short last column: 10 blocks at 4 per column finish columns after
  // blocks 4, 8 and 10.
  return Taken % Layout.BlocksPerColumn == 0 || Taken == Layout.Blocks;
}
