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
// 64-bit product sum, low 32 bits kept. Each 32-bit part of d is split as
// h * 65536 + l (h signed, l in 0 .. 65535), so p = H * 65536 + L with
// H = h-products and L = l-products, and
//   (p + 512) >> 10 = H * 64 + ((L + 512) >> 10)
// exactly, since H * 65536 is a multiple of 1024. vpmaddwd forms both H and L
// sums with 16-bit products; it reads words as signed, so l goes in with its
// top bit flipped (l - 32768) and the block's rounding constants add back
// 32768 (c - s) or 32768 (s + c) with the 512.
VELKOR_AVX2 inline __m256i TwiddleProduct(__m256i d, const TVectorTwiddles& w) {
  const __m256i lowWords = _mm256_setr_epi8(0, 1, 4, 5, 0, 1, 4, 5, 8, 9, 12, 13, 8, 9, 12, 13, 0, 1, 4, 5, 0, 1, 4, 5,
                                            8, 9, 12, 13, 8, 9, 12, 13);
  const __m256i highWords = _mm256_setr_epi8(2, 3, 6, 7, 2, 3, 6, 7, 10, 11, 14, 15, 10, 11, 14, 15, 2, 3, 6, 7, 2, 3,
                                             6, 7, 10, 11, 14, 15, 10, 11, 14, 15);
  const __m256i words = _mm256_load_si256(reinterpret_cast<const __m256i*>(w.Words));
  const __m256i rounding = _mm256_load_si256(reinterpret_cast<const __m256i*>(w.Rounding));
  const __m256i biased = _mm256_xor_si256(d, _mm256_set1_epi32(0x8000));  // high halves unchanged
  const __m256i low = _mm256_madd_epi16(_mm256_shuffle_epi8(biased, lowWords), words);
  const __m256i high = _mm256_madd_epi16(_mm256_shuffle_epi8(biased, highWords), words);
  return _mm256_add_epi32(_mm256_slli_epi32(high, 6), _mm256_srai_epi32(_mm256_add_epi32(low, rounding), 10));
}

VELKOR_AVX2 inline __m256i Load(const TComplex32* p) {
  return _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p));
}
VELKOR_AVX2 inline void Store(TComplex32* p, __m256i v) { _mm256_storeu_si256(reinterpret_cast<__m256i*>(p), v); }
VELKOR_AVX2 inline void Store2(TComplex32* p, __m128i v) {
  _mm_storeu_si128(reinterpret_cast<__m128i*>(p), v);
}

// One butterfly on four pairs: a + b back into a, (a - b) w into b.
VELKOR_AVX2 inline void Butterfly(__m256i& a, __m256i& b, const TVectorTwiddles& w) {
  const __m256i d = _mm256_sub_epi32(a, b);
  a = _mm256_add_epi32(a, b);
  b = TwiddleProduct(d, w);
}

// One stage with half >= 4, from src to dst (which may be the same buffer).
// w holds the stage's blocks, one per four k.
VELKOR_AVX2 void OneStage(const TComplex32* src, TComplex32* dst, int n, int half, const TVectorTwiddles* w) {
  for (int g = 0; g < n; g += 2 * half) {
    for (int k = 0; k < half; k += 4) {
      __m256i a = Load(src + g + k);
      __m256i b = Load(src + g + k + half);
      Butterfly(a, b, w[k / 4]);
      Store(dst + g + k, a);
      Store(dst + g + k + half, b);
    }
  }
}

// Two stages at once (half h, then h / 2 >= 4): the same butterflies as two
// OneStage passes, with each value loaded and stored once.
VELKOR_AVX2 void TwoStages(const TComplex32* src, TComplex32* dst, int n, int h, const TVectorTwiddles* w0,
                           const TVectorTwiddles* w1) {
  const int q = h / 2;
  for (int g = 0; g < n; g += 2 * h) {
    for (int k = 0; k < q; k += 4) {
      __m256i v[4];
      #pragma GCC unroll 8
      for (int j = 0; j < 4; ++j) v[j] = Load(src + g + k + j * q);
      Butterfly(v[0], v[2], w0[k / 4]);
      Butterfly(v[1], v[3], w0[(k + q) / 4]);
      Butterfly(v[0], v[1], w1[k / 4]);
      Butterfly(v[2], v[3], w1[k / 4]);
      #pragma GCC unroll 8
      for (int j = 0; j < 4; ++j) Store(dst + g + k + j * q, v[j]);
    }
  }
}

