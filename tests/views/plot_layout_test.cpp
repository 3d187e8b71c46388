// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <cmath>

#include "views/overview_area.h"
#include "views/plot_layout.h"

namespace {

// The plot of a 288 x 252 client: columns 44 .. 244, rows 18 .. 218.
const QSize Client(288, 252);
constexpr int L = 44;

// The fields not set here keep their defaults, so the content is not fitted: each bin takes a
// whole number of columns and the rest is reached by scrolling.
TBinsContent BinsOf(int bins, int columnsPerBin) {
  TBinsContent content;
  content.Bins = bins;
  content.ColumnsPerBin = columnsPerBin;
  return content;
}

// A band left at its default means all bins, from 0 to bins * binHz. The one column per bin passed
// on here does not set the width: the fitted cases below fill 200 columns with 1024 bins as well
// as with four.
TBinsContent FittedOf(int bins, double binHz, TFrequencyBand band = {}) {
  TBinsContent content = BinsOf(bins, 1);
  content.Fitted = true;
  content.BinHz = binHz;
  content.Band = band;
  return content;
}

TPlotLayout Bins(int bins, int columnsPerBin, int scrollPos) { return LayOutPlot({BinsOf(bins, columnsPerBin)}, Client, scrollPos); }

TPlotLayout Fitted(int bins, double binHz, TFrequencyBand band) { return LayOutPlot({FittedOf(bins, binHz, band)}, Client, 0); }

}  // namespace

TEST(PlotLayoutTest, BinsScrollWithinTheDataAndTheDataNarrowsThePlot) {
  struct TCase {
    const char* What;
    int Bins, ColumnsPerBin, ScrollPos;
    int Right, ScrollMax, First, Last;
  };
  // The 200 columns hold 200 / 4 = 50 bins, so 256 bins can scroll by 256 - 50 = 206, and a
  // position of 100 shows bins 100 .. 149. Last is one past the final visible bin. Sixteen bins
  // need only 64 columns: the plot ends at 44 + 64 = 108 and any position falls back to 0.
  const TCase cases[] = {
      {"wider than the plot", 256, 4, 0, 244, 206, 0, 50},
      {"scrolled to the middle", 256, 4, 100, 244, 206, 100, 150},
      {"asked past the end", 256, 4, 500, 244, 206, 206, 256},
      {"asked before the start", 256, 4, -5, 244, 206, 0, 50},
      {"one bin per column, exactly the plot", 200, 1, 7, 244, 0, 0, 200},
      {"narrower than the plot", 16, 4, 3, L + 64, 0, 0, 16},
      {"an empty document", 0, 1, 0, L, 0, 0, 0},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.What);
    const TPlotLayout layout = Bins(c.Bins, c.ColumnsPerBin, c.ScrollPos);
    EXPECT_EQ(layout.PlotRect.L, L);
    EXPECT_EQ(layout.PlotRect.R, c.Right);
    EXPECT_EQ(layout.PlotRegion, QRect(44, 18, 200, 200)) << "the clip keeps the full width";
    EXPECT_EQ(layout.ScrollMax, c.ScrollMax);
    EXPECT_EQ(layout.FirstIndex, c.First);
    EXPECT_EQ(layout.LastIndex, c.Last);
    // Only FirstIndex is limited to the range. Asked for 500, the layout starts at bin 206 but
    // still reports 500.
    EXPECT_EQ(layout.ScrollPos, c.ScrollPos) << "the position asked for is kept for the next layout";
    EXPECT_TRUE(layout.ScrollBarShown);
    EXPECT_EQ(layout.FreqAxis.Columns(), 0) << "one bar per bin has no fitted axis";
  }
}

TEST(PlotLayoutTest, AClientTooSmallForAPlotShowsNoData) {
  const QSize tiny(80, 40);
  // One content of each of three kinds, since each finds its visible range in its own way and has
  // to cope with a plot of no width.
  const TPlotContent contents[] = {
      {BinsOf(256, 4)},
      {FittedOf(1024, 44100.0 / 2048)},
      {TSamplesContent{true, 512, 2}},
  };
  for (const TPlotContent& content : contents) {
    SCOPED_TRACE(content.Shape.index());
    const TPlotLayout layout = LayOutPlot(content, tiny, 0);
    EXPECT_LE(layout.PlotRect.R - layout.PlotRect.L, 0);
    EXPECT_TRUE(layout.PlotRegion.isEmpty());
    // An empty range may also come out reversed, so code that loops from FirstIndex to LastIndex
    // must compare with less-than, not with inequality.
    EXPECT_LE(layout.LastIndex, layout.FirstIndex) << "nothing to draw";
    EXPECT_EQ(layout.FreqAxis.Columns(), 0);
  }
}

