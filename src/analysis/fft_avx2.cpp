// SPDX-License-Identifier: GPL-3.0-or-later
// The transform with AVX2 and the twiddle layout its passes read: four
// butterflies per instruction, the same integer arithmetic as the scalar
// loops, so the result is identical bit for bit.
// Only the functions here carry the AVX2 target; nothing inline from a shared
// header is compiled for it, so no AVX2 code can leak into the scalar paths.

#include "analysis/fft.h"

#include <cstddef>
#include <new>

namespace {

// The vector path runs the stages of half >= 8 in passes of two or three,
// then one pass for the last three stages.
constexpr int LastPassStages = 3;

// How many stages the next pass takes when `left` stages of half >= 8 remain
// (at least four for every size): threes, ending on a two or two twos
// rather than a lone one.
int StagesInPass(int left) { return left == 4 || left == 2 ? 2 : 3; }

// Words and rounding constants of one twiddle into lane `lane` of a block.
void PutVectorTwiddle(TVectorTwiddles& block, int lane, TComplex32 w) {
  const int16_t c = static_cast<int16_t>(w.re);
  const int16_t s = static_cast<int16_t>(w.im);
  const int16_t words[4] = {c, static_cast<int16_t>(-s), s, c};
  for (int i = 0; i < 4; ++i) block.Words[4 * lane + i] = words[i];
  block.Rounding[2 * lane] = 32768 * (w.re - w.im) + 512;
  block.Rounding[2 * lane + 1] = 32768 * (w.im + w.re) + 512;
}

// The vector path splits each 32-bit difference into 16-bit halves and
// multiplies them by the twiddle words; the 32-bit sums of those products
// stay exact while |c|, |s| <= 4096.
constexpr int32_t LargestVectorTwiddle = 4096;

bool FitsVectorProducts(const std::vector<TComplex32>& twiddles) {
  for (const TComplex32& w : twiddles)
    if (w.re < -LargestVectorTwiddle || w.re > LargestVectorTwiddle || w.im < -LargestVectorTwiddle ||
        w.im > LargestVectorTwiddle)
      return false;
  return true;
}

}  // namespace

bool BuildVectorTwiddles(std::vector<TVectorTwiddles>& blocks, const std::vector<TComplex32>& stageTwiddles, int n) {
  blocks.clear();
  const int stages = FFTStageCount(n);
  if (stages == 0 || stageTwiddles.size() < static_cast<size_t>(n) || !FitsVectorProducts(stageTwiddles))
    return false;
  try {
    // (n - 8) / 4 blocks for the stages of half >= 8, four for the last pass.
    blocks.reserve(static_cast<size_t>(n / 4 + 2));
  } catch (const std::bad_alloc&) {
    return false;
  }
  // Twiddle k of the stage of half h, and four of them from k in one block.
  auto twiddle = [&](int h, int k) { return stageTwiddles[static_cast<size_t>(n - 2 * h + k)]; };
  auto put = [&](int h, int k) {
    TVectorTwiddles& block = blocks.emplace_back();
    for (int lane = 0; lane < 4; ++lane) PutVectorTwiddle(block, lane, twiddle(h, k + lane));
  };
  auto putInEveryLane = [&](int h, int k) {
    TVectorTwiddles& block = blocks.emplace_back();
    for (int lane = 0; lane < 4; ++lane) PutVectorTwiddle(block, lane, twiddle(h, k));
  };
  int half = n / 2;
  for (int left = stages - LastPassStages; left > 0;) {
    const int passStages = StagesInPass(left);
    if (passStages == 3) {
      // ThreeStages: for each k, the blocks its three levels of butterflies take.
      const int e = half / 4;
      for (int k = 0; k < e; k += 4) {
        for (int j = 0; j < 4; ++j) put(half, k + j * e);
        for (int j = 0; j < 2; ++j) put(half / 2, k + j * e);
        put(half / 4, k);
      }
    } else {
      const int q = half / 2;
      for (int k = 0; k < q; k += 4) {
        put(half, k);
        put(half, k + q);
        put(q, k);
      }
    }
    left -= passStages;
    half >>= passStages;
  }
  // The last pass: half 4's k = 1, 2, 3 and half 2's k = 1 (k = 0 needs no product).
  for (int k = 1; k < 4; ++k) putInEveryLane(4, k);
  putInEveryLane(2, 1);
  return true;
}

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
// top bit flipped (l - 32768) and the rounding constants add back
// 32768 (c - s) or 32768 (s + c) with the 512.
VELKOR_AVX2 inline __m256i TwiddleProduct(__m256i d, __m256i words, __m256i rounding) {
  const __m256i lowWords = _mm256_setr_epi8(0, 1, 4, 5, 0, 1, 4, 5, 8, 9, 12, 13, 8, 9, 12, 13, 0, 1, 4, 5, 0, 1, 4, 5,
                                            8, 9, 12, 13, 8, 9, 12, 13);
  const __m256i highWords = _mm256_setr_epi8(2, 3, 6, 7, 2, 3, 6, 7, 10, 11, 14, 15, 10, 11, 14, 15, 2, 3, 6, 7, 2, 3,
                                             6, 7, 10, 11, 14, 15, 10, 11, 14, 15);
  const __m256i biased = _mm256_xor_si256(d, _mm256_set1_epi32(0x8000));  // high halves unchanged
  const __m256i low = _mm256_madd_epi16(_mm256_shuffle_epi8(biased, lowWords), words);
  const __m256i high = _mm256_madd_epi16(_mm256_shuffle_epi8(biased, highWords), words);
  return _mm256_add_epi32(_mm256_slli_epi32(high, 6), _mm256_srai_epi32(_mm256_add_epi32(low, rounding), 10));
}

