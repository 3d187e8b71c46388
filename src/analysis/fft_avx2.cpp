// The transform with AVX2: four butterflies per instruction, the same integer
// arithmetic as the scalar loops, so the result is identical bit for bit.
// Only the functions here carry the AVX2 target; nothing inline from a shared
// header is compiled for it, so no AVX2 code can leak into the scalar paths.

#include "analysis/fft.h"

#if defined(__x86_64__)
#include <immintrin.h>

#define VELKOR_AVX2 __attribute__((target("avx2")))

namespace {

// d * w for four complex values, each component (p + 512) >> 10 of the exact
// 64-bit product sum. Only the low 32 bits of the shift are kept, and those
// are the same for a logical and an arithmetic shift (bits 10..41 of p).
VELKOR_AVX2 inline __m256i TwiddleProduct(__m256i d, __m256i w) {
  const __m256i round = _mm256_set1_epi64x(512);
  const __m256i dim = _mm256_shuffle_epi32(d, 0xF5);  // imaginary parts into the even lanes
  const __m256i wim = _mm256_shuffle_epi32(w, 0xF5);
  const __m256i re = _mm256_add_epi64(_mm256_sub_epi64(_mm256_mul_epi32(d, w), _mm256_mul_epi32(dim, wim)), round);
  const __m256i im = _mm256_add_epi64(_mm256_add_epi64(_mm256_mul_epi32(d, wim), _mm256_mul_epi32(dim, w)), round);
  return _mm256_blend_epi32(_mm256_srli_epi64(re, 10), _mm256_slli_epi64(im, 22), 0xAA);
}

VELKOR_AVX2 inline __m256i Load(const TComplex32* p) {
  return _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p));
}
VELKOR_AVX2 inline void Store(TComplex32* p, __m256i v) { _mm256_storeu_si256(reinterpret_cast<__m256i*>(p), v); }
VELKOR_AVX2 inline void Store2(TComplex32* p, __m128i v) {
  _mm_storeu_si128(reinterpret_cast<__m128i*>(p), v);
}

// One stage with half >= 4, from src to dst (which may be the same buffer).
VELKOR_AVX2 void WideStage(const TComplex32* src, TComplex32* dst, int n, int half, const TComplex32* w) {
  for (int g = 0; g < n; g += 2 * half) {
    for (int k = 0; k < half; k += 4) {
      const __m256i a = Load(src + g + k);
      const __m256i b = Load(src + g + k + half);
      Store(dst + g + k, _mm256_add_epi32(a, b));
      Store(dst + g + k + half, TwiddleProduct(_mm256_sub_epi32(a, b), Load(w + k)));
    }
  }
}

// Two stages at once (half h, then h / 2, h / 2 >= 4) from src to dst: the
// same butterflies as two WideStage passes, with each value loaded and
// stored once.
VELKOR_AVX2 void TwoWideStages(const TComplex32* src, TComplex32* dst, int n, int h, const TComplex32* w0,
                               const TComplex32* w1) {
  const int q = h / 2;
  for (int g = 0; g < n; g += 2 * h) {
    for (int k = 0; k < q; k += 4) {
      const __m256i a0 = Load(src + g + k);
      const __m256i a1 = Load(src + g + k + q);
      const __m256i a2 = Load(src + g + k + h);
      const __m256i a3 = Load(src + g + k + h + q);
      const __m256i b0 = _mm256_add_epi32(a0, a2);
      const __m256i b2 = TwiddleProduct(_mm256_sub_epi32(a0, a2), Load(w0 + k));
      const __m256i b1 = _mm256_add_epi32(a1, a3);
      const __m256i b3 = TwiddleProduct(_mm256_sub_epi32(a1, a3), Load(w0 + k + q));
      const __m256i w = Load(w1 + k);
      Store(dst + g + k, _mm256_add_epi32(b0, b1));
      Store(dst + g + k + q, TwiddleProduct(_mm256_sub_epi32(b0, b1), w));
      Store(dst + g + k + h, _mm256_add_epi32(b2, b3));
      Store(dst + g + k + h + q, TwiddleProduct(_mm256_sub_epi32(b2, b3), w));
    }
  }
}

