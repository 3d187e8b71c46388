// Windowing and spectrum averaging with AVX2. Each lane does exactly what the
// scalar loops do, so the results are identical bit for bit:
// - windowing keeps the low 32 bits of the product and shifts arithmetically;
// - the 16-bit average does the same double division, addition of 0.5 and
//   truncation as the scalar code (IEEE operations, correctly rounded);
// - the 8-bit average replaces the 64-bit integer division by a double
//   division with one exact correction step, which gives floor(w / n) for
//   every w < 2^53 (w = ((n-1) a + m) * 1024 < n * 2^42, so n < 2048).
// Only the functions here carry the AVX2 target.

#include <cstdint>

#include "analysis/smoothing_window.h"
#include "analysis/spectrum_average.h"

#if defined(__x86_64__)
#include <immintrin.h>

#define VELKOR_AVX2 __attribute__((target("avx2")))

namespace {

constexpr double TwoPow52 = 4503599627370496.0;
constexpr int LargestVectorWeight = 2047;

VELKOR_AVX2 void WindowBlock(TComplex32* x, const int32_t* table, int n) {
  for (int j = 0; j < n; j += 4) {
    __m256i* p = reinterpret_cast<__m256i*>(x + j);
    const __m256i v = _mm256_loadu_si256(p);
    const __m256i w = _mm256_cvtepu32_epi64(_mm_loadu_si128(reinterpret_cast<const __m128i*>(table + j)));
    // The real parts sit in the even lanes, where vpmuldq multiplies; the low
    // 32 bits of its 64-bit product are the wrapped 32-bit product.
    const __m256i windowed = _mm256_srai_epi32(_mm256_mul_epi32(v, w), 10);
    _mm256_storeu_si256(p, _mm256_blend_epi32(windowed, v, 0xAA));  // imaginary parts as they were
  }
}

// Unsigned values below 2^52 held in 64-bit lanes, to double and back.
VELKOR_AVX2 inline __m256d ToDouble(__m256i v) {
  const __m256i magic = _mm256_castpd_si256(_mm256_set1_pd(TwoPow52));
  return _mm256_sub_pd(_mm256_castsi256_pd(_mm256_or_si256(v, magic)), _mm256_set1_pd(TwoPow52));
}
// Low 32 bits of four integral doubles in [0, 2^52), packed into 128 bits.
VELKOR_AVX2 inline __m128i LowWords(__m256d v) {
  const __m256i bits = _mm256_castpd_si256(_mm256_add_pd(v, _mm256_set1_pd(TwoPow52)));
  const __m256i packed = _mm256_permutevar8x32_epi32(bits, _mm256_setr_epi32(0, 2, 4, 6, 0, 2, 4, 6));
  return _mm256_castsi256_si128(packed);
}

// |re| + |im| of four bins, mod 2^32, in 64-bit lanes. vpabsd leaves
// INT32_MIN as 0x80000000, which is its magnitude read unsigned.
VELKOR_AVX2 inline __m256i Magnitudes(const TComplex32* fft) {
  const __m256i a = _mm256_abs_epi32(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(fft)));
  const __m256i low = _mm256_set1_epi64x(0xFFFFFFFF);
  return _mm256_and_si256(_mm256_add_epi64(_mm256_and_si256(a, low), _mm256_srli_epi64(a, 32)), low);
}

