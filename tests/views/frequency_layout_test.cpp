// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include "settings/analyzer_settings.h"
#include "settings/display_options.h"
#include "views/frequency_layout.h"

namespace {

// 2048-point FFT at 11025 Hz: 1024 bins of 5.38 Hz, 0 .. 5512.5 Hz.
constexpr TBandScale Linear{1024, 11025.0 / 2048, false};

TEST(FrequencyLayout, AWheelTurnZoomsAboutThePointerOrMovesTheBandByAnEighth) {
  const TFrequencyBand shown{1000.0, 2000.0};
  const struct {
    const char* Name;
    // Qt counts a wheel notch as 120 units: y is positive away from the user, x is the sideways
    // turn.
    QPoint Turn;
    bool Shift;
    TFrequencyBand Expected;
  } cases[] = {
      {"away from the user zooms in", {0, 120}, false, {1250.0, 1750.0}},
      {"towards the user zooms out", {0, -120}, false, {500.0, 2500.0}},
      {"Shift and towards the user moves up", {0, -120}, true, {1125.0, 2125.0}},
      {"Shift and away from the user moves down", {0, 120}, true, {875.0, 1875.0}},
      {"sideways to the left moves up", {-120, 0}, false, {1125.0, 2125.0}},
      {"sideways to the right moves down", {120, 0}, false, {875.0, 1875.0}},
  };
  for (const auto& c : cases) {
    // The pointer is at the band's middle, so a zoom by 2 changes both ends equally. A move shifts
    // by an eighth of the 1000 Hz shown, 125 Hz.
    const TFrequencyBand band = WheelBand(shown, 1500.0, c.Turn, c.Shift, Linear);
    EXPECT_NEAR(band.Low, c.Expected.Low, 1e-6) << c.Name;
    EXPECT_NEAR(band.High, c.Expected.High, 1e-6) << c.Name;
  }
}

TEST(FrequencyLayout, ADraggedSpanIsOrderedAndHeldInsideThePlot) {
  const TPlotRect plot{44, 18, 244, 218};
  const struct {
    int X0, X1, Left, Right;
  } cases[] = {
      {60, 90, 60, 91},    // the last column's right edge
      {90, 60, 60, 91},    // dragged leftwards
      {10, 300, 44, 244},  // beyond both edges
      {70, 70, 70, 71},    // one column
  };
  for (const auto& c : cases) {
    // Both given columns belong to the span, but the right edge returned is one past the last: 60
    // and 90 give 60 .. 91. That keeps a click on a single column one column wide.
    const auto [left, right] = SpanInPlot(plot, c.X0, c.X1);
    EXPECT_EQ(left, c.Left) << c.X0 << ".." << c.X1;
    EXPECT_EQ(right, c.Right) << c.X0 << ".." << c.X1;
  }
}

TEST(FrequencyLayout, TheBinsAreFittedOnlyWhenTheOptionsAskAndScaledOnlyWithAnFFTSize) {
  TAnalyzerSettings settings;
  settings.FFTSize = 2048;
  settings.SamplingRate = 11025;
  TDisplayOptions display;
  // With default options the bins keep their fixed width of 2 columns, and the bin width in Hz
  // stays 0 although the FFT size is known.
  TBinsContent plain = FrequencyBinsContent(settings, display, 2);
  EXPECT_EQ(plain.Bins, 1024);
  EXPECT_EQ(plain.ColumnsPerBin, 2);
  EXPECT_FALSE(plain.Fitted);
  EXPECT_EQ(plain.BinHz, 0.0);

  // The logarithmic axis alone is enough to have the bins fitted to the plot.
  display.LogFrequency = 1;
  const TBinsContent fitted = FrequencyBinsContent(settings, display, 2);
  EXPECT_TRUE(fitted.Fitted);
  EXPECT_TRUE(fitted.Logarithmic);
  EXPECT_DOUBLE_EQ(fitted.BinHz, 11025.0 / 2048);
  // The scale may be absent, so it is checked before it is dereferenced.
  ASSERT_TRUE(BandScaleOf(settings, display));
  EXPECT_TRUE(BandScaleOf(settings, display)->Logarithmic);

  // The bin width is the rate divided by the FFT size, so without a size there is no scale, and
  // the width is 0 even with the logarithmic option still on.
  settings.FFTSize = 0;
  EXPECT_FALSE(BandScaleOf(settings, display)) << "no scale to zoom by";
  EXPECT_EQ(FrequencyBinsContent(settings, display, 2).BinHz, 0.0);
}

TEST(FrequencyLayout, AColumnShowsTheFirstOfItsLargestBins) {
  TFrequencyAxis axis;
  axis.Configure(8, 100.0, 2, false, {});  // 4 bins a column
  const uint32_t values[8] = {1, 7, 3, 7, 9, 2, 9, 0};
  // The largest value, 7, stands at bins 1 and 3, and the lower bin wins. In the second column 9
  // stands at 4 and 6; the result counts from bin 0, not from the column's start.
  EXPECT_EQ(LargestBinOfColumn(axis, values, 0), 1);
  EXPECT_EQ(LargestBinOfColumn(axis, values, 1), 4);
}

}  // namespace
