// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The overview's columns as blocks stream past: how many blocks one column
// covers, and each column's bin-wise maximum of the averaged spectra of its
// blocks with the largest of their peaks. Only the column being filled is
// kept, so a caller that draws columns as they are done needs no more memory
// for a long file than for a short one.

#include <cstddef>
#include <cstdint>
#include <vector>

struct TOverviewLayout {
  int64_t Blocks = 0;
  int64_t BlocksPerColumn = 1;
  int Columns = 0;
};

// At most `maxColumns` columns and `maxValues` stored magnitudes for `blocks`
// blocks of `bins` bins; a column covers a whole number of blocks.
TOverviewLayout OverviewLayout(int64_t blocks, int bins, int maxColumns, size_t maxValues);

// column[b] = max(column[b], block[b]) for b in [0, bins): a block taken into its column.
void MaxIntoColumn(uint32_t* __restrict column, const uint32_t* __restrict block, size_t bins);

class TOverviewColumns {
 public:
  TOverviewColumns(const TOverviewLayout& layout, int bins);

  // The next block's averaged spectrum (`bins` values) and its peak value.
  // True when it was its column's last block: Column(), Peak() and Index()
  // then hold that column until the next call.
  bool Add(const uint32_t* average, uint32_t peak);

  const uint32_t* Column() const { return Values.data(); }
  uint32_t Peak() const { return PeakValue; }
  int Index() const { return static_cast<int>(Taken == 0 ? 0 : (Taken - 1) / Layout.BlocksPerColumn); }
  int64_t BlocksTaken() const { return Taken; }

 private:
  TOverviewLayout Layout;
  std::vector<uint32_t> Values;
  uint32_t PeakValue = 1;
  int64_t Taken = 0;
};
