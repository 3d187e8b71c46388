// SPDX-License-Identifier: GPL-3.0-or-later
// Windowing and spectrum averaging with AVX2, identical bit for bit to the
// scalar loops: windowing keeps the low 32 bits of the product and shifts
// arithmetically; both averages come from one multiply by a reciprocal, shown
// below to give the very integers of the scalar formulas. The doubles run in
// the default rounding mode (to nearest), as every double of the scalar path.
// Only the functions here carry the AVX2 target.

#include <bit>
#include <cstdint>
#include <cstring>

#include "analysis/analysis_frame.h"
#include "analysis/smoothing_window.h"
#include "analysis/spectrum_average.h"

#if defined(__x86_64__)
#include <immintrin.h>

#define VELKOR_AVX2 __attribute__((target("avx2,fma")))

namespace {

constexpr double TwoPow52 = 4503599627370496.0;
constexpr int FirstPeakBin = 5;  // below it, the DC offset of 8-bit data

// x[j].re of four complex values times table[j .. j + 4).
VELKOR_AVX2 inline void WindowFour(TComplex32* x, const int32_t* table) {
  __m256i* p = reinterpret_cast<__m256i*>(x);
  const __m256i v = _mm256_loadu_si256(p);
  const __m256i w = _mm256_cvtepu32_epi64(_mm_loadu_si128(reinterpret_cast<const __m128i*>(table)));
  // The real parts sit in the even lanes, where vpmuldq multiplies; the low
  // 32 bits of its 64-bit product are the wrapped 32-bit product.
  const __m256i windowed = _mm256_srai_epi32(_mm256_mul_epi32(v, w), 10);
  _mm256_storeu_si256(p, _mm256_blend_epi32(windowed, v, 0xAA));  // imaginary parts as they were
}

// n a multiple of 4. Eight at a time: the loop's own count and branch
// otherwise hold back the four vector operations of each step.
VELKOR_AVX2 void WindowBlock(TComplex32* x, const int32_t* table, int n) {
  int j = 0;
  for (; j + 8 <= n; j += 8) {
    WindowFour(x + j, table + j);
    WindowFour(x + j + 4, table + j + 4);
  }
  if (j < n) WindowFour(x + j, table + j);
}

// The largest of eight unsigned words.
VELKOR_AVX2 inline uint32_t HorizontalMax(__m256i v) {
  __m128i m = _mm_max_epu32(_mm256_castsi256_si128(v), _mm256_extracti128_si256(v, 1));
  m = _mm_max_epu32(m, _mm_shuffle_epi32(m, 0x4E));
  m = _mm_max_epu32(m, _mm_shuffle_epi32(m, 0xB1));
  return static_cast<uint32_t>(_mm_cvtsi128_si32(m));
}

// Both averages are floor(s / n + 1/2) with s = (n-1) a + m: the 16-bit one
// says so, and the 8-bit one is floor((floor(1024 s / n) + 512) / 1024), the
// same number. The vector path gets it without a division: with r = 1/n and
// q = 1/(4n) in double, u = fma(s, r, q) rounded to the nearest integer is
// that value. s / n + 1/2 = K + j / (2n) with 0 <= j < 2n, so s / n + 1/(4n)
// lies in [K - 1/2 + 1/(4n), K + 1/2 - 1/(4n)]: 1/(4n) clear of both ties.
// The double errors (s r, q and the fma's rounding) stay below 2^-20 for
// s / n < 2^32, less than 1/(4n) for every n up to 32768, so no result moves.
// Integers below 2^32 travel as 2^52 + v, whose low 32 bits are v: adding
// 2^52 to u rounds it to the integer (the doubles from 2^52 to 2^53 are the
// integers), and setting the exponent bits above a 32-bit value makes it a
// double, so no conversion instruction is needed either way. s < 2^47 and
// everything before the last fma is exact.
struct TAverageConstants {
  __m256d Weight1;     // n - 1
  __m256d Reciprocal;  // 1 / n
  __m256d Quarter;     // 1/(4n)
};

VELKOR_AVX2 TAverageConstants AverageConstantsFor(int n) {
  return {_mm256_set1_pd(n - 1.0), _mm256_set1_pd(1.0 / n), _mm256_set1_pd(0.25 / n)};
}

VELKOR_AVX2 inline __m256i TwoPow52Bits() { return _mm256_castpd_si256(_mm256_set1_pd(TwoPow52)); }

// |re| + |im| (mod 2^32) of four bins in the even words, as 2^52 + m in double.
VELKOR_AVX2 inline __m256d MagnitudesPlusTwoPow52(const TComplex32* fft) {
  const __m256i a = _mm256_abs_epi32(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(fft)));
  const __m256i sum = _mm256_add_epi32(a, _mm256_srli_epi64(a, 32));
  return _mm256_castsi256_pd(_mm256_blend_epi32(sum, TwoPow52Bits(), 0xAA));
}

