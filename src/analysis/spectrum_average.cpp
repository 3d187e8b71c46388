// SPDX-License-Identifier: GPL-3.0-or-later
#include "analysis/spectrum_average.h"

#include <cmath>

namespace {

// The sum |re| + |im|, without a square root: -3 and 4 give 7. Negating in unsigned arithmetic
// keeps the most negative int32_t defined, as 2^31.
inline uint32_t Magnitude(TComplex32 c) {
  const uint32_t re = c.re < 0 ? 0u - static_cast<uint32_t>(c.re) : static_cast<uint32_t>(c.re);
  const uint32_t im = c.im < 0 ? 0u - static_cast<uint32_t>(c.im) : static_cast<uint32_t>(c.im);
  return re + im;
}

// 8-bit data: (((n-1) a + m) * 1024 / n + 512) >> 10, integer only.
inline uint32_t IntegerAverage(uint32_t a, uint32_t m, uint64_t n) {
  // Computed in 64 bits because n is uint64_t. With a = 10, m = 20 and n = 4 this is 50 * 1024 =
  // 51200; divided by 4 that is 12800, and (12800 + 512) >> 10 = 13, so 12.5 rounds up.
  const uint64_t weighted = ((n - 1) * a + m) * 1024;
  return static_cast<uint32_t>((weighted / n + 512) >> 10);
}

// 16-bit data: the mean rounded half up, with one floating division.
inline uint32_t FloatingAverage(uint32_t a, uint32_t m, uint64_t n) {
  // The new magnitude counts once and the old average n - 1 times, summed in 64 bits before the
  // conversion to double.
  const uint64_t s = m + (n - 1) * a;
  return static_cast<uint32_t>(std::trunc(static_cast<double>(s) / static_cast<double>(n) + 0.5));
}

}  // namespace

// A weight of 1 or less replaces the average with the bin's own magnitude. For sample widths other
// than 1 and 2 bytes the average comes back unchanged.
uint32_t AverageBin(uint32_t average, TComplex32 bin, int weight, int bytesPerSample) {
  const uint64_t n = static_cast<uint64_t>(weight < 1 ? 1 : weight);
  if (bytesPerSample == 1) return IntegerAverage(average, Magnitude(bin), n);
  if (bytesPerSample == 2) return FloatingAverage(average, Magnitude(bin), n);
  return average;
}

// Gives the weight for the next block and advances the state. From a count of 0 with averageBlocks
// 4 the weights run 1, 2, 3, 4, 4: a plain mean at first, then a running average in which each new
// block counts a quarter. A lowered limit takes effect at the next block.
int CountBlock(TAverageState& state, int averageBlocks) {
  const int limit = averageBlocks < 1 ? 1 : averageBlocks;
  int count = state.AvgCount + 1;
  if (count > limit) count = limit;
  // A negative stored count restarts at 1, so the averages never divide by zero.
  if (count < 1) count = 1;
  state.AvgCount = static_cast<int16_t>(count);
  return count;
}

namespace {

// Both entries fold the same magnitudes: `magnitude(i)` is bin i's.
template <typename TMagnitudeOf>
void AverageScalar(TMagnitudeOf magnitude, uint32_t* avg, int n, int averageBlocks, int bytesPerSample,
                   TAverageState& state) {
  // Advanced once per block, before the loop, so that every bin of the block gets the same weight.
  const uint64_t weight = static_cast<uint64_t>(CountBlock(state, averageBlocks));
  uint32_t peakValue = 0;
  int32_t peakBin = 0;
  const int bins = n / 2;
  for (int i = 0; i < bins; ++i) {
    const uint32_t m = magnitude(i);
    if (bytesPerSample == 1)
      avg[i] = IntegerAverage(avg[i], m, weight);
    else if (bytesPerSample == 2)
      avg[i] = FloatingAverage(avg[i], m, weight);
    // The lowest bins hold the DC offset of 8-bit data: never the peak.
    if (i > 4 && avg[i] > peakValue) {
      // The comparison is strict, so of several equally high bins the lowest one is kept.
      peakValue = avg[i];
      peakBin = i;
    }
  }
  // Views divide by the peak and take its logarithm.
  state.PeakValue = peakValue == 0 ? 1 : peakValue;
  // Real peaks start at bin 5, so 0 means that no bin above 4 had a non-zero average.
  state.PeakBin = peakBin;
}

}  // namespace

