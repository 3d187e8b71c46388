// SPDX-License-Identifier: GPL-3.0-or-later
#include "analysis/file_overview.h"

#include <algorithm>
#include <new>
#include <thread>

#include "analysis/analysis_frame.h"
#include "analysis/fft.h"
#include "analysis/overview_columns.h"
#include "analysis/smoothing_window.h"
#include "analysis/spectrum_average.h"

namespace {

// Blocks transformed side by side before the averaging takes them in order.
constexpr int BlocksPerThreadBatch = 128;

// Filled once before the threads start and only read by them afterwards, so they share it without
// locking. Window stays empty while Windowed is false, so test the flag before using the table.
struct TTransformSetup {
  TFFTPlan Plan;
  std::vector<int32_t> Window;
  bool Windowed = false;
};

bool PrepareTransform(const TOverviewRequest& r, TTransformSetup& setup) {
  std::vector<TComplex32> twiddles;
  if (!BuildTwiddleTable(twiddles, r.FFTSize) || !BuildFFTPlan(setup.Plan, twiddles, r.FFTSize)) return false;
  setup.Windowed = WindowIsApplied(r.SmoothingWindow);
  if (setup.Windowed) {
    setup.Window.assign(static_cast<size_t>(r.FFTSize), 0);
    BuildWindowTable(setup.Window.data(), r.SmoothingWindow, r.FFTSize);
  }
  return true;
}

// One block as the run prepares it: copied, windowed, transformed; the lower
// half of the result goes to `out`.
void TransformBlock(const TOverviewRequest& r, const TTransformSetup& setup, int64_t block, TComplex32* work,
                    int16_t* samples, TComplex32* out) {
  // Byte offset of the block's first sample: block 3 with a hop of 512 and 2 bytes per sample
  // starts at byte 3 * 512 * 2 = 3072.
  const size_t start = static_cast<size_t>(block) * r.HopSamples * r.BytesPerSample;
  CopyBlock(r.Samples->data() + start, r.FFTSize, r.BytesPerSample, samples, work);
  if (setup.Windowed) ApplyWindow(work, setup.Window.data(), r.FFTSize);
  ComputeFFT(work, setup.Plan);
  // Slots in `out` are FFTSize / 2 apart, so copying more than the lower half would run into the
  // next block's slot.
  std::copy_n(work, r.FFTSize / 2, out);
}

}  // namespace

int64_t OverviewBlockCount(uint32_t dataLength, int bytesPerSample, int fftSize, int hopSamples) {
  if (bytesPerSample < 1 || fftSize < 1 || hopSamples < 1) return 0;
  const uint64_t blockBytes = static_cast<uint64_t>(fftSize) * bytesPerSample;
  const uint64_t hopBytes = static_cast<uint64_t>(hopSamples) * bytesPerSample;
  // A block that exactly fills the data does not count, and returning here keeps the unsigned
  // subtraction below from wrapping. For 2048 one-byte samples with block and hop 512, the result
  // is 1535 / 512 + 1 = 3: starts 0, 512 and 1024, while 1536 would end right at the data's end.
  if (blockBytes >= dataLength) return 0;
  // Starts s = k * hop with s + block < length.
  return static_cast<int64_t>((dataLength - blockBytes - 1) / hopBytes + 1);
}

