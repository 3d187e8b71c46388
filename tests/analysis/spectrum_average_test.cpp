// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <random>
#include <vector>

#include "analysis/spectrum_average.h"

namespace {

using TAverageFunction = void (*)(const TComplex32*, uint32_t*, int, int, int, TAverageState&);

struct TPath {
  const char* Name;
  TAverageFunction Average;
};
std::vector<TPath> Paths() {
  std::vector<TPath> paths = {{"default", AverageSpectrum}, {"scalar", AverageSpectrumScalar}};
  if (VectorPathAvailable()) paths.push_back({"vector", AverageSpectrumVector});
  return paths;
}

// A block of n bins (fft has 2n values) with magnitude `m` in bin `bin`.
std::vector<TComplex32> Block(int bins, std::initializer_list<std::pair<int, uint32_t>> magnitudes) {
  std::vector<TComplex32> fft(2 * bins, {0, 0});
  for (auto [bin, m] : magnitudes) {
    // Split into re and im of mixed signs: only |re| + |im| counts.
    fft[bin] = {-static_cast<int32_t>(m / 2), static_cast<int32_t>(m - m / 2)};
  }
  return fft;
}

TEST(AverageSpectrum, KnownExamplesOnBothPaths) {
  struct {
    int BytesPerSample;
    uint32_t First, Second;
    int AverageBlocks;
    uint32_t Expected;
  } const cases[] = {
      {1, 10, 11, 2, 11},      // ((10 + 11) * 1024 / 2 + 512) >> 10
      {2, 10, 11, 2, 11},      // trunc(21 / 2 + 0.5)
      {1, 10, 11, 20, 11},
      {2, 10, 13, 4, 12},      // 23 / 2 = 11.5 rounds up
      {1, 10, 13, 4, 12},
      {1, 100, 0, 1, 0},       // one block: replaced, not averaged
      {2, 100, 0, 1, 0},
      {2, 7, 8, 1000, 8},
  };
  for (const auto& path : Paths()) {
    for (const auto& c : cases) {
      std::vector<uint32_t> avg(64, 0);
      TAverageState state;
      const auto a = Block(64, {{10, c.First}});
      path.Average(a.data(), avg.data(), 128, c.AverageBlocks, c.BytesPerSample, state);
      EXPECT_EQ(avg[10], c.First) << path.Name;  // the first block after a reset is exact
      const auto b = Block(64, {{10, c.Second}});
      path.Average(b.data(), avg.data(), 128, c.AverageBlocks, c.BytesPerSample, state);
      EXPECT_EQ(avg[10], c.Expected) << path.Name << " " << c.BytesPerSample << " " << c.First << " " << c.Second;
      EXPECT_EQ(state.AvgCount, std::min(2, c.AverageBlocks));
    }
  }
}

TEST(AverageSpectrum, PeakSkipsTheLowestBinsAndTakesTheLowerOfEqualBins) {
  struct {
    std::initializer_list<std::pair<int, uint32_t>> Magnitudes;
    uint32_t PeakValue;
    int32_t PeakBin;
  } const cases[] = {
      {{{0, 50000}, {4, 9000}}, 1, 0},            // energy only in bins 0..4
      {{}, 1, 0},                                 // silence: never 0
      {{{7, 300}, {40, 300}, {63, 299}}, 300, 7}, // equal values: the lower bin
      {{{5, 1}}, 1, 5},
      {{{0, 900}, {63, 4}}, 4, 63},
      {{{2, 300}, {40, 300}}, 300, 40},                // an equal value below bin 5 does not count
      {{{15, 300}, {16, 300}}, 300, 15},               // equal across an eight-bin boundary
      {{{9, 300}, {17, 300}, {8, 299}}, 300, 9},       // equal eight bins apart
      {{{23, 7}, {17, 7}}, 7, 17},                     // equal in one eight-bin block
      {{{30, 0x90000000u}, {31, 5}}, 0x90000000u, 30}, // above 2^31: compared unsigned
  };
  for (const auto& path : Paths())
    for (int bytes : {1, 2})
      for (const auto& c : cases) {
        std::vector<uint32_t> avg(64, 0);
        TAverageState state;
        const auto fft = Block(64, c.Magnitudes);
        path.Average(fft.data(), avg.data(), 128, 4, bytes, state);
        EXPECT_EQ(state.PeakValue, c.PeakValue) << path.Name;
        EXPECT_EQ(state.PeakBin, c.PeakBin) << path.Name;
      }
}

TEST(AverageSpectrum, LoweredLimitTakesEffectAtTheNextBlockAndZeroNeverDivides) {
  for (const auto& path : Paths()) {
    std::vector<uint32_t> avg(64, 0);
    TAverageState state;
    state.AvgCount = 20;
    avg[9] = 100;
    const auto fft = Block(64, {{9, 200}});
    path.Average(fft.data(), avg.data(), 128, 4, 2, state);
    EXPECT_EQ(state.AvgCount, 4);
    EXPECT_EQ(avg[9], 125u);  // (3 * 100 + 200) / 4
    path.Average(fft.data(), avg.data(), 128, 0, 1, state);  // a limit no dialog allows
    EXPECT_EQ(state.AvgCount, 1);
    EXPECT_EQ(avg[9], 200u);
  }
}

// Where the 32-bit formulas overflow, the wide ones still give the mean.
TEST(AverageSpectrum, WideIntermediatesHoldStrongTonesWithInfiniteAveraging) {
  for (const auto& path : Paths()) {
    for (int bytes : {1, 2}) {
      std::vector<uint32_t> avg(64, 0);
      TAverageState state;
      const auto fft = Block(64, {{20, 4000000000u}});
      for (int i = 0; i < 50; ++i) path.Average(fft.data(), avg.data(), 128, 1000, bytes, state);
      EXPECT_EQ(avg[20], 4000000000u) << path.Name << " " << bytes;
      EXPECT_EQ(state.PeakBin, 20);
    }
  }
}

TEST(AverageSpectrum, UnknownPrecisionLeavesTheAverage) {
  std::vector<uint32_t> avg(64, 3);
  TAverageState state;
  const auto fft = Block(64, {{20, 99}});
  AverageSpectrum(fft.data(), avg.data(), 128, 4, 3, state);
  EXPECT_EQ(avg[20], 3u);
  EXPECT_EQ(state.PeakValue, 3u);
  EXPECT_EQ(state.PeakBin, 5);
}

// Random data at every amplitude, with magnitudes that wrap, on both
// precisions and weights from 1 to 1000: the same averages and peak.
TEST(AverageSpectrum, VectorPathGivesTheSameBits) {
  if (!VectorPathAvailable()) GTEST_SKIP() << "no AVX2";
  std::mt19937 rng(11);
  const int weights[] = {1, 2, 3, 4, 7, 19, 20, 999, 1000};
  for (int n : FFTSizes) {
    const int bins = n / 2;
    for (int bytes : {1, 2}) {
      for (int64_t amplitude : {int64_t{1} << 11, int64_t{1} << 20, int64_t{1} << 26, int64_t{1} << 31}) {
        std::uniform_int_distribution<int64_t> d(-amplitude, amplitude - 1);
        std::uniform_int_distribution<uint32_t> any;
        for (int weight : weights) {
          std::vector<TComplex32> fft(n);
          for (auto& c : fft) c = {static_cast<int32_t>(d(rng)), static_cast<int32_t>(d(rng))};
          std::vector<uint32_t> avg(bins);
          for (auto& a : avg) a = amplitude == (int64_t{1} << 31) ? any(rng) : static_cast<uint32_t>(d(rng) & 0x7FFFFFFF);
          fft[6] = {INT32_MIN, INT32_MIN};  // magnitude 2^32 wraps to 0
          fft[7] = {-1, INT32_MIN};
          auto avgVector = avg;
          TAverageState s1{static_cast<int16_t>(weight - 1), 1, 0};
          TAverageState s2 = s1;
          AverageSpectrumScalar(fft.data(), avg.data(), n, weight, bytes, s1);
          AverageSpectrumVector(fft.data(), avgVector.data(), n, weight, bytes, s2);
          ASSERT_EQ(std::memcmp(avg.data(), avgVector.data(), bins * 4), 0) << n << " " << bytes << " " << weight;
          ASSERT_EQ(s1.AvgCount, s2.AvgCount);
          ASSERT_EQ(s1.PeakValue, s2.PeakValue);
          ASSERT_EQ(s1.PeakBin, s2.PeakBin);
        }
      }
    }
  }
}

// Both averages are floor((2s + n) / (2n)) for s = (n-1) a + m, whatever
// their formulas look like. Every path is held to that integer formula where
// rounding could go wrong: at and around every s = kn - n/2 for many k (the
// exact halves and their neighbours), for every weight 1 .. 1000 and some far
// larger ones, with m spread over its whole 32-bit range, and at random s.
struct TAveragePoint {
  uint32_t A;
  uint32_t M;
};

// An (a, m) with (n-1) a + m = s, m chosen at random among those possible.
TAveragePoint PointFor(uint64_t s, uint64_t n, std::mt19937_64& rng) {
  constexpr uint64_t Top = 0xFFFFFFFFu;
  if (n == 1) return {static_cast<uint32_t>(rng()), static_cast<uint32_t>(s)};
  uint64_t a = std::min(s / (n - 1), Top);
  uint64_t m = s - (n - 1) * a;
  const uint64_t spare = std::min(a, (Top - m) / (n - 1));  // a may give that many (n-1) to m
  const uint64_t j = spare == 0 ? 0 : rng() % (spare + 1);
  return {static_cast<uint32_t>(a - j), static_cast<uint32_t>(m + (n - 1) * j)};
}

std::vector<uint64_t> BoundarySums(uint64_t n, std::mt19937_64& rng) {
  const uint64_t largest = n * 0xFFFFFFFFull;  // a and m both at most 2^32 - 1
  std::vector<uint64_t> ks;
  for (uint64_t k = 1; k <= 40; ++k) ks.push_back(k);
  for (uint64_t k : {uint64_t{1} << 16, uint64_t{1} << 24, uint64_t{1} << 31, uint64_t{0xFFFFFFFE}, uint64_t{0xFFFFFFFF}})
    ks.push_back(k);
  for (int r = 0; r < 40; ++r) ks.push_back(1 + rng() % 0xFFFFFFFFull);
  std::vector<uint64_t> sums;
  for (uint64_t k : ks)
    for (int d = -3; d <= 3; ++d) {
      const int64_t s = static_cast<int64_t>(k * n - n / 2) + d;
      if (s >= 0 && static_cast<uint64_t>(s) <= largest) sums.push_back(static_cast<uint64_t>(s));
    }
  for (int r = 0; r < 100; ++r) sums.push_back(rng() % (largest + 1));
  sums.push_back(0);
  sums.push_back(largest);
  return sums;
}

TEST(AverageSpectrum, EveryPathRoundsLikeTheIntegerFormulaAtEveryBoundary) {
  constexpr int N = 2048;
  constexpr int Bins = N / 2;
  std::mt19937_64 rng(3);
  std::vector<int> weights;
  for (int w = 1; w <= 1000; ++w) weights.push_back(w);
  for (int w : {1023, 1024, 2047, 2048, 4095, 10000, 32767, 32768}) weights.push_back(w);
  std::vector<TComplex32> fft(N);
  std::vector<uint32_t> avg(Bins), expected(Bins);
  for (int weight : weights) {
    const uint64_t n = static_cast<uint64_t>(weight);
    const std::vector<uint64_t> sums = BoundarySums(n, rng);
    for (size_t first = 0; first < sums.size(); first += Bins) {
      std::vector<TAveragePoint> points(Bins);
      for (int i = 0; i < Bins; ++i) {
        const uint64_t s = sums[std::min(first + i, sums.size() - 1)];
        points[i] = PointFor(s, n, rng);
        expected[i] = static_cast<uint32_t>((2 * s + n) / (2 * n));
        // |re| + |im| = m with re >= 0, im <= 0; m = 2^32 - 1 needs im = -2^31.
        const uint32_t re = std::min<uint32_t>(points[i].M, 0x7FFFFFFF);
        fft[i] = {static_cast<int32_t>(re), static_cast<int32_t>(0u - (points[i].M - re))};
      }
      for (const auto& path : Paths())
        for (int bytes : {1, 2}) {
          for (int i = 0; i < Bins; ++i) avg[i] = points[i].A;
          TAverageState state{static_cast<int16_t>(weight - 1), 1, 0};
          path.Average(fft.data(), avg.data(), N, weight, bytes, state);
          for (int i = 0; i < Bins; ++i)
            ASSERT_EQ(avg[i], expected[i]) << path.Name << " bytes " << bytes << " n " << weight << " s "
                                           << sums[std::min(first + i, sums.size() - 1)];
        }
    }
  }
}

// Every (a, m) pair with a small sum, many weights: quotients land on and
// beside every integer.
TEST(AverageSpectrum, VectorIntegerPathExhaustiveOverSmallValues) {
  if (!VectorPathAvailable()) GTEST_SKIP() << "no AVX2";
  const int bins = 64;
  for (int weight = 1; weight <= 1000; weight += (weight < 24 ? 1 : 37)) {
    for (uint32_t base = 0; base < 4096; base += bins) {
      std::vector<TComplex32> fft(2 * bins);
      std::vector<uint32_t> avg(bins);
      for (int i = 0; i < bins; ++i) {
        fft[i] = {static_cast<int32_t>(base + i), 0};
        avg[i] = (base * 7 + i * 13) % 5000;
      }
      auto avgVector = avg;
      TAverageState s1{static_cast<int16_t>(weight), 1, 0}, s2 = s1;
      AverageSpectrumScalar(fft.data(), avg.data(), 128, weight, 1, s1);
      AverageSpectrumVector(fft.data(), avgVector.data(), 128, weight, 1, s2);
      ASSERT_EQ(std::memcmp(avg.data(), avgVector.data(), bins * 4), 0) << weight << " " << base;
    }
  }
  // Large values near the top of the range, where the double quotient is coarsest.
  std::mt19937 rng(5);
  for (int weight : {999, 1000}) {
    for (int r = 0; r < 2000; ++r) {
      std::vector<TComplex32> fft(2 * bins);
      std::vector<uint32_t> avg(bins);
      for (int i = 0; i < bins; ++i) {
        fft[i] = {static_cast<int32_t>(0x7FFFFFFF - (rng() & 0xFFFF)), static_cast<int32_t>(rng() & 0x7FFFFFFF)};
        avg[i] = 0xFFFFFFFFu - (rng() & 0xFFFFF);
      }
      auto avgVector = avg;
      TAverageState s1{static_cast<int16_t>(weight), 1, 0}, s2 = s1;
      AverageSpectrumScalar(fft.data(), avg.data(), 128, weight, 1, s1);
      AverageSpectrumVector(fft.data(), avgVector.data(), 128, weight, 1, s2);
      ASSERT_EQ(std::memcmp(avg.data(), avgVector.data(), bins * 4), 0) << weight;
    }
  }
}

}  // namespace