void AverageSpectrumScalar(const TComplex32* fft, uint32_t* avg, int n, int averageBlocks, int bytesPerSample,
                           TAverageState& state) {
  AverageScalar([fft](int i) { return Magnitude(fft[i]); }, avg, n, averageBlocks, bytesPerSample, state);
}

// For magnitudes worked out beforehand, as SpectrumMagnitudesScalar does: the same loop then gives
// the same averages and peak as AverageSpectrumScalar gives from the complex bins.
void AverageMagnitudesScalar(const uint32_t* magnitudes, uint32_t* avg, int n, int averageBlocks, int bytesPerSample,
                             TAverageState& state) {
  AverageScalar([magnitudes](int i) { return magnitudes[i]; }, avg, n, averageBlocks, bytesPerSample, state);
}

// Averages one block and folds the result into a column maximum in one call. `avg` and `state`
// must carry over from block to block, also across columns; only `column` starts anew, when
// `firstOfColumn` is set.
void AverageMagnitudesIntoColumn(const uint32_t* magnitudes, uint32_t* avg, uint32_t* column, bool firstOfColumn, int n,
                                 int averageBlocks, int bytesPerSample, TAverageState& state) {
  if (VectorPathsEnabled())
    AverageMagnitudesIntoColumnVector(magnitudes, avg, column, firstOfColumn, n, averageBlocks, bytesPerSample, state);
  else
    AverageMagnitudesIntoColumnScalar(magnitudes, avg, column, firstOfColumn, n, averageBlocks, bytesPerSample, state);
}

void AverageMagnitudesIntoColumnScalar(const uint32_t* magnitudes, uint32_t* avg, uint32_t* column, bool firstOfColumn,
                                       int n, int averageBlocks, int bytesPerSample, TAverageState& state) {
  AverageMagnitudesScalar(magnitudes, avg, n, averageBlocks, bytesPerSample, state);
  // The first block is stored whatever `column` held before, so the caller need not clear it.
  for (int i = 0; i < n / 2; ++i) column[i] = firstOfColumn || avg[i] > column[i] ? avg[i] : column[i];
}

// Takes the number of bins, whereas the averaging functions take the block length n and handle n /
// 2 bins.
void SpectrumMagnitudes(const TComplex32* fft, uint32_t* magnitudes, int bins) {
  if (VectorPathsEnabled())
    SpectrumMagnitudesVector(fft, magnitudes, bins);
  else
    SpectrumMagnitudesScalar(fft, magnitudes, bins);
}

void SpectrumMagnitudesScalar(const TComplex32* fft, uint32_t* magnitudes, int bins) {
  for (int i = 0; i < bins; ++i) magnitudes[i] = Magnitude(fft[i]);
}

// `avg` is both input and output: pass the same array and `state` for successive blocks, in order,
// or the running average loses its meaning.
void AverageSpectrum(const TComplex32* fft, uint32_t* avg, int n, int averageBlocks, int bytesPerSample,
                     TAverageState& state) {
  if (VectorPathsEnabled())
    AverageSpectrumVector(fft, avg, n, averageBlocks, bytesPerSample, state);
  else
    AverageSpectrumScalar(fft, avg, n, averageBlocks, bytesPerSample, state);
}

void AverageMagnitudes(const uint32_t* magnitudes, uint32_t* avg, int n, int averageBlocks, int bytesPerSample,
                       TAverageState& state) {
  if (VectorPathsEnabled())
    AverageMagnitudesVector(magnitudes, avg, n, averageBlocks, bytesPerSample, state);
  else
    AverageMagnitudesScalar(magnitudes, avg, n, averageBlocks, bytesPerSample, state);
}
