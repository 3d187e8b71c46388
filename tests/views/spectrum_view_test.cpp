// SPDX-License-Identifier: GPL-3.0-or-later
#include "view_fixture.h"
#include "views/spectrum_view.h"

namespace {

// 288 x 252 client: plot (44, 18, 244, 218), 201 rows high; a bar of height h
// fills rows B - h + 1 .. B - 1 (row B lies under the plot's clip).
constexpr int L = 44, B = 218;

// Value is put into one bin and Peak is the pipeline's peak. Height is the expected bar height,
// from 0 for no bar to 201 for the full plot; GainDB counts only when AutoScale is 0.
struct TBarCase {
  const char* Name;
  int16_t ScaleType, AutoScale, GainDB;
  uint32_t Peak;
  int Bin;
  uint32_t Value;
  int Height;
};

}  // namespace

TEST_F(ViewTest, SpectrumBarHeightsOnBothScales) {
  // Linear heights are the share of the reference times 201, rounded down: 500 / 1000 gives 100.
  // Full scale is 130560 here, and 20 dB of gain divides it by 10: 6528 / 13056 is a half again.
  // The decibel plot spans 48 dB, so 20 dB down leaves 28 / 48 * 201 = 117 rows, and 398 under a
  // peak of 100000 lies just past 48 dB and gives no bar.
  const TBarCase cases[] = {
      {"linear auto: the peak fills the plot", ScaleLinear, 1, 20, 1000, 10, 1000, 201},
      {"linear auto: half the peak", ScaleLinear, 1, 20, 1000, 20, 500, 100},
      {"linear manual 20 dB: half of full / gain", ScaleLinear, 0, 20, 1, 20, 6528, 100},
      {"linear manual 0 dB: full scale fills it", ScaleLinear, 0, 0, 1, 5, 130560, 201},
      {"dB auto: 20 dB under a 60 dB peak", ScaleLogarithmic, 1, 20, 1000, 12, 100, 117},
      {"dB manual: 20 dB under the reference", ScaleLogarithmic, 0, 20, 1, 12, 1306, 117},
      {"dB auto: 48 dB under the peak is the floor", ScaleLogarithmic, 1, 20, 100000, 12, 398, 0},
  };
  for (const TBarCase& c : cases) {
    SCOPED_TRACE(c.Name);
    Analyzer.Pipeline.AvgSpectrum.fill(0);
    Analyzer.Settings.ScaleType = c.ScaleType;
    Analyzer.Settings.AutoScale = c.AutoScale;
    Analyzer.Settings.GainDB = c.GainDB;
    Analyzer.Pipeline.PeakValue = c.Peak;
    Analyzer.Pipeline.AvgSpectrum[c.Bin] = c.Value;
    auto view = Open<TSpectrumPlot>(288, 252);
    const int x = L + c.Bin * 4;  // 512 points: 2 columns of bar, 2 of gap
    const int top = B - c.Height + 1;
    // A height of 1 would put the bar's top on row B, which the clip hides, so such a bar shows as
    // black.
    if (c.Height > 1) {
      EXPECT_EQ(Pixel(*view, x, top), Green);
      EXPECT_EQ(Pixel(*view, x + 1, B - 1), Green);
      EXPECT_EQ(Pixel(*view, x + 2, B - 1), Black) << "gap column";
    } else {
      EXPECT_EQ(Pixel(*view, x, B - 1), Black);
    }
    // A full bar starts at row 18, the plot's first, and the row above it belongs to the frame.
    if (c.Height > 1 && top > 18) {
      EXPECT_EQ(Pixel(*view, x, top - 1), Black);
    }
  }
}

TEST_F(ViewTest, SpectrumBarSizesRangesAndLabels) {
  struct TCase {
    int16_t FFTSize;
    int ClientWidth, BarWidth, BarGap, Extent, ScrollMax, LastIndex, LastFreq;
    // Last and with a default, so that only the case that needs another rate has to give one.
    int32_t Rate = 11025;
  };
  // The extent is bins times bar and gap: 64 * (4 + 4) = 512. For 2048 points 400 of 1024 bins
  // fit, which leaves 624 to scroll, and the last frequency is 400 * 11025 / 2048 = 2153, the
  // fraction dropped.
  const TCase cases[] = {
      {128, 700, 4, 4, 512, 0, 64, 48000, 96000},  // a frequency beyond 16 bits is labelled as it is
      {2048, 488, 1, 0, 1024, 624, 400, 2153},
      {128, 700, 4, 4, 512, 0, 64, 5512},    // wider than the data: narrowed, nothing to scroll
      {512, 488, 2, 2, 1024, 156, 100, 2153},
  };
  for (const TCase& c : cases) {
    Analyzer.Settings.FFTSize = c.FFTSize;
    Analyzer.Settings.SamplingRate = c.Rate;
    auto view = Open<TSpectrumPlot>(c.ClientWidth, 252);
    EXPECT_EQ(view->BarWidth, c.BarWidth);
    EXPECT_EQ(view->BarGap, c.BarGap);
    EXPECT_EQ(view->Layout.PlotRect.R - view->Layout.PlotRect.L, std::min(c.ClientWidth - 88, c.Extent));
    EXPECT_EQ(view->Layout.ScrollMax, c.ScrollMax);
    EXPECT_EQ(view->Layout.LastIndex, c.LastIndex);
    EXPECT_EQ(view->LastFreq, c.LastFreq) << c.FFTSize;
  }
  // Relies on the settings the last case leaves behind: 512 points at 11025 Hz.
  EXPECT_NEAR(TSpectrumPlot(Context).BinFrequency(1), 11025.0 / 512, 1e-3);
}

