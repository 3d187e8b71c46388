// SPDX-License-Identifier: GPL-3.0-or-later
#include <QMdiArea>
#include <QMdiSubWindow>
#include <cstdio>
#include <fstream>

#include "platform/profile_file.h"
#include "view_fixture.h"
#include "views/plot_scroll_bar.h"
#include "views/spectrum_view.h"

namespace {

// A plot whose extent and scroll range a test chooses.
class TFixedPlot : public TPlotBase {
 public:
  TFixedPlot(const TViewContext& context, int extent, int scrollMax)
      : TPlotBase(context, 0), Extent(extent), Max(scrollMax) {}
  // Columns of data and the end of the scroll range. Content() hands both on as they stand, with
  // no check that the two agree.
  int Extent, Max;

 protected:
  TPlotContent Content() const override { return {TFixedContent{Extent, Max}}; }
};

}  // namespace

TEST_F(ViewTest, PlotRectMarginsScrollBarAndWidthLimit) {
  struct TCase {
    int Width, Height, Extent;
    TPlotRect Plot;
    QRect Bar;
  };
  // The margins take 88 columns and 52 rows, which leaves 200 x 200 of this client. With 10000
  // columns of data the plot ends at 44 + 200 = 244; with 120 it ends at 44 + 120 = 164, and the
  // scroll bar narrows with it.
  const TCase cases[] = {
      {288, 252, 10000, {44, 18, 244, 218}, QRect(44, 218, 200, 16)},
      {288, 252, 120, {44, 18, 164, 218}, QRect(44, 218, 120, 16)},  // narrowed to the data
  };
  for (const TCase& c : cases) {
    TFixedPlot plot(Context, c.Extent, 100);
    plot.resize(c.Width, c.Height);
    plot.show();
    QApplication::processEvents();
    EXPECT_EQ(plot.Layout.PlotRect.L, c.Plot.L);
    EXPECT_EQ(plot.Layout.PlotRect.T, c.Plot.T);
    EXPECT_EQ(plot.Layout.PlotRect.R, c.Plot.R);
    EXPECT_EQ(plot.Layout.PlotRect.B, c.Plot.B);
    EXPECT_EQ(plot.Layout.PlotRegion, QRect(44, 18, 200, 200)) << "the clip keeps the width before the limit";
    ASSERT_NE(plot.ScrollBar, nullptr);
    EXPECT_EQ(plot.ScrollBar->geometry(), c.Bar);
    // Black plot, grey background right of a narrowed plot, dark upper and light lower frame edges.
    EXPECT_EQ(Pixel(plot, c.Plot.L, c.Plot.T), Black);
    EXPECT_EQ(Pixel(plot, c.Plot.R - 1, c.Plot.B - 1), Black);
    EXPECT_EQ(Pixel(plot, c.Plot.R + 10, c.Plot.T + 10), Gray);
    EXPECT_EQ(Pixel(plot, c.Plot.L + 10, c.Plot.T - 1), 0x8C8C8Cu);
    // The light edge lies below the scroll bar: the bar fills rows 218 .. 233, and this probes row
    // 235.
    EXPECT_EQ(Pixel(plot, c.Plot.L + 10, c.Plot.B + 17), 0xE6E6E6u);
  }
}

TEST_F(ViewTest, PageStepIsAnEighthOfTheScrollRange) {
  // An eighth in whole numbers, the remainder dropped: 100 / 8 gives 12, and a range of 7 gives a
  // page step of 0.
  const int cases[][2] = {{7, 0}, {1000, 125}, {100, 12}};
  for (const auto& c : cases) {
    TFixedPlot plot(Context, 10000, c[0]);
    plot.resize(288, 252);
    plot.show();
    QApplication::processEvents();
    EXPECT_EQ(plot.ScrollBar->maximum(), c[0]);
    EXPECT_EQ(plot.ScrollBar->pageStep(), c[1]) << c[0];
    EXPECT_EQ(plot.ScrollBar->singleStep(), 1);
  }
}

TEST_F(ViewTest, TinyClientDrawsNoData) {
  TFixedPlot plot(Context, 10000, 100);
  // Smaller than the margins of 88 columns and 52 rows, so no column or row is left for a plot.
  plot.resize(80, 40);
  plot.show();
  QApplication::processEvents();
  EXPECT_LE(plot.Layout.PlotRect.R - plot.Layout.PlotRect.L, 0);
  EXPECT_TRUE(plot.Layout.PlotRegion.isEmpty());
  // No expectation follows: the test passes when both redraws return with a plot that has no area.
  plot.RedrawPlot(0);
  plot.RedrawPlot(4);
}

TEST_F(ViewTest, ClosingTheViewWindowSendsItsViewCommand) {
  QMdiArea area;
  auto* view = new TSpectrumPlot(Context);
  // The sub-window takes ownership of the view and the area that of the sub-window, so the test
  // deletes neither.
  QMdiSubWindow* window = area.addSubWindow(view);
  area.show();
  window->show();
  window->close();
  EXPECT_EQ(ViewCommands, std::vector<int>{ViewSpectrum});
  EXPECT_TRUE(window->isVisible()) << "the frame's command closes it, not the window itself";
}

TEST_F(ViewTest, ScrollingTellsTheViewButQuietSettersDoNot) {
  Analyzer.Settings.FFTSize = 2048;
  auto view = Open<TSpectrumPlot>(288, 252);
  ASSERT_NE(view->ScrollBar, nullptr);
  view->ScrollBar->SetPositionQuietly(40);
  EXPECT_EQ(view->Layout.FirstIndex, 0);
  // One step from the quiet 40 gives 41, which shows that the bar had taken the position although
  // the view stayed at 0.
  view->ScrollBar->triggerAction(QAbstractSlider::SliderSingleStepAdd);
  EXPECT_EQ(view->Layout.FirstIndex, 41);
  EXPECT_EQ(view->Layout.ScrollPos, 41);
}