// Three stages at once (half h, h / 2, h / 4 >= 4), eight vectors in registers.
VELKOR_AVX2 void ThreeStages(const TComplex32* src, TComplex32* dst, int n, int h, const TVectorTwiddles* w0,
                             const TVectorTwiddles* w1, const TVectorTwiddles* w2) {
  const int e = h / 4;
  for (int g = 0; g < n; g += 2 * h) {
    for (int k = 0; k < e; k += 4) {
      __m256i v[8];
      #pragma GCC unroll 8
      for (int j = 0; j < 8; ++j) v[j] = Load(src + g + k + j * e);
      #pragma GCC unroll 8
      for (int j = 0; j < 4; ++j) Butterfly(v[j], v[j + 4], w0[(k + j * e) / 4]);
      #pragma GCC unroll 8
      for (int j = 0; j < 2; ++j) {
        Butterfly(v[j], v[j + 2], w1[(k + j * e) / 4]);
        Butterfly(v[j + 4], v[j + 6], w1[(k + j * e) / 4]);
      }
      #pragma GCC unroll 8
      for (int j = 0; j < 8; j += 2) Butterfly(v[j], v[j + 1], w2[k / 4]);
      #pragma GCC unroll 8
      for (int j = 0; j < 8; ++j) Store(dst + g + k + j * e, v[j]);
    }
  }
}

// The last two stages (half = 2, 1) on groups of four, written straight to
// their bit-reversed places in dst: groups g, g + 1 in x, g + n/8, g + n/8 + 1
// in y. Groups g and g + n/8 land side by side; taking two such pairs at a
// time lets the half-2 differences that need the twiddle (k = 1; k = 0 is
// 1024 + 0j, the plain difference) fill one vector.
VELKOR_AVX2 inline void LastTwoStages(const __m256i x[2], const __m256i y[2], int g, TComplex32* dst, int n,
                                      const TVectorTwiddles& w, const uint16_t* reversed) {
  const int quarter = n / 4;
  __m256i sums[2], differences[2];
#pragma GCC unroll 2
  for (int t = 0; t < 2; ++t) {
    const __m256i p = _mm256_permute2x128_si256(x[t], y[t], 0x20);  // x0 x1 y0 y1
    const __m256i q = _mm256_permute2x128_si256(x[t], y[t], 0x31);  // x2 x3 y2 y3
    sums[t] = _mm256_add_epi32(p, q);
    differences[t] = _mm256_sub_epi32(p, q);
  }
  // Lanes: group g of x, group g + 1 of x, the same two of y.
  const __m256i s0 = _mm256_unpacklo_epi64(sums[0], sums[1]);
  const __m256i s1 = _mm256_unpackhi_epi64(sums[0], sums[1]);
  const __m256i d0 = _mm256_unpacklo_epi64(differences[0], differences[1]);
  const __m256i d1 = TwiddleProduct(_mm256_unpackhi_epi64(differences[0], differences[1]), w);
  // DIF outputs 0, 1, 2, 3 of a group go to r, r + n/2, r + n/4, r + 3n/4.
  const __m256i outputs[4] = {_mm256_add_epi32(s0, s1), _mm256_sub_epi32(s0, s1), _mm256_add_epi32(d0, d1),
                              _mm256_sub_epi32(d0, d1)};
  const int offsets[4] = {0, 2 * quarter, quarter, 3 * quarter};
  const int r0 = reversed[4 * g];  // even; r0 + 1 belongs to group g + n/8
  const int r1 = reversed[4 * (g + 1)];
#pragma GCC unroll 4
  for (int j = 0; j < 4; ++j) {
    const __m256i paired = _mm256_permute4x64_epi64(outputs[j], 0xD8);  // x, y of g, then of g + 1
    Store2(dst + offsets[j] + r0, _mm256_castsi256_si128(paired));
    Store2(dst + offsets[j] + r1, _mm256_extracti128_si256(paired, 1));
  }
}