// Four averages as 2^52 + a in double.
VELKOR_AVX2 inline __m256d AveragesPlusTwoPow52(const uint32_t* avg) {
  const __m256i a = _mm256_cvtepu32_epi64(_mm_loadu_si128(reinterpret_cast<const __m128i*>(avg)));
  return _mm256_castsi256_pd(_mm256_or_si256(a, TwoPow52Bits()));
}

// 2^52 + the new averages of four bins.
VELKOR_AVX2 inline __m256d Average4(__m256d magnitudes, __m256d averages, const TAverageConstants& k) {
  const __m256d twoPow52 = _mm256_set1_pd(TwoPow52);
  const __m256d m = _mm256_sub_pd(magnitudes, twoPow52);
  const __m256d s = _mm256_fmadd_pd(k.Weight1, _mm256_sub_pd(averages, twoPow52), m);  // (n-1) a + m
  return _mm256_add_pd(_mm256_fmadd_pd(s, k.Reciprocal, k.Quarter), twoPow52);
}

// Four magnitudes given as such, as 2^52 + m in double.
VELKOR_AVX2 inline __m256d MagnitudesPlusTwoPow52(const uint32_t* magnitudes) { return AveragesPlusTwoPow52(magnitudes); }

// Eight bins from `i`, of a transform or of its magnitudes; returns the new averages as stored.
template <typename TBin>
VELKOR_AVX2 inline __m256i Average8(const TBin* bins, uint32_t* avg, int i, const TAverageConstants& k) {
  const __m256d low = Average4(MagnitudesPlusTwoPow52(bins + i), AveragesPlusTwoPow52(avg + i), k);
  const __m256d high = Average4(MagnitudesPlusTwoPow52(bins + i + 4), AveragesPlusTwoPow52(avg + i + 4), k);
  // The low words of both: bins i, i+1, i+4, i+5 | i+2, i+3, i+6, i+7, then in order.
  const __m256 words = _mm256_shuffle_ps(_mm256_castpd_ps(low), _mm256_castpd_ps(high), 0x88);
  const __m256i result = _mm256_permute4x64_epi64(_mm256_castps_si256(words), 0xD8);
  _mm256_storeu_si256(reinterpret_cast<__m256i*>(avg + i), result);
  return result;
}

// The peak in two steps: the largest average while the averages are made
// (one vpmaxud per block, nothing carried from block to block but the
// maximum), then the first bin holding it, by a scan of the averages just
// written that stops there.
VELKOR_AVX2 int32_t FirstBinHolding(const uint32_t* avg, int bins, int first, uint32_t value) {
  const __m256i wanted = _mm256_set1_epi32(static_cast<int32_t>(value));
  unsigned skipped = (1u << first) - 1;  // bins below `first` (< 8) are no candidates
  for (int i = 0; i < bins; i += 8) {
    const __m256i same = _mm256_cmpeq_epi32(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(avg + i)), wanted);
    const unsigned holds = static_cast<unsigned>(_mm256_movemask_ps(_mm256_castsi256_ps(same))) & ~skipped;
    if (holds != 0) return i + std::countr_zero(holds);
    skipped = 0;
  }
  return 0;  // only when no bin holds it, which the callers rule out
}

// The largest value of bins [first, bins), first < 8, and the lowest bin holding it (0 when it is 0).
VELKOR_AVX2 void PeakOf(const uint32_t* avg, int bins, int first, __m256i largest, uint32_t& value, int32_t& bin) {
  value = HorizontalMax(largest);
  bin = value == 0 ? 0 : FirstBinHolding(avg, bins, first, value);
}

// The first block of averages with bins below `first` (< 8) set to 0.
VELKOR_AVX2 inline __m256i CandidatesOfFirstBlock(__m256i block, int first) {
  const __m256i bins = _mm256_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7);
  return _mm256_and_si256(block, _mm256_cmpgt_epi32(bins, _mm256_set1_epi32(first - 1)));
}

// Where the new averages go besides: nowhere, or into a column's maximum.
struct TNoColumn {
  VELKOR_AVX2 void Take(int, __m256i) const {}
};
struct TIntoColumn {
  uint32_t* Column;
  bool First;
  VELKOR_AVX2 void Take(int i, __m256i averages) const {
    auto* at = reinterpret_cast<__m256i*>(Column + i);
    _mm256_storeu_si256(at, First ? averages : _mm256_max_epu32(averages, _mm256_loadu_si256(at)));
  }
};

