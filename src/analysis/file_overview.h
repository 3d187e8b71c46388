// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The spectrogram of a whole document at once: every block a Post Process
// run from the start would analyse (same block length, window, hop and
// averaging, the trigger aside), its averaged spectrum kept as one column, or
// the bin-wise maximum of the blocks a column covers when there are more
// blocks than columns. The transforms run on several threads; the averaging
// runs in block order, so every column is bit for bit what the run computes.

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

struct TOverviewRequest {
  // The document's bytes, unchanged until the computation has returned (the
  // window passes a view of the document's own; a caller may also hand over a copy).
  std::shared_ptr<const std::vector<uint8_t>> Samples;
  uint32_t DataLength = 0;                              // valid bytes of Samples
  int BytesPerSample = 1;                               // 1 unsigned 8-bit, 2 signed 16-bit
  int FFTSize = 512;
  int HopSamples = 512;
  int16_t SmoothingWindow = 0;
  int AverageBlocks = 4;
  int MaxColumns = 8192;        // at most this many columns ...
  size_t MaxValues = 16u << 20;  // ... and at most this many stored magnitudes
  int Threads = 0;              // 0: half the processors, at most eight
};

struct TOverviewResult {
  int Bins = 0;             // FFTSize / 2
  int64_t Blocks = 0;       // blocks analysed
  int64_t BlocksPerColumn = 1;
  int Columns = 0;
  std::vector<uint32_t> Magnitudes;  // Columns x Bins, column c from c * Bins
  std::vector<uint32_t> Peaks;       // per column: the largest peak value of its blocks (never 0)
  const uint32_t* Column(int c) const { return Magnitudes.data() + static_cast<size_t>(c) * Bins; }
};

// How many blocks a Post Process run from the start analyses: starts at
// multiples of the hop while the block ends before the data does.
int64_t OverviewBlockCount(uint32_t dataLength, int bytesPerSample, int fftSize, int hopSamples);

// Progress: blocks done so far and the total, now and then from the computing thread.
using TOverviewProgress = std::function<void(int64_t done, int64_t total)>;

// Computes the overview on the calling thread and helpers of its own. False
// (and `result` empty) when the request is not one the run could analyse,
// memory ran out, or `cancel` became true.
bool ComputeFileOverview(const TOverviewRequest& request, TOverviewResult& result, const std::atomic<bool>& cancel,
                         const TOverviewProgress& progress = {});