// The last two stages (half = 2, then half = 1) on groups of four, written
// straight to their bit-reversed places in dst. Groups g and g + n/8 land
// side by side, so each pair of groups takes four 16-byte stores.
VELKOR_AVX2 void LastStagesReordered(const TComplex32* src, TComplex32* dst, int n, TComplex32 w1,
                                     const uint16_t* reversed) {
  const __m256i w = _mm256_setr_epi32(1024, 0, w1.re, w1.im, 1024, 0, w1.re, w1.im);
  const int quarter = n / 4;
  const int eighth = n / 8;
  for (int g = 0; g < eighth; ++g) {
    const __m256i a = Load(src + 4 * g);             // x0 x1 x2 x3
    const __m256i b = Load(src + 4 * (g + eighth));  // y0 y1 y2 y3
    const __m256i p = _mm256_permute2x128_si256(a, b, 0x20);  // x0 x1 y0 y1
    const __m256i q = _mm256_permute2x128_si256(a, b, 0x31);  // x2 x3 y2 y3
    const __m256i s = _mm256_add_epi32(p, q);
    const __m256i d = TwiddleProduct(_mm256_sub_epi32(p, q), w);
    const __m256i lo = _mm256_unpacklo_epi64(s, d);  // s0 d0 | t0 e0 (x | y)
    const __m256i hi = _mm256_unpackhi_epi64(s, d);  // s1 d1 | t1 e1
    // Outputs 0 and 2 of each group, then 1 and 3, paired x with y.
    const __m256i even = _mm256_permute4x64_epi64(_mm256_add_epi32(lo, hi), 0xD8);
    const __m256i odd = _mm256_permute4x64_epi64(_mm256_sub_epi32(lo, hi), 0xD8);
    const int r = reversed[4 * g];  // even; r + 1 belongs to group g + n/8
    Store2(dst + r, _mm256_castsi256_si128(even));
    Store2(dst + quarter + r, _mm256_extracti128_si256(even, 1));
    Store2(dst + 2 * quarter + r, _mm256_castsi256_si128(odd));
    Store2(dst + 3 * quarter + r, _mm256_extracti128_si256(odd, 1));
  }
}

inline void Yield(TYieldFunction yield) {
  if (yield) yield();
}

VELKOR_AVX2 void Transform(TComplex32* x, const TFFTPlan& plan, TYieldFunction yield) {
  const int n = plan.N;
  // The early stages run out of place, so the reordering last pass can write
  // straight back into x.
  alignas(32) TComplex32 work[MaxFFTSize];
  const TComplex32* src = x;
  int half = n / 2;
  for (int s = 0; s < plan.Stages - 2;) {
    for (int i = 0; i < 2; ++i) Yield(yield);
    if (half / 2 >= 4) {
      Yield(yield);
      Yield(yield);
      TwoWideStages(src, work, n, half, &plan.StageTwiddles[n - 2 * half], &plan.StageTwiddles[n - half]);
      s += 2;
      half /= 4;
    } else {
      WideStage(src, work, n, half, &plan.StageTwiddles[n - 2 * half]);
      s += 1;
      half /= 2;
    }
    src = work;
  }
  for (int i = 0; i < 5; ++i) Yield(yield);
  LastStagesReordered(work, x, n, plan.StageTwiddles[n - 4 + 1], plan.Reversed.data());
}

}  // namespace

// Not itself compiled for AVX2: callers reach it only after the run-time check.
void ComputeFFTVector(TComplex32* x, const TFFTPlan& plan, TYieldFunction yield) {
  if (plan.Valid()) Transform(x, plan, yield);
}

#else

void ComputeFFTVector(TComplex32* x, const TFFTPlan& plan, TYieldFunction yield) { ComputeFFTScalar(x, plan, yield); }

#endif