VELKOR_AVX2 inline __m256i TwiddleProduct(__m256i d, const TVectorTwiddles& w) {
  return TwiddleProduct(d, _mm256_load_si256(reinterpret_cast<const __m256i*>(w.Words)),
                        _mm256_load_si256(reinterpret_cast<const __m256i*>(w.Rounding)));
}

VELKOR_AVX2 inline __m256i Load(const TComplex32* p) {
  return _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p));
}
VELKOR_AVX2 inline void Store(TComplex32* p, __m256i v) { _mm256_storeu_si256(reinterpret_cast<__m256i*>(p), v); }

// Two complex values at `low` in the low half, two at `high` in the high half.
VELKOR_AVX2 inline __m256i LoadHalves(const TComplex32* low, const TComplex32* high) {
  return _mm256_inserti128_si256(_mm256_castsi128_si256(_mm_loadu_si128(reinterpret_cast<const __m128i*>(low))),
                                 _mm_loadu_si128(reinterpret_cast<const __m128i*>(high)), 1);
}

// One butterfly on four pairs: a + b back into a, (a - b) w into b.
VELKOR_AVX2 inline void Butterfly(__m256i& a, __m256i& b, const TVectorTwiddles& w) {
  const __m256i d = _mm256_sub_epi32(a, b);
  a = _mm256_add_epi32(a, b);
  b = TwiddleProduct(d, w);
}

// The twiddle 1024 + 0j: the product is the difference itself.
VELKOR_AVX2 inline void PlainButterfly(__m256i& a, __m256i& b) {
  const __m256i d = _mm256_sub_epi32(a, b);
  a = _mm256_add_epi32(a, b);
  b = d;
}

// Two stages at once (half h, then h / 2 >= 8), from src to dst (which may be
// the same buffer): the butterflies of both stages with each value loaded and
// stored once. t holds the pass's blocks as BuildVectorTwiddles lays them out.
VELKOR_AVX2 void TwoStages(const TComplex32* src, TComplex32* dst, int n, int h, const TVectorTwiddles* t) {
  const int q = h / 2;
  for (int g = 0; g < n; g += 2 * h) {
    const TVectorTwiddles* w = t;
    for (int k = 0; k < q; k += 4, w += 3) {
      __m256i v[4];
      #pragma GCC unroll 8
      for (int j = 0; j < 4; ++j) v[j] = Load(src + g + k + j * q);
      Butterfly(v[0], v[2], w[0]);
      Butterfly(v[1], v[3], w[1]);
      Butterfly(v[0], v[1], w[2]);
      Butterfly(v[2], v[3], w[2]);
      #pragma GCC unroll 8
      for (int j = 0; j < 4; ++j) Store(dst + g + k + j * q, v[j]);
    }
  }
}

