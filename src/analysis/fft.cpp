// SPDX-License-Identifier: GPL-3.0-or-later
#include "analysis/fft.h"

#include <bit>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <new>

namespace {


// Sums and differences wrap in 32 bits; unsigned arithmetic keeps that defined.
inline int32_t Add32(int32_t a, int32_t b) {
  return static_cast<int32_t>(static_cast<uint32_t>(a) + static_cast<uint32_t>(b));
}
inline int32_t Sub32(int32_t a, int32_t b) {
  return static_cast<int32_t>(static_cast<uint32_t>(a) - static_cast<uint32_t>(b));
}

// (p + 512) >> 10 on the exact 64-bit product sum, arithmetic shift, low 32 bits kept.
inline int32_t RoundShift(int64_t p) { return static_cast<int32_t>((p + 512) >> 10); }

// The difference wraps to 32 bits first and is then held in 64, so the products and their sum do
// not overflow. The rounding sends halves upward: 1536 gives 2, but -1536 gives (-1536 + 512) >>
// 10 = -1.
inline void TwiddledButterfly(TComplex32& a, TComplex32& b, TComplex32 w) {
  TComplex32 sum{Add32(a.re, b.re), Add32(a.im, b.im)};
  int64_t dre = Sub32(a.re, b.re);
  int64_t dim = Sub32(a.im, b.im);
  b.re = RoundShift(dre * w.re - dim * w.im);
  b.im = RoundShift(dre * w.im + dim * w.re);
  a = sum;
}

inline void PlainButterfly(TComplex32& a, TComplex32& b) {
  TComplex32 sum{Add32(a.re, b.re), Add32(a.im, b.im)};
  b = {Sub32(a.re, b.re), Sub32(a.im, b.im)};
  a = sum;
}

inline void Yield(TYieldFunction yield) {
  if (yield) yield();
}

// The decimation-in-frequency stages; w(k, step) gives the twiddle of k >= 1.
template <typename TTwiddleOf>
void RunStages(TComplex32* x, int n, int stages, TYieldFunction yield, TTwiddleOf twiddleOf) {
  int half = n;
  int step = 1;
  for (int s = 0; s < stages; ++s) {
    half /= 2;
    Yield(yield);
    // These are the k = 0 butterflies, whose twiddle is 1, so no product is needed.
    for (int i = 0; i < n; i += 2 * half) PlainButterfly(x[i], x[i + half]);
    Yield(yield);
    // One twiddle per k, reused for every butterfly of that k in the stage.
    for (int k = 1; k < half; ++k) {
      const TComplex32 w = twiddleOf(k, step, s);
      for (int i = k; i < n; i += 2 * half) TwiddledButterfly(x[i], x[i + half], w);
    }
    // step * half stays n / 2, so k * step is the power of W that butterfly k needs, and it stays
    // below n / 2.
    step *= 2;
  }
  Yield(yield);
}

bool ReadForceScalar() {
  const char* v = std::getenv("VELKOR_FORCE_SCALAR");
  return v && std::strcmp(v, "1") == 0;
}

}  // namespace

int FFTStageCount(int n) {
  // Each size is a power of two, so its trailing zero count is its log2: 1024 gives 10.
  for (int size : FFTSizes)
    if (size == n) return std::countr_zero(static_cast<unsigned>(n));
  return 0;
}

bool BuildTwiddleTable(std::vector<TComplex32>& table, int n) {
  table.clear();
  if (FFTStageCount(n) == 0) return false;
  try {
    table.assign(static_cast<size_t>(n), TComplex32{0, 0});
  } catch (const std::bad_alloc&) {
    return false;
  }
  const float theta = static_cast<float>(4.0 * std::atan(1.0) / (n / 2));
  const float c = static_cast<float>(std::cos(theta));
  const float s = static_cast<float>(-std::sin(theta));
  float re = c;
  float im = s;
  // Entry t holds W^(t+1), because the rotation starts from W^1; W^0 is not stored, and lookups
  // subtract 1.
  for (int t = 0; t <= n / 2 - 2; ++t) {
    // Add 0.5, then truncate toward zero: negative values move toward zero.
    table[t].re = static_cast<int32_t>(re * 1024.0 + 0.5);
    // For example, -512.0 becomes -511.5 and is stored as -511.
    table[t].im = static_cast<int32_t>(im * 1024.0 + 0.5);
    // Float products are exact in double, so this is the float rotation with
    // one rounding per component, whatever the compiler contracts.
    const float nre = static_cast<float>(static_cast<double>(re) * c - static_cast<double>(im) * s);
    const float nim = static_cast<float>(static_cast<double>(re) * s + static_cast<double>(im) * c);
    // Both new components are computed before either is replaced, since each needs the old pair.
    re = nre;
    im = nim;
  }
  return true;
}

