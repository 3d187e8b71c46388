// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <cmath>
#include <set>
#include <string>

#include "views/frequency_axis.h"

namespace {

// Every bin from the first shown to the last lies in some column, the bins
// of successive columns never go backwards, and each column shows at least one.
void ExpectColumnsCoverBinsInOrder(const TFrequencyAxis& axis, int firstBin, int bins) {
  // The ASSERT checks return from this helper only, so the calling test goes on. A positive column
  // count is needed first, because the lines below ask for column 0 and the last column.
  ASSERT_GT(axis.Columns(), 0);
  EXPECT_EQ(axis.FirstBin(0), firstBin);
  EXPECT_EQ(axis.EndBin(axis.Columns() - 1), bins);
  for (int c = 0; c < axis.Columns(); ++c) {
    // Bins run from FirstBin up to but not including EndBin, so equal ends would mean a column
    // with nothing to draw.
    ASSERT_LT(axis.FirstBin(c), axis.EndBin(c)) << "column " << c;
    if (c == 0) continue;
    // Next column starts where the last ended, or stays in the last bin of a stretched one.
    EXPECT_TRUE(axis.FirstBin(c) == axis.EndBin(c - 1) || axis.FirstBin(c) == axis.EndBin(c - 1) - 1) << c;
    EXPECT_GE(axis.FirstBin(c), axis.FirstBin(c - 1)) << c;
  }
}

TEST(FrequencyAxis, ColumnsShowEveryBinOnceWhenBinsOutnumberColumns) {
  const struct {
    const char* Name;
    bool Log;
    int Bins, Columns;
  } cases[] = {
      {"linear, 8192 bins in 700 columns", false, 8192, 700},
      {"linear, 1024 bins in 1000 columns", false, 1024, 1000},
      {"logarithmic, 1024 bins in 300 columns", true, 1024, 300},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    TFrequencyAxis axis;
    // The bin width is chosen so that the bins always span 0 to 22050 Hz, whatever their number.
    // The empty band asks for all of it.
    axis.Configure(c.Bins, 44100.0 / (2 * c.Bins), c.Columns, c.Log, {});
    // A logarithmic axis has no place for 0 Hz, so its first column starts at bin 1.
    ExpectColumnsCoverBinsInOrder(axis, c.Log ? 1 : 0, c.Bins);
    // Where columns are wider than bins, no bin is drawn in two columns.
    std::multiset<int> seen;
    // Columns holding a single bin are left out of the count: at the low end of the logarithmic
    // axis one bin is stretched over several columns and rightly repeats there.
    for (int col = 0; col < axis.Columns(); ++col)
      if (axis.EndBin(col) - axis.FirstBin(col) > 1)
        for (int b = axis.FirstBin(col); b < axis.EndBin(col); ++b) seen.insert(b);
    for (int b : seen) EXPECT_EQ(seen.count(b), 1u) << "bin " << b;
  }
}

TEST(FrequencyAxis, FewBinsStretchOverSeveralColumnsEach) {
  TFrequencyAxis axis;
  // 300 columns over 64 bins give about 4.7 columns a bin, so each bin gets at least 4 whole ones,
  // wherever the rounding falls.
  axis.Configure(64, 86.1328125, 300, false, {});
  ExpectColumnsCoverBinsInOrder(axis, 0, 64);
  for (int bin : {0, 1, 31, 63}) {
    int first = 0, end = 0;
    axis.ColumnsOfBin(bin, &first, &end);
    EXPECT_GE(end - first, 4) << bin;
    // ColumnsOfBin has to be the inverse of FirstBin: each column it names for a bin must show
    // that bin.
    for (int c = first; c < end; ++c) EXPECT_EQ(axis.FirstBin(c), bin);
  }
  int first = 0, end = 0;
  // Bin 64 is one past the last. The answer is an empty range, which a loop over the columns
  // simply skips.
  axis.ColumnsOfBin(64, &first, &end);
  EXPECT_EQ(first, end) << "beyond the last bin";
}

TEST(FrequencyAxis, LogarithmicAxisStartsAboveZeroHertz) {
  const double binHz = 44100.0 / 2048;
  TFrequencyAxis axis;
  // The band asks for 0 Hz, but the low end is raised to one bin width, about 21.5 Hz.
  axis.Configure(1024, binHz, 400, true, {0.0, 22050.0});
  EXPECT_DOUBLE_EQ(axis.LowHz(), binHz);
  EXPECT_DOUBLE_EQ(axis.FrequencyAt(0), binHz);
  // Column 400 is the right edge, one past the last column, and so lies at the end of the last
  // bin: 1024 * 44100 / 2048 = 22050 Hz.
  EXPECT_NEAR(axis.FrequencyAt(400), 22050.0, 1e-6);
  EXPECT_EQ(axis.FirstBin(0), 1) << "bin 0 is 0 Hz and has no place on the axis";
  // 0 Hz and below lie far left of the plot, a finite column, as do negative frequencies.
  for (double hz : {0.0, -5.0}) {
    EXPECT_TRUE(std::isfinite(axis.ColumnOf(hz)));
    // The logarithm of 0 is minus infinity and that of a negative number is NaN, so ColumnOf must
    // replace both. The result lies at least one plot width to the left.
    EXPECT_LE(axis.ColumnOf(hz), -400.0);
  }
  int first = 0, end = 0;
  axis.ColumnsOfBin(0, &first, &end);
  EXPECT_EQ(first, end);
  // One decade spans the same width anywhere.
  EXPECT_NEAR(axis.ColumnOf(1000) - axis.ColumnOf(100), axis.ColumnOf(10000) - axis.ColumnOf(1000), 1e-9);
  // FrequencyAt and ColumnOf undo each other, between whole columns too.
  for (double x : {0.0, 17.5, 250.0, 399.0}) EXPECT_NEAR(axis.ColumnOf(axis.FrequencyAt(x)), x, 1e-9);
}

TEST(FrequencyAxis, BandsAreLimitedToWhatTheBinsCover) {
  const double binHz = 10.0;  // 100 bins: 0 .. 1000 Hz
  const struct {
    const char* Name;
    bool Log;
    TFrequencyBand Wanted;
    double Low, High;  // both 0: the whole band
  } cases[] = {
      {"whole stays whole", false, {0, 0}, 0, 0},
      {"inverted means whole", false, {500, 200}, 0, 0},
      {"inside is kept", false, {200, 500}, 200, 500},
      {"top cut at the last bin's end", false, {200, 5000}, 200, 1000},
      {"below 0 Hz cut at 0", false, {-50, 300}, 0, 300},
      {"everything is the whole band", false, {-50, 5000}, 0, 0},
      {"narrower than 4 bins widens about its centre", false, {500, 510}, 485, 525},
      {"narrow at the top moves inside", false, {995, 999}, 960, 1000},
      {"narrow at 0 Hz moves inside", false, {0, 5}, 0, 40},
      {"log: 0 Hz starts at the first bin", true, {0, 500}, 10, 500},
      {"log: first bin to the top is whole", true, {0, 1000}, 0, 0},
      {"beyond the top entirely: the top 4 bins", false, {3000, 4000}, 960, 1000},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    // The narrowest band is 4 bins, here 40 Hz. 500 .. 510 has its centre at 505 and becomes 485
    // .. 525. 995 .. 999 would become 977 .. 1017, so it is moved down to end at 1000 with its
    // width kept.
    const TFrequencyBand band = TFrequencyAxis::LimitBand(c.Wanted, 100, binHz, c.Log);
    // The whole band is checked through Whole(), not by its limits, since a request such as -50 ..
    // 5000 must come back as that special value and not as 0 .. 1000.
    if (c.Low == 0 && c.High == 0) {
      EXPECT_TRUE(band.Whole()) << band.Low << " .. " << band.High;
    } else {
      EXPECT_NEAR(band.Low, c.Low, 1e-9);
      EXPECT_NEAR(band.High, c.High, 1e-9);
    }
  }
}

TEST(FrequencyAxis, ZoomStopsAtFourBinsAndReturnsToTheWholeBand) {
  for (bool log : {false, true}) {
    SCOPED_TRACE(log ? "logarithmic" : "linear");
    const double binHz = 44100.0 / 16384;
    TFrequencyBand band;
    // From 8192 bins down to 4 takes 11 halvings on the linear axis. The remaining turns check
    // that the band stays at the limit.
    for (int i = 0; i < 40; ++i) band = TFrequencyAxis::ZoomBand(band, 2.0, 8192, binHz, log);
    ASSERT_FALSE(band.Whole());
    // The limit is a width in Hz on both axes, even though the logarithmic one zooms by ratio.
    EXPECT_NEAR(band.High - band.Low, TFrequencyAxis::MinBandBins * binHz, 1e-6);
    // The count bounds the loop if the band never becomes whole, and the check after it then
    // fails.
    for (int i = 0; i < 60 && !band.Whole(); ++i) band = TFrequencyAxis::ZoomBand(band, 0.5, 8192, binHz, log);
    EXPECT_TRUE(band.Whole());
  }
  // Zooming keeps the centre: the middle on a linear axis, the geometric middle on a log one.
  const TFrequencyBand linear = TFrequencyAxis::ZoomBand({1000, 3000}, 2.0, 1024, 21.5, false);
  // The centre is 2000 Hz and the width halves from 2000 to 1000 Hz.
  EXPECT_NEAR(linear.Low, 1500, 1e-9);
  EXPECT_NEAR(linear.High, 2500, 1e-9);
  const TFrequencyBand log = TFrequencyAxis::ZoomBand({100, 10000}, 2.0, 1024, 21.5, true);
  // 100 .. 10000 is two decades about 1000 Hz. Half of that is one decade, from 1000 / sqrt(10) to
  // 1000 * sqrt(10), or about 316 .. 3162 Hz.
  EXPECT_NEAR(log.Low, std::sqrt(10.0) * 100, 1e-6);
  EXPECT_NEAR(log.High, 10000 / std::sqrt(10.0), 1e-6);
}

TEST(FrequencyAxis, PanningKeepsTheWidthAndStopsAtTheEnds) {
  const double binHz = 10.0;  // 0 .. 1000 Hz
  const struct {
    bool Log;
    TFrequencyBand Band;
    // The fraction is a part of the band's own width: in Hz on a linear axis, as a ratio on a
    // logarithmic one. Half of 100 .. 400 is a factor of 2, giving 200 .. 800. At an end the ratio
    // is kept, so 400 .. 800 stops at 500 .. 1000.
    double Fraction, Low, High;
  } cases[] = {
      {false, {200, 400}, 0.5, 300, 500},
      {false, {200, 400}, -2.0, 0, 200},
      {false, {800, 900}, 3.0, 900, 1000},
      {true, {100, 400}, 0.5, 200, 800},
      {true, {30, 300}, -1.0, 10, 100},
      {true, {400, 800}, 1.0, 500, 1000},
  };
  for (const auto& c : cases) {
    const TFrequencyBand band = TFrequencyAxis::PanBand(c.Band, c.Fraction, 100, binHz, c.Log);
    EXPECT_NEAR(band.Low, c.Low, 1e-9) << c.Band.Low << " by " << c.Fraction;
    EXPECT_NEAR(band.High, c.High, 1e-9) << c.Band.Low << " by " << c.Fraction;
  }
  EXPECT_TRUE(TFrequencyAxis::PanBand({}, 0.5, 100, binHz, false).Whole()) << "the whole band has nowhere to go";
  // Zooming about a point keeps it where it was in the band.
  const TFrequencyBand zoomed = TFrequencyAxis::ZoomBandAbout({0, 1000}, 4.0, 200, 100, binHz, false);
  // 200 Hz lies a fifth of the way into 0 .. 1000. The new width is 250 Hz, a fifth of which is
  // 50, so the band starts at 150.
  EXPECT_NEAR(zoomed.Low, 150, 1e-9);
  EXPECT_NEAR(zoomed.High, 400, 1e-9);
}

TEST(FrequencyAxis, LogTicksAreDecadesWithTwoAndFiveBetween) {
  TFrequencyAxis axis;
  axis.Configure(256, 44100.0 / 512, 600, true, {});
  std::set<std::string> labels;
  // Far enough to the left that the first label passes the distance check.
  int last = -1000;
  for (const TAxisTick& tick : axis.Ticks(36)) {
    // The small addend keeps a power of ten whose logarithm comes out just below a whole number
    // from being floored to the decade below, which would give a mantissa of 10.
    const double mantissa = tick.Hz / std::pow(10.0, std::floor(std::log10(tick.Hz) + 1e-9));
    EXPECT_TRUE(std::fabs(mantissa - 1) < 1e-9 || std::fabs(mantissa - 2) < 1e-9 || std::fabs(mantissa - 5) < 1e-9)
        << tick.Hz;
    EXPECT_NEAR(tick.Column, axis.ColumnOf(tick.Hz), 0.5);
    // Only labels need the distance of 36 columns; bare ticks may stand closer.
    if (tick.Label.empty()) continue;
    EXPECT_GE(tick.Column - last, 36);
    last = tick.Column;
    labels.insert(tick.Label);
  }
  for (const char* expected : {"100", "200", "500", "1k", "2k", "5k", "10k", "20k"}) EXPECT_EQ(labels.count(expected), 1u) << expected;

  // Too narrow for all: the decades keep their labels, 2 and 5 are ticks only.
  axis.Configure(256, 44100.0 / 512, 120, true, {});
  labels.clear();
  for (const TAxisTick& tick : axis.Ticks(36))
    if (!tick.Label.empty()) labels.insert(tick.Label);
  // A decade is about 50 columns wide here, while 100 to 200 is only 15 and 100 to 500 about 35,
  // so just the decades find room for 36.
  EXPECT_EQ(labels, (std::set<std::string>{"100", "1k", "10k"}));

  // A band with fewer than three 1-2-5 frequencies gets round linear steps instead.
  for (TFrequencyBand band : {TFrequencyBand{1100, 1900}, TFrequencyBand{444, 1061}}) {
    // 1100 .. 1900 holds no 1-2-5 frequency at all, and 444 .. 1061 holds only 500 and 1000.
    axis.Configure(1024, 44100.0 / 2048, 300, true, band);
    const std::vector<TAxisTick> ticks = axis.Ticks(36);
    ASSERT_GE(ticks.size(), 4u) << band.Low;
    for (const TAxisTick& tick : ticks) EXPECT_NEAR(std::fmod(tick.Hz, 100.0), 0.0, 1e-6) << tick.Hz;
  }
}

TEST(FrequencyAxis, LinearTicksStepByOneTwoOrFive) {
  // The smallest round step whose labels lie 36 columns apart or more.
  const struct {
    int Bins;
    double BinHz;
    int Columns;
    // The step is 1, 2 or 5 times a power of ten, rounded up: 248 Hz is more than 200, so the step
    // becomes 500.
    double Step;
  } cases[] = {
      {256, 11025.0 / 512, 200, 1000},    // 36 columns = 992 Hz
      {256, 11025.0 / 512, 800, 500},     // 36 columns = 248 Hz
      {8192, 44100.0 / 16384, 300, 5000}, // 36 columns = 2646 Hz
  };
  for (const auto& c : cases) {
    TFrequencyAxis axis;
    axis.Configure(c.Bins, c.BinHz, c.Columns, false, {});
    const std::vector<TAxisTick> ticks = axis.Ticks(36);
    ASSERT_GE(ticks.size(), 2u);
    EXPECT_DOUBLE_EQ(ticks[0].Hz, 0.0);
    EXPECT_NEAR(ticks[1].Hz - ticks[0].Hz, c.Step, 1e-6) << c.Columns;
    // Linear steps are chosen to leave room for the text, so no tick goes without a label.
    for (const TAxisTick& tick : ticks) EXPECT_FALSE(tick.Label.empty());
  }
}

TEST(FrequencyAxis, LabelsUseKilohertzFromAThousandOn) {
  const struct {
    double Hz;
    const char* Text;
  } cases[] = {{0, "0"}, {0.5, "0.5"}, {500, "500"}, {1000, "1k"}, {2500, "2.5k"}, {22050, "22.05k"}, {100000, "100k"}};
  for (const auto& c : cases) EXPECT_EQ(FrequencyLabel(c.Hz), c.Text);
}

TEST(FrequencyAxis, NothingToLayOutGivesNoColumns) {
  TFrequencyAxis axis;
  // Each row spoils one input. NaN needs its own row because every ordered comparison with it is
  // false, so a test for zero or less would let it through.
  for (auto [bins, binHz, columns] : {std::tuple{0, 10.0, 100}, {100, 0.0, 100}, {100, 10.0, 0}, {100, NAN, 100}}) {
    axis.Configure(bins, binHz, columns, true, {});
    EXPECT_EQ(axis.Columns(), 0);
    EXPECT_TRUE(axis.Ticks(36).empty());
  }
}

}  // namespace