bool ComputeFileOverview(const TOverviewRequest& r, TOverviewResult& result, const std::atomic<bool>& cancel,
                         const TOverviewProgress& progress) {
  // Cleared before the checks, so that a rejected request leaves no earlier overview behind.
  result = TOverviewResult{};
  if (FFTStageCount(r.FFTSize) == 0 || (r.BytesPerSample != 1 && r.BytesPerSample != 2) || !r.Samples ||
      r.DataLength > r.Samples->size() || r.HopSamples < 1 || r.MaxColumns < 1)
    return false;
  const int bins = r.FFTSize / 2;
  // Data too short for one block gives 0: the loop below is then skipped and the function still
  // succeeds, with no columns and without a progress call.
  const int64_t blocks = OverviewBlockCount(r.DataLength, r.BytesPerSample, r.FFTSize, r.HopSamples);
  const TOverviewLayout layout = OverviewLayout(blocks, bins, r.MaxColumns, r.MaxValues);
  const int columns = layout.Columns;

  TTransformSetup setup;
  if (!PrepareTransform(r, setup)) return false;
  // By default half the processors, at most eight: the window stays lively
  // while the overview computes, and a busy machine is not swamped.
  int threads = r.Threads > 0 ? r.Threads : static_cast<int>(std::thread::hardware_concurrency() / 2);
  // The lower bound matters when the halved processor count is 0, on one processor or when the
  // count is unknown. An explicit request may go up to 64 threads.
  threads = std::clamp(threads, 1, r.Threads > 0 ? 64 : 8);
  const int batch = threads * BlocksPerThreadBatch;
  try {
    result.Magnitudes.assign(static_cast<size_t>(columns) * bins, 0u);
    result.Peaks.assign(static_cast<size_t>(columns), 1u);
    // Sized by the batch and not by the file: 8 threads give 8 * 128 = 1024 spectra, reused for
    // every batch.
    std::vector<TComplex32> spectra(static_cast<size_t>(batch) * bins);
    // One FFTSize slice per thread here and in `samples`, so no two threads share scratch space.
    std::vector<TComplex32> work(static_cast<size_t>(threads) * r.FFTSize);
    std::vector<int16_t> samples(static_cast<size_t>(threads) * r.FFTSize);
    std::vector<uint32_t> average(static_cast<size_t>(bins), 0u);
    // Declared outside the loop together with `average` and `gathered`: the running average and a
    // half-filled column carry on across batch borders.
    TAverageState state;
    TOverviewColumns gathered(layout, bins);

    for (int64_t first = 0; first < blocks; first += batch) {
      // Checked once per batch, so a cancel takes effect only after the current batch is finished.
      if (cancel.load(std::memory_order_relaxed)) {
        result = TOverviewResult{};
        return false;
      }
      const int count = static_cast<int>(std::min<int64_t>(batch, blocks - first));
      auto transform = [&](int t) {
        // Blocks are dealt out in strides: with 4 threads, thread 1 takes 1, 5, 9 and so on. Each
        // spectrum lands in slot i whichever thread computed it, which keeps the block order for
        // the averaging.
        for (int i = t; i < count; i += threads)
          TransformBlock(r, setup, first + i, work.data() + static_cast<size_t>(t) * r.FFTSize,
                         samples.data() + static_cast<size_t>(t) * r.FFTSize, spectra.data() + static_cast<size_t>(i) * bins);
      };
      std::vector<std::thread> helpers;
      // The calling thread acts as thread 0, and a short last batch starts no helper that would
      // have no block.
      for (int t = 1; t < threads && t < count; ++t) helpers.emplace_back(transform, t);
      transform(0);
      // All helpers must be done before the averaging reads `spectra`, and before `count` and
      // `transform`, which they use, go out of scope.
      for (std::thread& helper : helpers) helper.join();

      // Must stay sequential: each block's average builds on the one before through `average` and
      // `state`.
      for (int i = 0; i < count; ++i) {
        AverageSpectrum(spectra.data() + static_cast<size_t>(i) * bins, average.data(), r.FFTSize, r.AverageBlocks,
                        r.BytesPerSample, state);
        // False until a column has its last block; only then are Column(), Peak() and Index()
        // copied into the result.
        if (!gathered.Add(average.data(), state.PeakValue)) continue;
        const size_t column = static_cast<size_t>(gathered.Index());
        std::copy_n(gathered.Column(), bins, result.Magnitudes.data() + column * bins);
        result.Peaks[column] = gathered.Peak();
      }
      if (progress) progress(first + count, blocks);
    }
  } catch (const std::bad_alloc&) {
    result = TOverviewResult{};
    return false;
  } catch (const std::system_error&) {  // no thread to be had
    result = TOverviewResult{};
    return false;
  }
  result.Bins = bins;
  result.Blocks = blocks;
  result.BlocksPerColumn = layout.BlocksPerColumn;
  result.Columns = columns;
  return true;
}
