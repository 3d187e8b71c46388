// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <fftw3.h>

#include <cmath>
#include <cstdlib>
#include <string>
#include <complex>
#include <cstring>
#include <iterator>
#include <numeric>
#include <random>
#include <vector>

#include "analysis/fft.h"
#include "analysis/smoothing_window.h"

namespace {

constexpr auto& Sizes = FFTSizes;

std::vector<TComplex32> Twiddles(int n) {
  std::vector<TComplex32> t;
  EXPECT_TRUE(BuildTwiddleTable(t, n));
  return t;
}

TEST(FFTStages, CountsForEverySizeAndNothingElse) {
  const int expected[] = {7, 8, 9, 10, 11, 12, 13, 14};
  static_assert(std::size(expected) == std::size(Sizes));
  for (size_t i = 0; i < std::size(Sizes); ++i) EXPECT_EQ(FFTStageCount(Sizes[i]), expected[i]);
  for (int n : {0, 64, 100, 129, 3072, 32768, 65536, -128}) EXPECT_EQ(FFTStageCount(n), 0) << n;
}

TEST(TwiddleTable, KnownEntriesAt128) {
  const auto t = Twiddles(128);
  ASSERT_EQ(t.size(), 128u);
  struct {
    int Entry, Re, Im;
  } const cases[] = {{0, 1023, -49}, {31, 0, -1023}, {62, -1022, -49}};
  for (const auto& c : cases) {
    EXPECT_EQ(t[c.Entry].re, c.Re) << c.Entry;
    EXPECT_EQ(t[c.Entry].im, c.Im) << c.Entry;
  }
  for (int e = 63; e < 128; ++e) EXPECT_TRUE(t[e].re == 0 && t[e].im == 0) << e;
}

// The recurrence drifts and negative values move toward zero, so no entry is
// the correctly rounded value; every entry stays within two units of it.
TEST(TwiddleTable, EveryEntryDiffersFromCorrectlyRounded) {
  for (int n : Sizes) {
    const auto t = Twiddles(n);
    int differing = 0;
    for (int e = 0; e <= n / 2 - 2; ++e) {
      const double a = 2 * M_PI * (e + 1) / n;
      const long re = std::lround(1024 * std::cos(a));
      const long im = std::lround(-1024 * std::sin(a));
      differing += (t[e].re != re || t[e].im != im);
      EXPECT_LE(std::abs(t[e].re - re), 2) << n << " " << e;
      EXPECT_LE(std::abs(t[e].im - im), 2) << n << " " << e;
    }
    if (n == 128) {
      EXPECT_EQ(differing, 63);
    }
  }
}

TEST(TwiddleTable, InvalidSizeGivesNoTable) {
  std::vector<TComplex32> t(5);
  EXPECT_FALSE(BuildTwiddleTable(t, 100));
  EXPECT_TRUE(t.empty());
}

// ---- Against FFTW in double precision ----

std::vector<std::complex<double>> ExactDFT(const std::vector<TComplex32>& x) {
  const int n = static_cast<int>(x.size());
  std::vector<std::complex<double>> in(n), out(n);
  for (int i = 0; i < n; ++i) in[i] = {double(x[i].re), double(x[i].im)};
  fftw_plan p = fftw_plan_dft_1d(n, reinterpret_cast<fftw_complex*>(in.data()),
                                 reinterpret_cast<fftw_complex*>(out.data()), FFTW_FORWARD, FFTW_ESTIMATE);
  fftw_execute(p);
  fftw_destroy_plan(p);
  return out;
}

// Error bound from the table itself. With eps the largest |w/1024 - W^k|,
// each stage is the exact stage plus an error of norm <= eps * sqrt2 * |x|,
// and rounds each twiddled component by at most 1/2 (norm <= sqrt(N)/2).
// Over m stages of gain sqrt2 (1 + eps):
//   |ours - exact| <= ((1+eps)^m - 1) |X| + sqrt(N)/2 * sum_s (sqrt2 (1+eps))^s
double ErrorBound(const std::vector<TComplex32>& tw, int n, double exactNorm) {
  double eps = 0;
  for (int e = 0; e <= n / 2 - 2; ++e) {
    const std::complex<double> w = std::polar(1.0, -2 * M_PI * (e + 1) / n);
    eps = std::max(eps, std::abs(std::complex<double>(tw[e].re, tw[e].im) / 1024.0 - w));
  }
  EXPECT_LT(eps, 2.5 / 1024);  // about 1.4 units in each component at worst
  const int m = FFTStageCount(n);
  double rounding = 0;
  for (int s = 0; s < m; ++s) rounding += std::pow(std::sqrt(2.0) * (1 + eps), s);
  return (std::pow(1 + eps, m) - 1) * exactNorm + std::sqrt(double(n)) / 2 * rounding;
}

void ExpectCloseToFFTW(std::vector<TComplex32> x, const char* what) {
  const int n = static_cast<int>(x.size());
  const auto tw = Twiddles(n);
  const auto exact = ExactDFT(x);
  TFFTPlan plan;
  ASSERT_TRUE(BuildFFTPlan(plan, tw, n));
  ComputeFFT(x.data(), plan);
  double err2 = 0, norm2 = 0;
  for (int k = 0; k < n; ++k) {
    err2 += std::norm(std::complex<double>(x[k].re, x[k].im) - exact[k]);
    norm2 += std::norm(exact[k]);
  }
  const double bound = ErrorBound(tw, n, std::sqrt(norm2));
  EXPECT_LE(std::sqrt(err2), bound) << what << " n=" << n;
}

TEST(ComputeFFT, AgreesWithFFTWOnRandomInputWithinTheTwiddleBound) {
  std::mt19937 rng(7);
  for (int n : Sizes) {
    for (int amplitude : {128, 32767}) {
      std::uniform_int_distribution<int> d(-amplitude, amplitude);
      std::vector<TComplex32> x(n);
      for (auto& c : x) c = {d(rng), d(rng)};
      ExpectCloseToFFTW(x, "random");
    }
  }
}

TEST(ComputeFFT, AgreesWithFFTWOnTonesAtEverySize) {
  for (int n : Sizes) {
    for (double bin : {5.0, 17.3, n / 2.0 - 3}) {
      std::vector<TComplex32> x(n);
      for (int i = 0; i < n; ++i)
        x[i] = {static_cast<int32_t>(std::lround(32767 * std::cos(2 * M_PI * bin * i / n))), 0};
      ExpectCloseToFFTW(x, "tone");
    }
  }
}

TEST(ComputeFFT, CosineLandsInItsBinsInNaturalOrder) {
  for (int n : Sizes) {
    std::vector<TComplex32> x(n);
    for (int i = 0; i < n; ++i) x[i] = {static_cast<int32_t>(std::lround(1000 * std::cos(2 * M_PI * 5 * i / n))), 0};
    TFFTPlan plan;
    ASSERT_TRUE(BuildFFTPlan(plan, Twiddles(n), n));
    ComputeFFT(x.data(), plan);
    for (int k = 0; k < n; ++k) {
      const double mag = std::abs(double(x[k].re)) + std::abs(double(x[k].im));
      if (k == 5 || k == n - 5)
        EXPECT_NEAR(mag, 500.0 * n, 0.01 * 500 * n) << n << " " << k;
      else
        EXPECT_LT(mag, 0.01 * 500 * n) << n << " " << k;
    }
  }
}

// ---- Exact results ----

using TTransform = void (*)(std::vector<TComplex32>&, int);

void Reference(std::vector<TComplex32>& x, int n) { ComputeFFT(x.data(), n, Twiddles(n).data()); }
void Planned(std::vector<TComplex32>& x, int n) {
  TFFTPlan plan;
  ASSERT_TRUE(BuildFFTPlan(plan, Twiddles(n), n));
  ComputeFFT(x.data(), plan);
}

TEST(ComputeFFT, ImpulseAndConstantAreExact) {
  for (TTransform transform : {Reference, Planned}) {
    for (int n : Sizes) {
      for (int32_t a : {1, -7, 1000, 32767, -32768}) {
        std::vector<TComplex32> impulse(n, {0, 0});
        impulse[0] = {a, 0};
        transform(impulse, n);
        for (int k = 0; k < n; ++k) ASSERT_TRUE(impulse[k].re == a && impulse[k].im == 0) << n << " " << k;

        std::vector<TComplex32> constant(n, {a, 0});
        transform(constant, n);
        ASSERT_EQ(constant[0].re, a * n);
        ASSERT_EQ(constant[0].im, 0);
        for (int k = 1; k < n; ++k) ASSERT_TRUE(constant[k].re == 0 && constant[k].im == 0) << n << " " << k;
      }
    }
  }
}

// Late-stage products of full-scale 16-bit data exceed 32 bits; they must not wrap.
TEST(ComputeFFT, FullScale16BitAt2048DoesNotWrap) {
  const int n = 2048;
  std::vector<TComplex32> nyquist(n);
  for (int i = 0; i < n; ++i) nyquist[i] = {i % 2 ? -32768 : 32767, 0};
  Planned(nyquist, n);
  // Alternating samples: all of it at bin N/2 (exact, the differences are twiddle-free at every stage)
  // and the sum of every sample at bin 0.
  EXPECT_EQ(nyquist[n / 2].re, (32767 + 32768) * n / 2);
  EXPECT_EQ(nyquist[0].re, -n / 2);
  for (int k = 1; k < n; ++k)
    if (k != n / 2) {
      ASSERT_TRUE(nyquist[k].re == 0 && nyquist[k].im == 0) << k;
    }

  std::vector<TComplex32> tone(n);
  for (int i = 0; i < n; ++i) tone[i] = {static_cast<int32_t>(std::lround(32767 * std::sin(2 * M_PI * 300.5 * i / n))), 0};
  ExpectCloseToFFTW(tone, "full-scale tone");
  std::vector<TComplex32> square(n);
  for (int i = 0; i < n; ++i) square[i] = {(i / 3) % 2 ? 32767 : -32768, (i / 5) % 2 ? -32768 : 32767};
  ExpectCloseToFFTW(square, "full-scale square");
}

// The largest block at full scale, as the analysis feeds it: raw 8-bit samples
// (offset 128) or signed 16-bit ones through the Blackman window, whose
// coefficients are the largest. Nothing may wrap: the transform stays within
// the bound of FFTW's exact result, the tone lands in its bin, and the scalar
// and vector paths agree.
TEST(ComputeFFT, FullScaleAtTheLargestSizeDoesNotWrap) {
  constexpr int n = MaxFFTSize;
  const auto tw = Twiddles(n);
  TFFTPlan plan;
  ASSERT_TRUE(BuildFFTPlan(plan, tw, n));
  std::vector<int32_t> window(n);
  BuildWindowTable(window.data(), WindowBlackman, n);
  struct {
    int Bits;
    int32_t Offset, Amplitude;
  } const widths[] = {{8, 128, 127}, {16, 0, 32767}};
  const int toneBin = 3001;
  for (const auto& w : widths) {
    SCOPED_TRACE(w.Bits);
    for (bool windowed : {false, true}) {
      std::vector<TComplex32> x(n);
      for (int i = 0; i < n; ++i)
        x[i] = {w.Offset + static_cast<int32_t>(std::lround(w.Amplitude * std::sin(2 * M_PI * toneBin * i / n))), 0};
      if (windowed) ApplyWindowScalar(x.data(), window.data(), n);
      ExpectCloseToFFTW(x, windowed ? "windowed full-scale tone" : "full-scale tone");

      auto scalar = x;
      ComputeFFTScalar(scalar.data(), plan);
      int peak = 5;
      for (int k = 5; k < n / 2; ++k)
        if (std::abs(double(scalar[k].re)) + std::abs(double(scalar[k].im)) >
            std::abs(double(scalar[peak].re)) + std::abs(double(scalar[peak].im)))
          peak = k;
      EXPECT_EQ(peak, toneBin);
      // |re| + |im| of the tone's bin: the amplitude times the window's mean times n / 2.
      const double mean = windowed ? std::accumulate(window.begin(), window.end(), 0.0) / n / 1024 : 1.0;
      EXPECT_NEAR(std::abs(double(scalar[toneBin].im)), w.Amplitude * mean * n / 2, 0.01 * w.Amplitude * mean * n);
      if (VectorPathAvailable()) {
        auto vector = x;
        ComputeFFTVector(vector.data(), plan);
        EXPECT_EQ(std::memcmp(vector.data(), scalar.data(), n * sizeof(TComplex32)), 0);
      }
    }
  }
  // Alternating full-scale samples put all of it at bin N/2, exactly.
  std::vector<TComplex32> nyquist(n);
  for (int i = 0; i < n; ++i) nyquist[i] = {i % 2 ? -32768 : 32767, 0};
  Planned(nyquist, n);
  EXPECT_EQ(nyquist[n / 2].re, (32767 + 32768) * (n / 2));
  EXPECT_EQ(nyquist[0].re, -n / 2);
}

// ---- Every path gives the same bits ----

int yields = 0;
void CountYield() { ++yields; }

std::vector<std::vector<TComplex32>> Inputs(int n) {
  std::vector<std::vector<TComplex32>> inputs;
  std::mt19937 rng(n);
  for (int64_t amplitude : {int64_t{1} << 11, int64_t{1} << 20, int64_t{1} << 26, int64_t{1} << 31}) {
    // 2^31: any 32-bit value, so sums, differences and results wrap.
    std::uniform_int_distribution<int64_t> d(-amplitude, amplitude - 1);
    for (int r = 0; r < 3; ++r) {
      std::vector<TComplex32> x(n);
      for (auto& c : x) c = {static_cast<int32_t>(d(rng)), static_cast<int32_t>(d(rng))};
      inputs.push_back(x);
    }
  }
  for (int at : {0, 1, n / 2 - 1, n - 1}) {
    std::vector<TComplex32> x(n, {0, 0});
    x[at] = {32767, -32768};
    inputs.push_back(x);
  }
  for (int32_t c : {-32768, 255, 32767, INT32_MAX}) inputs.push_back(std::vector<TComplex32>(n, {c, c / 2}));
  for (double bin : {1.0, 31.5, n / 2.0 - 1}) {
    std::vector<TComplex32> x(n);
    for (int i = 0; i < n; ++i)
      x[i] = {static_cast<int32_t>(std::lround(32767 * std::cos(2 * M_PI * bin * i / n))),
              static_cast<int32_t>(std::lround(32767 * std::sin(2 * M_PI * bin * i / n)))};
    inputs.push_back(x);
  }
  return inputs;
}

TEST(ComputeFFT, EveryPathGivesTheSameBitsAndYields) {
  for (int n : Sizes) {
    const auto tw = Twiddles(n);
    TFFTPlan plan;
    ASSERT_TRUE(BuildFFTPlan(plan, tw, n));
    const int expectedYields = 2 * FFTStageCount(n) + 1;
    for (const auto& input : Inputs(n)) {
      auto reference = input;
      yields = 0;
      ComputeFFT(reference.data(), n, tw.data(), CountYield);
      EXPECT_EQ(yields, expectedYields);

      auto scalar = input;
      yields = 0;
      ComputeFFTScalar(scalar.data(), plan, CountYield);
      EXPECT_EQ(yields, expectedYields);
      ASSERT_EQ(std::memcmp(scalar.data(), reference.data(), n * sizeof(TComplex32)), 0) << "scalar n=" << n;

      if (VectorPathAvailable()) {
        auto vector = input;
        yields = 0;
        ComputeFFTVector(vector.data(), plan, CountYield);
        EXPECT_EQ(yields, expectedYields);
        ASSERT_EQ(std::memcmp(vector.data(), reference.data(), n * sizeof(TComplex32)), 0) << "vector n=" << n;
      }
    }
  }
}

// The vector products split each value into 16-bit halves, which holds only
// for twiddles of table size. A plan from any other table keeps the vector
// entry point exact by running the scalar loops.
TEST(FFTPlan, OutsizedTwiddlesKeepTheVectorEntryExact) {
  for (int n : {128, 2048}) {
    auto tw = Twiddles(n);
    tw[n / 8] = {40000, -70000};
    TFFTPlan plan;
    ASSERT_TRUE(BuildFFTPlan(plan, tw, n));
    EXPECT_TRUE(plan.VectorTwiddles.empty());
    for (const auto& input : Inputs(n)) {
      auto reference = input;
      ComputeFFT(reference.data(), n, tw.data());
      auto vector = input;
      ComputeFFTVector(vector.data(), plan);
      ASSERT_EQ(std::memcmp(vector.data(), reference.data(), n * sizeof(TComplex32)), 0) << n;
    }
  }
}

TEST(FFTPlan, ReversalIsAnInvolutionAndInvalidSizesGiveNoPlan) {
  for (int n : Sizes) {
    TFFTPlan plan;
    ASSERT_TRUE(BuildFFTPlan(plan, Twiddles(n), n));
    for (int i = 0; i < n; ++i) ASSERT_EQ(plan.Reversed[plan.Reversed[i]], i);
  }
  TFFTPlan plan;
  EXPECT_FALSE(BuildFFTPlan(plan, Twiddles(128), 256));  // table too small for the size
  EXPECT_FALSE(plan.Valid());
  std::vector<TComplex32> x(128, {5, 5}), before = x;
  ComputeFFT(x.data(), plan);  // no plan, no transform
  EXPECT_EQ(std::memcmp(x.data(), before.data(), sizeof(TComplex32) * 128), 0);
}

}  // namespace

namespace {

TEST(VectorPaths, EnvironmentCanForceTheScalarPaths) {
  const char* force = std::getenv("VELKOR_FORCE_SCALAR");
  if (force && std::string(force) == "1")
    EXPECT_FALSE(VectorPathsEnabled());
  else
    EXPECT_EQ(VectorPathsEnabled(), VectorPathAvailable());
}

}  // namespace