void ComputeFFT(TComplex32* x, int n, const TComplex32* twiddles, TYieldFunction yield) {
  const int stages = FFTStageCount(n);
  if (stages == 0) return;
  RunStages(x, n, stages, yield, [twiddles](int k, int step, int) { return twiddles[k * step - 1]; });
  // j follows i in bit-reversed order by adding one at the top bit and carrying downward. For n =
  // 128, i = 1, 2, 3 give j = 64, 32, 96. Indexes 0 and n - 1 are their own reversals, and i < j
  // swaps each pair just once.
  int j = 0;
  for (int i = 1; i <= n - 2; ++i) {
    int k = n / 2;
    while (k <= j) {
      j -= k;
      k /= 2;
    }
    j += k;
    if (i < j) {
      TComplex32 t = x[i];
      x[i] = x[j];
      x[j] = t;
    }
  }
}

bool BuildFFTPlan(TFFTPlan& plan, const std::vector<TComplex32>& twiddles, int n) {
  plan = TFFTPlan{};
  const int stages = FFTStageCount(n);
  if (stages == 0 || twiddles.size() < static_cast<size_t>(n)) return false;
  // Built aside and moved into plan at the end, so a failure leaves plan empty and not Valid.
  TFFTPlan p;
  try {
    p.StageTwiddles.resize(static_cast<size_t>(n));
    p.Reversed.resize(static_cast<size_t>(n));
    // There are fewer than n / 2 swap pairs, so the push_back below stays within this reservation
    // and cannot throw outside the try.
    p.Swaps.reserve(static_cast<size_t>(n / 2));
  } catch (const std::bad_alloc&) {
    return false;
  }
  for (int s = 0, half = n / 2, step = 1; s < stages; ++s, half /= 2, step *= 2) {
    // The stages take n/2, n/4, ... 1 entries end to end; for n = 128 they start at 0, 64, 96 and
    // so on.
    TComplex32* w = &p.StageTwiddles[n - 2 * half];
    w[0] = {1024, 0};  // (d * 1024 + 512) >> 10 == d: the twiddle-free butterfly
    for (int k = 1; k < half; ++k) w[k] = twiddles[k * step - 1];
  }
  // Failure here does not fail the plan: with no vector twiddles, ComputeFFTVector falls back to
  // the scalar path.
  if (!BuildVectorTwiddles(p.VectorTwiddles, p.StageTwiddles, n)) p.VectorTwiddles.clear();
  for (int i = 0; i < n; ++i) {
    int r = 0;
    // Mirrors the low `stages` bits: for n = 128, 6 becomes 48.
    for (int b = 0; b < stages; ++b) r |= ((i >> b) & 1) << (stages - 1 - b);
    p.Reversed[i] = static_cast<uint16_t>(r);
    if (i < r) p.Swaps.push_back(static_cast<uint32_t>(i) | (static_cast<uint32_t>(r) << 16));
  }
  p.N = n;
  p.Stages = stages;
  plan = std::move(p);
  return true;
}

void ComputeFFTScalar(TComplex32* x, const TFFTPlan& plan, TYieldFunction yield) {
  if (!plan.Valid()) return;
  const int n = plan.N;
  const TComplex32* stageTwiddles = plan.StageTwiddles.data();
  // n / step equals 2 * half, so n - n / step is where the stage starts: for n = 128 and step 4,
  // 96.
  RunStages(x, n, plan.Stages, yield,
            [stageTwiddles, n](int k, int step, int) { return stageTwiddles[n - n / step + k]; });
  for (uint32_t pair : plan.Swaps) {
    TComplex32& a = x[pair & 0xFFFF];
    TComplex32& b = x[pair >> 16];
    TComplex32 t = a;
    a = b;
    b = t;
  }
}

bool VectorPathAvailable() {
#if defined(__x86_64__) || defined(__i386__)
  static const bool available = __builtin_cpu_supports("avx2") && __builtin_cpu_supports("fma");
  return available;
#else
  return false;
#endif
}

bool VectorPathsEnabled() {
  // Decided at the first call; later changes to the environment have no effect.
  static const bool enabled = VectorPathAvailable() && !ReadForceScalar();
  return enabled;
}

// On either path a plan that is not Valid leaves x untouched and makes no yield calls.
void ComputeFFT(TComplex32* x, const TFFTPlan& plan, TYieldFunction yield) {
  if (VectorPathsEnabled())
    ComputeFFTVector(x, plan, yield);
  else
    ComputeFFTScalar(x, plan, yield);
}