// Three stages at once (half h, h / 2, h / 4 >= 8), eight vectors in
// registers; t as for TwoStages.
VELKOR_AVX2 void ThreeStages(const TComplex32* src, TComplex32* dst, int n, int h, const TVectorTwiddles* t) {
  const int e = h / 4;
  for (int g = 0; g < n; g += 2 * h) {
    const TVectorTwiddles* w = t;
    for (int k = 0; k < e; k += 4, w += 7) {
      __m256i v[8];
      #pragma GCC unroll 8
      for (int j = 0; j < 8; ++j) v[j] = Load(src + g + k + j * e);
      #pragma GCC unroll 8
      for (int j = 0; j < 4; ++j) Butterfly(v[j], v[j + 4], w[j]);
      #pragma GCC unroll 8
      for (int j = 0; j < 2; ++j) {
        Butterfly(v[j], v[j + 2], w[4 + j]);
        Butterfly(v[j + 4], v[j + 6], w[4 + j]);
      }
      #pragma GCC unroll 8
      for (int j = 0; j < 8; j += 2) Butterfly(v[j], v[j + 1], w[6]);
      #pragma GCC unroll 8
      for (int j = 0; j < 8; ++j) Store(dst + g + k + j * e, v[j]);
    }
  }
}

// The last three stages (half = 4, 2, 1) on groups of eight, written straight
// to their bit-reversed places in dst. Vector i holds element i of the groups
// at e, e + n/2, e + n/4 and e + 3n/4, so every butterfly pairs whole vectors
// with one twiddle in all lanes (k = 0 needs no product), and the four
// results of element i are the neighbours r, r + 1, r + 2, r + 3 of the
// output: one store each. t holds half 4's k = 1, 2, 3 and half 2's k = 1,
// each in all lanes.
VELKOR_AVX2 void LastThreeStages(const TComplex32* src, TComplex32* dst, int n, const TVectorTwiddles* t,
                                 const uint16_t* reversed) {
  // Element i of a group lands at rev(e) + rev3(i) n / 8.
  const int offsets[8] = {0, n / 2, n / 4, 3 * n / 4, n / 8, 5 * n / 8, 3 * n / 8, 7 * n / 8};
  const int q = n / 4;
  for (int e = 0; e < q; e += 8) {
    __m256i v[8];
#pragma GCC unroll 4
    for (int k = 0; k < 4; ++k) {
      const __m256i a = LoadHalves(src + e + 2 * k, src + e + q + 2 * k);
      const __m256i b = LoadHalves(src + e + 2 * q + 2 * k, src + e + 3 * q + 2 * k);
      v[2 * k] = _mm256_unpacklo_epi64(a, b);
      v[2 * k + 1] = _mm256_unpackhi_epi64(a, b);
    }
    PlainButterfly(v[0], v[4]);
#pragma GCC unroll 3
    for (int i = 1; i < 4; ++i) Butterfly(v[i], v[i + 4], t[i - 1]);
    PlainButterfly(v[0], v[2]);
    Butterfly(v[1], v[3], t[3]);
    PlainButterfly(v[4], v[6]);
    Butterfly(v[5], v[7], t[3]);
#pragma GCC unroll 4
    for (int i = 0; i < 8; i += 2) PlainButterfly(v[i], v[i + 1]);
    const int r = reversed[e];
#pragma GCC unroll 8
    for (int i = 0; i < 8; ++i) Store(dst + r + offsets[i], v[i]);
  }
}

inline void Yield(TYieldFunction yield, int times) {
  if (yield)
    for (int i = 0; i < times; ++i) yield();
}

VELKOR_AVX2 void Transform(TComplex32* x, const TFFTPlan& plan, TYieldFunction yield) {
  const int n = plan.N;
  const TVectorTwiddles* t = plan.VectorTwiddles.data();
  // The early stages run out of place, so the reordering last pass can write
  // straight back into x.
  alignas(32) TComplex32 work[MaxFFTSize];
  const TComplex32* src = x;
  int half = n / 2;
  for (int left = plan.Stages - LastPassStages; left > 0;) {
    const int stages = StagesInPass(left);
    Yield(yield, 2 * stages);
    if (stages == 3) {
      ThreeStages(src, work, n, half, t);
      t += 7 * (half / 16);
    } else {
      TwoStages(src, work, n, half, t);
      t += 3 * (half / 8);
    }
    left -= stages;
    half >>= stages;
    src = work;
  }
  Yield(yield, 2 * LastPassStages + 1);
  LastThreeStages(src, x, n, t, plan.Reversed.data());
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