// Averages bins [0, bins) (a multiple of 8) and finds the peak from bin `first` (< 8) on.
template <typename TBin, typename TColumn = TNoColumn>
VELKOR_AVX2 void AverageBins(const TBin* fft, uint32_t* avg, int bins, int weight, int first, uint32_t& value,
                             int32_t& bin, const TColumn& column = {}) {
  const TAverageConstants k = AverageConstantsFor(weight);
  const __m256i head = Average8(fft, avg, 0, k);
  column.Take(0, head);
  __m256i largest = CandidatesOfFirstBlock(head, first);
  for (int i = 8; i < bins; i += 8) {
    const __m256i averages = Average8(fft, avg, i, k);
    column.Take(i, averages);
    largest = _mm256_max_epu32(largest, averages);
  }
  PeakOf(avg, bins, first, largest, value, bin);
}

// The peak of the averages as they are.
VELKOR_AVX2 void FindPeak(const uint32_t* avg, int bins, int first, uint32_t& value, int32_t& bin) {
  __m256i largest = CandidatesOfFirstBlock(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(avg)), first);
  for (int i = 8; i < bins; i += 8)
    largest = _mm256_max_epu32(largest, _mm256_loadu_si256(reinterpret_cast<const __m256i*>(avg + i)));
  PeakOf(avg, bins, first, largest, value, bin);
}

// Four samples at a time into the transform buffer: each widened into the low
// half of a 64-bit lane (re), the high half cleared (im = 0).
VELKOR_AVX2 void CopyBlock16(const uint8_t* src, int n, int16_t* dest, TComplex32* fft) {
  const __m256i realPart = _mm256_set1_epi64x(0xFFFFFFFF);
  for (int j = 0; j < n; j += 16) {
    const __m256i v = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(src + 2 * j));
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(dest + j), v);  // little-endian bytes are the samples
#pragma GCC unroll 4
    for (int k = 0; k < 4; ++k) {
      const __m128i four = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(src + 2 * (j + 4 * k)));
      const __m256i wide = _mm256_and_si256(_mm256_cvtepi16_epi64(four), realPart);
      _mm256_storeu_si256(reinterpret_cast<__m256i*>(fft + j + 4 * k), wide);
    }
  }
}

VELKOR_AVX2 void CopyBlock8(const uint8_t* src, int n, int16_t* dest, TComplex32* fft) {
  for (int j = 0; j < n; j += 16) {
    const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(src + j));
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(dest + j), _mm256_cvtepu8_epi16(v));  // zero-extended
#pragma GCC unroll 4
    for (int k = 0; k < 4; ++k) {
      int32_t bytes;
      std::memcpy(&bytes, src + j + 4 * k, sizeof bytes);
      const __m128i four = _mm_cvtsi32_si128(bytes);
      _mm256_storeu_si256(reinterpret_cast<__m256i*>(fft + j + 4 * k), _mm256_cvtepu8_epi64(four));
    }
  }
}

}  // namespace

// Not themselves compiled for AVX2: callers reach them only after the run-time check.
void CopyBlockVector(const uint8_t* src, int n, int bytesPerSample, int16_t* dest, TComplex32* fft) {
  if (n % 16 != 0 || (bytesPerSample != 1 && bytesPerSample != 2))
    return CopyBlockScalar(src, n, bytesPerSample, dest, fft);
  if (bytesPerSample == 2)
    CopyBlock16(src, n, dest, fft);
  else
    CopyBlock8(src, n, dest, fft);
}

void ApplyWindowVector(TComplex32* x, const int32_t* table, int n) {
  if (n % 4 != 0) return ApplyWindowScalar(x, table, n);
  WindowBlock(x, table, n);
}

namespace {

// |re| + |im| (mod 2^32) of eight bins, in order.
VELKOR_AVX2 inline void Magnitudes8(const TComplex32* fft, uint32_t* magnitudes) {
  const __m256i a = _mm256_abs_epi32(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(fft)));
  const __m256i b = _mm256_abs_epi32(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(fft + 4)));
  // The even words hold the sums: bins 0, 1, 4, 5 | 2, 3, 6, 7, then in order.
  const __m256 words = _mm256_shuffle_ps(_mm256_castsi256_ps(_mm256_add_epi32(a, _mm256_srli_epi64(a, 32))),
                                         _mm256_castsi256_ps(_mm256_add_epi32(b, _mm256_srli_epi64(b, 32))), 0x88);
  _mm256_storeu_si256(reinterpret_cast<__m256i*>(magnitudes),
                      _mm256_permute4x64_epi64(_mm256_castps_si256(words), 0xD8));
}