// The magnitudes handed over in place of the transform: every entry, fed
// block after block (the count rising to its limit), gives the averages and
// peak of the complex scalar path, magnitudes that wrap included.
TEST(AverageMagnitudes, EqualsTheTransformsAverageBitForBit) {
  using TMagnitudeFunction = void (*)(const uint32_t*, uint32_t*, int, int, int, TAverageState&);
  std::vector<std::pair<const char*, TMagnitudeFunction>> paths = {{"default", AverageMagnitudes},
                                                                   {"scalar", AverageMagnitudesScalar}};
  if (VectorPathAvailable()) paths.push_back({"vector", AverageMagnitudesVector});
  std::mt19937 rng(23);
  for (const auto& [name, average] : paths)
    for (int n : {8, 16, 64, 2048})
      for (int bytes : {1, 2, 3})
        for (int limit : {1, 3, 1000}) {
          const int bins = n / 2;
          std::vector<uint32_t> expected(bins, 0), got(bins, 0), magnitudes(bins);
          TAverageState s1, s2;
          for (int block = 0; block < 6; ++block) {
            std::uniform_int_distribution<int32_t> d(block % 2 ? INT32_MIN : -(1 << 20), block % 2 ? INT32_MAX : (1 << 20));
            std::vector<TComplex32> fft(n);
            for (auto& c : fft) c = {d(rng), d(rng)};
            if (bins > 7) {
              fft[6] = {INT32_MIN, INT32_MIN};
              fft[7] = {-1, INT32_MIN};
            }
            AverageSpectrumScalar(fft.data(), expected.data(), n, limit, bytes, s1);
            SpectrumMagnitudes(fft.data(), magnitudes.data(), bins);
            std::vector<uint32_t> scalarMagnitudes(bins);
            SpectrumMagnitudesScalar(fft.data(), scalarMagnitudes.data(), bins);
            ASSERT_EQ(magnitudes, scalarMagnitudes);
            if (VectorPathAvailable()) {
              // An odd count: the vector loop's scalar tail.
              std::vector<uint32_t> vectorMagnitudes(bins);
              SpectrumMagnitudesVector(fft.data(), vectorMagnitudes.data(), bins - 1);
              ASSERT_TRUE(std::equal(vectorMagnitudes.begin(), vectorMagnitudes.end() - 1, magnitudes.begin()));
            }
            average(magnitudes.data(), got.data(), n, limit, bytes, s2);
            ASSERT_EQ(expected, got) << name << " " << n << " " << bytes << " " << limit << " " << block;
            ASSERT_EQ(s1.AvgCount, s2.AvgCount);
            ASSERT_EQ(s1.PeakValue, s2.PeakValue);
            ASSERT_EQ(s1.PeakBin, s2.PeakBin);
          }
        }
}