// avg[i] for bins [0, bins), bins a multiple of 4, by the path of `integerPath`.
VELKOR_AVX2 void AverageBins(const TComplex32* fft, uint32_t* avg, int bins, int weight, bool integerPath) {
  const __m256d n = _mm256_set1_pd(weight);
  const __m256d nMinus1 = _mm256_set1_pd(weight - 1);
  const __m256d half = _mm256_set1_pd(0.5);
  const __m256d one = _mm256_set1_pd(1.0);
  const __m256d scale = _mm256_set1_pd(1024.0);
  const __m256d round = _mm256_set1_pd(512.0);
  const __m256d inverseScale = _mm256_set1_pd(1.0 / 1024.0);
  for (int i = 0; i < bins; i += 4) {
    __m128i* out = reinterpret_cast<__m128i*>(avg + i);
    const __m256d m = ToDouble(Magnitudes(fft + i));
    const __m256d a = ToDouble(_mm256_cvtepu32_epi64(_mm_loadu_si128(out)));
    const __m256d s = _mm256_add_pd(_mm256_mul_pd(nMinus1, a), m);  // exact: below 2^53
    __m256d result;
    if (integerPath) {
      const __m256d w = _mm256_mul_pd(s, scale);
      __m256d q = _mm256_round_pd(_mm256_div_pd(w, n), _MM_FROUND_TO_ZERO | _MM_FROUND_NO_EXC);
      // The rounded quotient is floor(w / n) or one more; q * n is exact.
      q = _mm256_sub_pd(q, _mm256_and_pd(_mm256_cmp_pd(_mm256_mul_pd(q, n), w, _CMP_GT_OQ), one));
      result = _mm256_floor_pd(_mm256_mul_pd(_mm256_add_pd(q, round), inverseScale));
    } else {
      result = _mm256_round_pd(_mm256_add_pd(_mm256_div_pd(s, n), half), _MM_FROUND_TO_ZERO | _MM_FROUND_NO_EXC);
    }
    _mm_storeu_si128(out, LowWords(result));
  }
}

// The largest of avg[first .. bins) and its lowest index; first <= 8, bins a multiple of 8.
VELKOR_AVX2 void FindPeak(const uint32_t* avg, int first, int bins, uint32_t& peakValue, int32_t& peakBin) {
  uint32_t best = 0;
  for (int i = first; i < 8; ++i)
    if (avg[i] > best) best = avg[i];
  __m256i vmax = _mm256_setzero_si256();
  for (int i = 8; i < bins; i += 8)
    vmax = _mm256_max_epu32(vmax, _mm256_loadu_si256(reinterpret_cast<const __m256i*>(avg + i)));
  alignas(32) uint32_t lanes[8];
  _mm256_store_si256(reinterpret_cast<__m256i*>(lanes), vmax);
  for (uint32_t v : lanes)
    if (v > best) best = v;
  peakValue = best;
  peakBin = 0;
  if (best == 0) return;
  for (int i = first; i < 8; ++i)
    if (avg[i] == best) {
      peakBin = i;
      return;
    }
  const __m256i target = _mm256_set1_epi32(static_cast<int32_t>(best));
  for (int i = 8; i < bins; i += 8) {
    const __m256i eq = _mm256_cmpeq_epi32(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(avg + i)), target);
    const unsigned mask = static_cast<unsigned>(_mm256_movemask_ps(_mm256_castsi256_ps(eq)));
    if (mask) {
      peakBin = i + __builtin_ctz(mask);
      return;
    }
  }
}

}  // namespace

// Not themselves compiled for AVX2: callers reach them only after the run-time check.
void ApplyWindowVector(TComplex32* x, const int32_t* table, int n) {
  if (n % 4 != 0) return ApplyWindowScalar(x, table, n);
  WindowBlock(x, table, n);
}

void AverageSpectrumVector(const TComplex32* fft, uint32_t* avg, int n, int averageBlocks, int bytesPerSample,
                           TAverageState& state) {
  const int bins = n / 2;
  if (bins < 8 || bins % 8 != 0) return AverageSpectrumScalar(fft, avg, n, averageBlocks, bytesPerSample, state);
  TAverageState probe = state;
  const int weight = CountBlock(probe, averageBlocks);
  if (bytesPerSample == 1 && weight > LargestVectorWeight)
    return AverageSpectrumScalar(fft, avg, n, averageBlocks, bytesPerSample, state);
  state.AvgCount = probe.AvgCount;
  if (bytesPerSample == 1 || bytesPerSample == 2) AverageBins(fft, avg, bins, weight, bytesPerSample == 1);
  uint32_t peakValue;
  int32_t peakBin;
  FindPeak(avg, 5, bins, peakValue, peakBin);
  state.PeakValue = peakValue == 0 ? 1 : peakValue;
  state.PeakBin = peakBin;
}

#else

void ApplyWindowVector(TComplex32* x, const int32_t* table, int n) { ApplyWindowScalar(x, table, n); }
void AverageSpectrumVector(const TComplex32* fft, uint32_t* avg, int n, int averageBlocks, int bytesPerSample,
                           TAverageState& state) {
  AverageSpectrumScalar(fft, avg, n, averageBlocks, bytesPerSample, state);
}

#endif