// The last three stages (half = 4, 2, 1), reordering: groups of eight at 4g
// and 4g + n/2 give the groups of four that LastTwoStages takes.
VELKOR_AVX2 void LastThreeStages(const TComplex32* src, TComplex32* dst, int n, const TVectorTwiddles* w4,
                                 const TVectorTwiddles& w2, const uint16_t* reversed) {
  for (int g = 0; g < n / 8; g += 2) {
    __m256i x[2] = {Load(src + 4 * g), Load(src + 4 * g + 4)};
    __m256i y[2] = {Load(src + 4 * g + n / 2), Load(src + 4 * g + n / 2 + 4)};
    Butterfly(x[0], x[1], w4[0]);
    Butterfly(y[0], y[1], w4[0]);
    LastTwoStages(x, y, g, dst, n, w2, reversed);
  }
}

// The last four stages (half = 8, 4, 2, 1), reordering: groups of sixteen at
// 4g and 4g + n/2, each giving two groups of eight.
VELKOR_AVX2 void LastFourStages(const TComplex32* src, TComplex32* dst, int n, const TVectorTwiddles* w8,
                                const TVectorTwiddles* w4, const TVectorTwiddles& w2, const uint16_t* reversed) {
  for (int g = 0; g < n / 8; g += 4) {
    __m256i x[4], y[4];
#pragma GCC unroll 4
    for (int j = 0; j < 4; ++j) {
      x[j] = Load(src + 4 * g + 4 * j);
      y[j] = Load(src + 4 * g + n / 2 + 4 * j);
    }
#pragma GCC unroll 2
    for (int j = 0; j < 2; ++j) {
      Butterfly(x[j], x[j + 2], w8[j]);
      Butterfly(y[j], y[j + 2], w8[j]);
    }
#pragma GCC unroll 2
    for (int j = 0; j < 4; j += 2) {
      Butterfly(x[j], x[j + 1], w4[0]);
      Butterfly(y[j], y[j + 1], w4[0]);
      LastTwoStages(x + j, y + j, g + j, dst, n, w2, reversed);
    }
  }
}

inline void Yield(TYieldFunction yield, int times) {
  if (yield)
    for (int i = 0; i < times; ++i) yield();
}

// How many stages the next pass takes when `left` wide stages (half >= 8)
// remain: threes, but never a lone single stage at the end.
int StagesInPass(int left) {
  if (left == 4) return 2;
  return left >= 3 ? 3 : left;
}

VELKOR_AVX2 void Transform(TComplex32* x, const TFFTPlan& plan, TYieldFunction yield) {
  const int n = plan.N;
  const TVectorTwiddles* blocks = plan.VectorTwiddles.data();
  // The last pass takes four stages where that leaves whole three-stage
  // passes before it (128 and 1024 points), else three.
  const int lastStages = (plan.Stages - 4) % 3 == 0 ? 4 : 3;
  // The early stages run out of place, so the reordering last pass can write
  // straight back into x.
  alignas(32) TComplex32 work[MaxFFTSize];
  const TComplex32* src = x;
  int half = n / 2;
  for (int left = plan.Stages - lastStages; left > 0;) {
    const int stages = StagesInPass(left);
    const TVectorTwiddles* w = blocks + (n - 2 * half) / 4;
    Yield(yield, 2 * stages);
    if (stages == 3)
      ThreeStages(src, work, n, half, w, w + half / 4, w + half / 4 + half / 8);
    else if (stages == 2)
      TwoStages(src, work, n, half, w, w + half / 4);
    else
      OneStage(src, work, n, half, w);
    left -= stages;
    half >>= stages;
    src = work;
  }
  Yield(yield, 2 * lastStages + 1);
  const TVectorTwiddles* w8 = blocks + (n - 16) / 4;
  const TVectorTwiddles* w4 = blocks + (n - 8) / 4;
  if (lastStages == 4)
    LastFourStages(src, x, n, w8, w4, plan.VectorTwiddles.back(), plan.Reversed.data());
  else
    LastThreeStages(src, x, n, w4, plan.VectorTwiddles.back(), plan.Reversed.data());
}

}  // namespace

// Not itself compiled for AVX2: callers reach it only after the run-time check.
void ComputeFFTVector(TComplex32* x, const TFFTPlan& plan, TYieldFunction yield) {
  if (!plan.Valid()) return;
  if (plan.VectorTwiddles.empty()) return ComputeFFTScalar(x, plan, yield);
  Transform(x, plan, yield);
}

#else

void ComputeFFTVector(TComplex32* x, const TFFTPlan& plan, TYieldFunction yield) { ComputeFFTScalar(x, plan, yield); }

#endif