VELKOR_AVX2 void MagnitudesOf(const TComplex32* fft, uint32_t* magnitudes, int bins) {
  int i = 0;
  for (; i + 8 <= bins; i += 8) Magnitudes8(fft + i, magnitudes + i);
  if (i < bins) SpectrumMagnitudesScalar(fft + i, magnitudes + i, bins - i);
}

// A transform's bins or their magnitudes, folded alike.
template <typename TBin, typename TScalar>
void AverageVector(const TBin* fft, uint32_t* avg, int n, int averageBlocks, int bytesPerSample, TAverageState& state,
                   TScalar scalar) {
  const int bins = n / 2;
  if (bins < 8 || bins % 8 != 0) return scalar(fft, avg, n, averageBlocks, bytesPerSample, state);
  const int weight = CountBlock(state, averageBlocks);
  uint32_t peakValue;
  int32_t peakBin;
  if (bytesPerSample == 1 || bytesPerSample == 2)
    AverageBins(fft, avg, bins, weight, FirstPeakBin, peakValue, peakBin);
  else
    FindPeak(avg, bins, FirstPeakBin, peakValue, peakBin);
  state.PeakValue = peakValue == 0 ? 1 : peakValue;
  state.PeakBin = peakValue == 0 ? 0 : peakBin;
}

}  // namespace

void AverageSpectrumVector(const TComplex32* fft, uint32_t* avg, int n, int averageBlocks, int bytesPerSample,
                           TAverageState& state) {
  AverageVector(fft, avg, n, averageBlocks, bytesPerSample, state, AverageSpectrumScalar);
}

void SpectrumMagnitudesVector(const TComplex32* fft, uint32_t* magnitudes, int bins) { MagnitudesOf(fft, magnitudes, bins); }

void AverageMagnitudesVector(const uint32_t* magnitudes, uint32_t* avg, int n, int averageBlocks, int bytesPerSample,
                             TAverageState& state) {
  AverageVector(magnitudes, avg, n, averageBlocks, bytesPerSample, state, AverageMagnitudesScalar);
}

void AverageMagnitudesIntoColumnVector(const uint32_t* magnitudes, uint32_t* avg, uint32_t* column, bool firstOfColumn,
                                       int n, int averageBlocks, int bytesPerSample, TAverageState& state) {
  const int bins = n / 2;
  if (bins < 8 || bins % 8 != 0 || (bytesPerSample != 1 && bytesPerSample != 2))
    return AverageMagnitudesIntoColumnScalar(magnitudes, avg, column, firstOfColumn, n, averageBlocks, bytesPerSample,
                                             state);
  const int weight = CountBlock(state, averageBlocks);
  uint32_t peakValue;
  int32_t peakBin;
  AverageBins(magnitudes, avg, bins, weight, FirstPeakBin, peakValue, peakBin, TIntoColumn{column, firstOfColumn});
  state.PeakValue = peakValue == 0 ? 1 : peakValue;
  state.PeakBin = peakValue == 0 ? 0 : peakBin;
}

#else

void CopyBlockVector(const uint8_t* src, int n, int bytesPerSample, int16_t* dest, TComplex32* fft) {
  CopyBlockScalar(src, n, bytesPerSample, dest, fft);
}
void ApplyWindowVector(TComplex32* x, const int32_t* table, int n) { ApplyWindowScalar(x, table, n); }
void AverageSpectrumVector(const TComplex32* fft, uint32_t* avg, int n, int averageBlocks, int bytesPerSample,
                           TAverageState& state) {
  AverageSpectrumScalar(fft, avg, n, averageBlocks, bytesPerSample, state);
}
void SpectrumMagnitudesVector(const TComplex32* fft, uint32_t* magnitudes, int bins) {
  SpectrumMagnitudesScalar(fft, magnitudes, bins);
}
void AverageMagnitudesVector(const uint32_t* magnitudes, uint32_t* avg, int n, int averageBlocks, int bytesPerSample,
                             TAverageState& state) {
  AverageMagnitudesScalar(magnitudes, avg, n, averageBlocks, bytesPerSample, state);
}
void AverageMagnitudesIntoColumnVector(const uint32_t* magnitudes, uint32_t* avg, uint32_t* column, bool firstOfColumn,
                                       int n, int averageBlocks, int bytesPerSample, TAverageState& state) {
  AverageMagnitudesIntoColumnScalar(magnitudes, avg, column, firstOfColumn, n, averageBlocks, bytesPerSample, state);
}

#endif