// Averaging into a column: the averages and peak of AverageMagnitudes, and the
// column the first block's averages, then each bin's largest, on every path.
TEST(AverageMagnitudes, IntoAColumnGivesTheSameAveragesAndTheirMaximum) {
  using TColumnFunction = void (*)(const uint32_t*, uint32_t*, uint32_t*, bool, int, int, int, TAverageState&);
  std::vector<std::pair<const char*, TColumnFunction>> paths = {{"default", AverageMagnitudesIntoColumn},
                                                                {"scalar", AverageMagnitudesIntoColumnScalar}};
  if (VectorPathAvailable()) paths.push_back({"vector", AverageMagnitudesIntoColumnVector});
  std::mt19937 rng(29);
  for (const auto& [name, average] : paths)
    for (int n : {8, 16, 24, 64, 2048})
      for (int bytes : {1, 2, 3})
        for (int limit : {1, 4}) {
          const int bins = n / 2;
          std::vector<uint32_t> expected(bins, 0), got(bins, 0), want(bins, 7), column(bins, 7), magnitudes(bins);
          TAverageState s1, s2;
          for (int block = 0; block < 7; ++block) {
            SCOPED_TRACE(std::string(name) + " " + std::to_string(n) + " " + std::to_string(bytes) + " " +
                         std::to_string(limit) + " " + std::to_string(block));
            std::uniform_int_distribution<uint32_t> d(0, block % 2 ? UINT32_MAX : (1u << 20));
            for (uint32_t& m : magnitudes) m = d(rng);
            const bool first = block % 3 == 0;  // columns of three blocks
            AverageMagnitudes(magnitudes.data(), expected.data(), n, limit, bytes, s1);
            for (int i = 0; i < bins; ++i) want[i] = first ? expected[i] : std::max(want[i], expected[i]);
            average(magnitudes.data(), got.data(), column.data(), first, n, limit, bytes, s2);
            ASSERT_EQ(expected, got);
            ASSERT_EQ(want, column);
            ASSERT_EQ(s1.AvgCount, s2.AvgCount);
            ASSERT_EQ(s1.PeakValue, s2.PeakValue);
            ASSERT_EQ(s1.PeakBin, s2.PeakBin);
          }
        }
}