TEST(PlotLayoutTest, AFittedBandFillsThePlotWithNothingToScroll) {
  // About 21.53 Hz per bin, so 1024 bins reach 22050 Hz. Four of them span about 86 Hz, which
  // gives each bin about 50 of the 200 columns.
  const double binHz = 44100.0 / 2048;
  struct TCase {
    const char* What;
    TFrequencyBand Band;
  };
  const TCase cases[] = {
      {"the whole band", {}},
      {"a zoomed band", {1000.0, 5000.0}},
      // Four bins over 200 columns: each bin spans many columns.
      {"a band narrower than a column", {1000.0, 1000.0 + 4 * binHz}},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.What);
    const TPlotLayout layout = Fitted(1024, binHz, c.Band);
    EXPECT_EQ(layout.PlotRect.R, 244) << "a fitted plot is as wide as the client allows";
    EXPECT_FALSE(layout.ScrollBarShown);
    // Stops the test here on a wrong column count, because the checks below ask the axis for
    // column 199.
    ASSERT_EQ(layout.FreqAxis.Columns(), 200);
    // The visible bins are the axis's, from the first column's first to the last column's end:
    // the first bin ends past the band's low edge and starts before the second column,
    // the last starts before the band's high edge and ends past the last column's start.
    EXPECT_EQ(layout.FirstIndex, layout.FreqAxis.FirstBin(0));
    EXPECT_EQ(layout.LastIndex, layout.FreqAxis.EndBin(199));
    EXPECT_GT((layout.FirstIndex + 1) * binHz, layout.FreqAxis.LowHz());
    EXPECT_LT(layout.FirstIndex * binHz, layout.FreqAxis.FrequencyAt(1));
    EXPECT_LT((layout.LastIndex - 1) * binHz, layout.FreqAxis.HighHz());
    EXPECT_GT(layout.LastIndex * binHz, layout.FreqAxis.FrequencyAt(199));
    EXPECT_GT(layout.LastIndex, layout.FirstIndex);
    EXPECT_LE(layout.LastIndex, 1024);
  }
  // Without a zoom no bin may be lost to rounding at either end of the axis.
  const TPlotLayout whole = Fitted(1024, binHz, {});
  EXPECT_EQ(whole.FirstIndex, 0);
  EXPECT_EQ(whole.LastIndex, 1024);
  // Without bins (no document analysed yet) there is no axis to fit.
  const TPlotLayout none = Fitted(0, 0.0, {});
  EXPECT_EQ(none.FreqAxis.Columns(), 0);
  EXPECT_EQ(none.FirstIndex, 0);
  EXPECT_EQ(none.LastIndex, 0);
}

TEST(PlotLayoutTest, SamplesOfABlockOrAPositionInTheDocument) {
  struct TCase {
    const char* What;
    TSamplesContent Content;
    QSize Client;
    int ScrollPos;
    int Right, ScrollMax, First, Last;
  };
  // A block scrolls by samples: 400 columns at 2 per sample show 200 of 512, which leaves 312 to
  // scroll. A document scrolls in thousandths instead, so its range is 1000 whatever the width,
  // and First and Last both hold the limited position. Its plot is at most 1000 columns wide: a
  // client of 1200 would leave 1112, but the plot ends at 44 + 1000.
  const TCase cases[] = {
      {"a block wider than the plot", {true, 512, 2}, QSize(488, 252), 0, 444, 312, 0, 200},
      {"scrolled to its end", {true, 512, 2}, QSize(488, 252), 400, 444, 312, 312, 512},
      {"a block narrower than the plot", {true, 128, 4}, QSize(1000, 252), 9, L + 512, 0, 0, 128},
      {"a document in thousandths", {false, 512, 2}, QSize(488, 252), 250, 444, 1000, 250, 250},
      {"a document asked past its end", {false, 512, 2}, QSize(488, 252), 1500, 444, 1000, 1000, 1000},
      {"a document in a very wide view", {false, 512, 2}, QSize(1200, 252), 0, L + 1000, 1000, 0, 0},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.What);
    const TPlotLayout layout = LayOutPlot({c.Content, FormatFixed3, FormatInteger}, c.Client, c.ScrollPos);
    EXPECT_EQ(layout.PlotRect.R, c.Right);
    EXPECT_EQ(layout.ScrollMax, c.ScrollMax);
    EXPECT_EQ(layout.FirstIndex, c.First);
    EXPECT_EQ(layout.LastIndex, c.Last);
    // The two formats differ, so a layout that swapped or dropped one would fail here.
    EXPECT_EQ(layout.XFormat, FormatFixed3);
    EXPECT_EQ(layout.YFormat, FormatInteger);
  }
}

TEST(PlotLayoutTest, OverviewColumnsAtTheZoom) {
  const QSize client(400, 300);
  struct TCase {
    const char* What;
    TOverviewContent Content;
    int ScrollPos, ScrollMax, First, Last;
  };
  // The second number is how many columns of the overview fit in the view: 1000 - 250 = 750 to
  // scroll. A part of a column counts as a whole one at the end of the range: with 3.5 of 10 in
  // view the scroll range is 10 - 4 = 6, and the last position shows columns 6 .. 9.
  const TCase cases[] = {
      {"the whole document", {1000, 1000.0}, 30, 0, 0, 1000},
      {"zoomed in", {1000, 250.0}, 100, 750, 100, 350},
      {"asked past the end", {1000, 250.0}, 800, 750, 750, 1000},
      {"a fraction of a column more", {10, 3.5}, 9, 6, 6, 10},
      {"nothing computed yet", {0, 0.0}, 5, 0, 0, 0},
  };
  const QRect area = OverviewPlotArea(client, true);
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.What);
    const TPlotLayout layout = LayOutPlot({c.Content}, client, c.ScrollPos);
    EXPECT_EQ(layout.PlotRegion, area);
    // QRect::right() and bottom() name the last column and row inside the area, while R and B are
    // one past them.
    EXPECT_EQ(layout.PlotRect.R, area.right() + 1);
    EXPECT_EQ(layout.PlotRect.B, area.bottom() + 1);
    EXPECT_EQ(layout.ScrollMax, c.ScrollMax);
    EXPECT_EQ(layout.FirstIndex, c.First);
    EXPECT_EQ(layout.LastIndex, c.Last);
    // Holds for a range of 0 too: the overview keeps its scroll bar when there is nothing to
    // scroll, unlike a fitted plot.
    EXPECT_TRUE(layout.ScrollBarShown);
  }
}
