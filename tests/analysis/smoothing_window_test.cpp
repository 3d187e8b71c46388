// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <iterator>
#include <numeric>
#include <random>
#include <vector>

#include "analysis/smoothing_window.h"

namespace {

// Checks the integer window tables and their multiplication into a block of complex samples. The
// helper here always allocates the largest size and fills it first, so a test can tell entries the
// builder wrote from those it left alone. The table tests compare known values, symmetry and
// extent. The multiplication is then pinned on hand-worked products for the scalar path, which in
// turn is the reference for the vector path.
std::vector<int32_t> Table(int16_t window, int n, int32_t fill = -1) {
  std::vector<int32_t> t(MaxFFTSize, fill);
  BuildWindowTable(t.data(), window, n);
  return t;
}

TEST(WindowTable, KnownEntriesAt128) {
  struct {
    int16_t Window;
    int Entry;
    int32_t Value;
  } const cases[] = {
      {WindowHanning, 0, 0},     {WindowHanning, 1, 1},     {WindowHanning, 2, 5},      {WindowHanning, 63, 1996},
      {WindowHanning, 64, 1996}, {WindowHanning, 127, 0},   {WindowHamming, 0, 149},    {WindowHamming, 127, 149},
      {WindowHamming, 63, 1863}, {WindowHamming, 64, 1863}, {WindowBlackman, 0, 0},     {WindowBlackman, 127, 0},
      {WindowBlackman, 63, 2426}, {WindowBlackman, 64, 2426},
  };
  for (const auto& c : cases) EXPECT_EQ(Table(c.Window, 128)[c.Entry], c.Value) << c.Window << " " << c.Entry;
}

TEST(WindowTable, MeansNear1024AndSymmetricAtEverySize) {
  struct {
    int16_t Window;
    double MeanAt128;
  } const windows[] = {{WindowHanning, 991}, {WindowHamming, 1000}, {WindowBlackman, 1011}};
  for (const auto& w : windows) {
    const auto t = Table(w.Window, 128);
    // Coefficients are fixed point with 1024 as one, so a mean near 1024 keeps the block's overall
    // level roughly unchanged.
    EXPECT_NEAR(std::accumulate(t.begin(), t.begin() + 128, 0.0) / 128, w.MeanAt128, 1.0) << w.Window;
    for (int n = 128; n <= 2048; n *= 2) {
      const auto tn = Table(w.Window, n);
      for (int i = 0; i < n; ++i) ASSERT_EQ(tn[i], tn[n - 1 - i]) << w.Window << " " << n << " " << i;
      for (int i = n; i < MaxFFTSize; ++i) ASSERT_EQ(tn[i], -1);  // nothing past the block
      // The fill is -1, so a minimum above it shows that each entry between the two ends was
      // written and none is negative.
      EXPECT_GT(*std::min_element(tn.begin() + 1, tn.begin() + n - 1), -1);
    }
  }
}

// Uniform, the ramp value no dialog offers and unknown values: no table, no multiplication.
TEST(WindowTable, ValuesWithoutAWindowLeaveTheTable) {
  const int16_t noWindow[] = {WindowUniform, WindowRamp, 5, -1, 300};
  for (int16_t window : noWindow) {
    EXPECT_FALSE(WindowIsApplied(window)) << window;
    // A fill of 77 rather than zero, so that a builder writing zeros would be noticed too.
    const auto t = Table(window, 512, 77);
    EXPECT_TRUE(std::all_of(t.begin(), t.end(), [](int32_t v) { return v == 77; })) << window;
  }
  const int16_t windows[] = {WindowHanning, WindowHamming, WindowBlackman};
  for (int16_t window : windows) EXPECT_TRUE(WindowIsApplied(window));
}

TEST(ApplyWindow, ProductKeepsLow32BitsAndShiftsArithmetically) {
  const int32_t table[4] = {1024, 5, 2426, 3};
  // Entry 0 is unity gain: -32768 * 1024 >> 10 gives -32768 back. Entry 3 is 3 * 2^30, which wraps
  // to -2^30 and shifts to -1048576; a 64-bit product would give 3145728.
  TComplex32 x[4] = {{-32768, 9}, {-3, -9}, {32767, 1}, {1 << 30, 2}};
  ApplyWindowScalar(x, table, 4);
  EXPECT_EQ(x[0].re, -32768);
  EXPECT_EQ(x[1].re, -1);  // floor(-15 / 1024)
  EXPECT_EQ(x[2].re, (32767 * 2426) >> 10);
  EXPECT_EQ(x[3].re, static_cast<int32_t>(3u << 30) >> 10);  // the product wraps
  // Only the real part is windowed; the imaginary part must come through untouched.
  EXPECT_EQ(x[0].im, 9);
  EXPECT_EQ(x[1].im, -9);
}

TEST(ApplyWindow, VectorPathGivesTheSameBits) {
  if (!VectorPathAvailable()) GTEST_SKIP() << "no AVX2";
  std::mt19937 rng(3);
  // Every transform size, and sizes whose last four values come after the
  // last full step of eight.
  std::vector<int> sizes(std::begin(FFTSizes), std::end(FFTSizes));
  sizes.insert(sizes.end(), {4, 12, 100, 1028});
  for (int n : sizes) {
    const int16_t windows[] = {WindowHanning, WindowBlackman};
    for (int16_t window : windows) {
      // Only 2^31 makes products wrap: it spans every 32-bit value, and its bounds need 64-bit
      // arithmetic.
      for (int64_t amplitude : {int64_t{1} << 8, int64_t{1} << 15, int64_t{1} << 31}) {
        std::uniform_int_distribution<int64_t> d(-amplitude, amplitude - 1);
        std::vector<TComplex32> x(n);
        for (auto& c : x) c = {static_cast<int32_t>(d(rng)), static_cast<int32_t>(d(rng))};
        auto y = x;
        const auto t = Table(window, n);
        ApplyWindowScalar(x.data(), t.data(), n);
        ApplyWindowVector(y.data(), t.data(), n);
        // Comparing whole elements also catches a vector path that disturbs the imaginary parts.
        ASSERT_EQ(std::memcmp(x.data(), y.data(), n * sizeof(TComplex32)), 0) << n << " " << amplitude;
      }
    }
  }
}

}  // namespace