TEST_F(ViewTest, SpectrumMarkersAreDarkRedBarsWithinTheVisibleBins) {
  Analyzer.Settings.FFTSize = 128;  // plot narrowed to 512 columns, region 612 wide: bin 64 shows
  Analyzer.Settings.AutoScale = 1;
  Analyzer.Pipeline.PeakValue = 1000;
  // Half the peak in every bin gives bars of 100 rows, so row B - 50 lies inside a bar and row B -
  // 101 above it.
  Analyzer.Pipeline.AvgSpectrum.fill(500);
  Analyzer.Settings.MarkerEnable[0] = 1;
  MarkAtBin(Analyzer, 0, 30);
  Analyzer.Settings.MarkerEnable[1] = 1;
  MarkAtBin(Analyzer, 1, 64);  // = LastIndex: one pitch right of the last green bar
  Analyzer.Settings.MarkerEnable[2] = 0;
  MarkAtBin(Analyzer, 2, 40);
  auto view = Open<TSpectrumPlot>(700, 252);
  EXPECT_EQ(Pixel(*view, L + 30 * 8, B - 50), DarkRed);
  EXPECT_EQ(Pixel(*view, L + 30 * 8 + 3, B - 50), DarkRed);
  EXPECT_EQ(Pixel(*view, L + 64 * 8, B - 50), DarkRed);
  EXPECT_EQ(Pixel(*view, L + 40 * 8, B - 50), Green) << "disabled marker";
  EXPECT_EQ(Pixel(*view, L + 30 * 8, B - 101), Black) << "the marker has the bin's height";
}

TEST_F(ViewTest, SpectrumSilentDecibelPlotDrawsNothing) {
  Use16Bit(Analyzer);
  Analyzer.Settings.ScaleType = ScaleLogarithmic;
  Analyzer.Settings.AutoScale = 1;
  Analyzer.Pipeline.PeakValue = 1;
  Analyzer.Pipeline.AvgSpectrum.fill(1);
  auto view = Open<TSpectrumPlot>(288, 252);
  // Bars repeat every 4 columns, so steps of 7 reach each column of the pattern. The bottom row is
  // enough, as any visible bar covers it.
  for (int x = L; x < 244; x += 7) EXPECT_EQ(Pixel(*view, x, B - 1), Black);
}

TEST_F(ViewTest, SpectrumReadoutValues) {
  struct TCase {
    int16_t ScaleType;
    bool Wide;
    QPoint Point;
    float X, Y;
  };
  auto view = Open<TSpectrumPlot>(288, 252);
  const float r = 11025.0f / 512;
  // Columns round to the nearest bin: 5 / 4 gives bin 1, 6 / 4 gives bin 2. Row 118 is half way
  // up, which reads 20 * log10(0.5), about -6 dB, on the linear scale and half of -48 on the
  // decibel scale.
  const TCase cases[] = {
      {ScaleLinear, false, QPoint(L, 18), 0.0f, 0.0f},
      {ScaleLinear, false, QPoint(L + 5, 118), 1 * r, static_cast<float>(20 * std::log10(100.0 / 200))},
      {ScaleLinear, false, QPoint(L + 6, B - 1), 2 * r, -48.0f},  // the floor in the bottom two rows
      {ScaleLogarithmic, false, QPoint(L, 118), 0.0f, -24.0f},
      {ScaleLinear, true, QPoint(L, B - 2), 0.0f, -96.0f},
  };
  for (const TCase& c : cases) {
    Analyzer.Settings.ScaleType = c.ScaleType;
    // Nothing switches back to 8 bits, so the wide case has to come last.
    if (c.Wide) Use16Bit(Analyzer);
    EXPECT_NEAR(view->XValueAt(c.Point), c.X, 1e-3);
    EXPECT_NEAR(view->YValueAt(c.Point), c.Y, 1e-3);
  }
  char text[10];
  // Still 16-bit from the last case, hence a floor of -96 rather than -48.
  EXPECT_STREQ(view->FormatValue(text, view->YValueAt(QPoint(L, B - 1)), view->Layout.YFormat), "-96.0");
}
