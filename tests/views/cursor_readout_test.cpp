// SPDX-License-Identifier: GPL-3.0-or-later
#include "view_fixture.h"
#include "views/spectrum_view.h"
#include "views/surface_view.h"

namespace {
// Left, top and bottom of the plot in a window of 288 x 252; the pixel checks below hold for that
// size only.
constexpr int L = 44, T = 18, B = 218;
}

// Code 0 drops the fraction (-3.7 gives -3), code 1 keeps one decimal in at least four places,
// code 3 keeps three. Code 4 gives fewer decimals as the value grows: 0.500, 5.25, 42.0, 1500.
TEST_F(ViewTest, FormatValueCodes) {
  struct TCase {
    float Value;
    int Code;
    const char* Text;
  };
  const TCase cases[] = {
      {0.5f, 4, "0.500"},   {5.25f, 4, "5.25"},     {42.0f, 4, "42.0"},  {1500.0f, 4, "1500"},
      {-0.25f, 4, "-0.250"}, {1234.9f, 0, "1234"},  {-3.7f, 0, "-3"},    {-12.5f, 1, "-12.5"},
      {0.0f, 0, "0"},        {0.0f, 1, " 0.0"},     {0.0f, 3, "0.000"},  {0.0f, 4, "0.000"},
      // Texts that would not fit are cut to nine characters; nothing is written past the buffer.
      {1e20f, 0, "214748364"}, {123456.0f, 3, "123456.00"}, {-1e30f, 4, "-10000000"},
  };
  TPlotBase view(Context, 0);
  for (const TCase& c : cases) {
    // Nine characters and the terminating null: 123456.000 has ten, so its last zero is lost.
    char text[10];
    EXPECT_STREQ(view.FormatValue(text, c.Value, c.Code), c.Text) << c.Value << " code " << c.Code;
  }
}

TEST_F(ViewTest, LeftButtonReadoutDrawsAndRestores) {
  // An empty spectrum leaves the plot black, so an inverted pixel is white wherever the crosshair
  // runs.
  Analyzer.Pipeline.AvgSpectrum.fill(0);
  auto view = Open<TSpectrumPlot>(288, 252);
  const QImage before = view->ScreenImage().copy();
  const QPoint p(L + 50, 100);
  Mouse(*view, QEvent::MouseButtonPress, Qt::LeftButton, p);
  ASSERT_TRUE(view->Readout.TrackActive);
  EXPECT_EQ(Pixel(*view, L + 3, p.y()), 0xFFFFFFu) << "the crosshair inverts the black plot";
  EXPECT_EQ(Pixel(*view, p.x(), T + 3), 0xFFFFFFu);
  // Both boxes are 36 x 16 pixels. The x box is centred on the pointer's column and ends two rows
  // above the plot; the y box is centred on its row.
  EXPECT_EQ(Pixel(*view, p.x() - 18, T - 17), Black) << "x box border";
  EXPECT_EQ(Pixel(*view, p.x() - 16, T - 16), 0xFFFFFFu) << "x box inside";
  EXPECT_EQ(Pixel(*view, L - 37, p.y() - 8), Black) << "y box border";
  // The text's cell fits inside the box: no part of the lower border is painted over.
  for (int i = 0; i < 36; ++i) {
    EXPECT_EQ(Pixel(*view, p.x() - 18 + i, T - 2), Black) << "x box lower border, column " << i;
    EXPECT_EQ(Pixel(*view, L - 37 + i, p.y() + 7), Black) << "y box lower border, column " << i;
  }
  // Moving redraws at the new point; the right button is ignored meanwhile.
  Mouse(*view, QEvent::MouseMove, Qt::LeftButton, p + QPoint(10, 10));
  // The old line has to be gone as well as the new one drawn, or a drag would leave a trail.
  EXPECT_EQ(Pixel(*view, L + 3, p.y()), Black);
  EXPECT_EQ(Pixel(*view, L + 3, p.y() + 10), 0xFFFFFFu);
  Mouse(*view, QEvent::MouseButtonPress, Qt::RightButton, p);
  EXPECT_FALSE(view->Readout.DeltaActive);
  // Outside the plot the crosshair stays where it was.
  Mouse(*view, QEvent::MouseMove, Qt::LeftButton, QPoint(5, 5));
  // Leaving the plot does not end the readout; it keeps the last point inside.
  EXPECT_EQ(view->Readout.LastPoint, p + QPoint(10, 10));
  // The release ends the readout even outside the plot, where no new point is taken.
  Mouse(*view, QEvent::MouseButtonRelease, Qt::LeftButton, QPoint(5, 5));
  EXPECT_FALSE(view->Readout.TrackActive);
  EXPECT_EQ(view->ScreenImage(), before) << "everything restored";
}

TEST_F(ViewTest, RightButtonReadoutShowsDifferences) {
  auto view = Open<TSpectrumPlot>(288, 252);
  const QImage before = view->ScreenImage().copy();
  Mouse(*view, QEvent::MouseButtonPress, Qt::RightButton, QPoint(5, 5));
  EXPECT_FALSE(view->Readout.DeltaActive) << "outside the plot nothing starts";
  // The drag starts at (L + 20, 150) and ends at (L + 120, 50), so the straight band between them
  // passes through (L + 70, 100), the pixel checked below.
  const QPoint anchor(L + 20, 150);
  Mouse(*view, QEvent::MouseButtonPress, Qt::RightButton, anchor);
  ASSERT_TRUE(view->Readout.DeltaActive);
  // The anchor is kept in axis values rather than pixels, ready for taking differences.
  EXPECT_FLOAT_EQ(view->Readout.AnchorX, view->XValueAt(anchor));
  EXPECT_FLOAT_EQ(view->Readout.AnchorY, view->YValueAt(anchor));
  // The two readouts exclude each other: while the differences show, the left button starts
  // nothing, just as the right one does during a crosshair.
  Mouse(*view, QEvent::MouseButtonPress, Qt::LeftButton, anchor);
  EXPECT_FALSE(view->Readout.TrackActive);
  Mouse(*view, QEvent::MouseMove, Qt::RightButton, QPoint(L + 120, 50));
  EXPECT_EQ(Pixel(*view, L + 70, 100), 0xFFFFFFu) << "the rubber band";
  Mouse(*view, QEvent::MouseButtonRelease, Qt::RightButton, QPoint(L + 120, 50));
  EXPECT_FALSE(view->Readout.DeltaActive);
  EXPECT_EQ(view->ScreenImage(), before);
}

TEST_F(ViewTest, SurfaceReadoutIsOblique) {
  auto view = Open<TSurfacePlot>(288, 252);
  const QImage before = view->ScreenImage().copy();
  const QPoint p(L + 30, B - 30);
  Mouse(*view, QEvent::MouseButtonPress, Qt::LeftButton, p);
  int crossed = 0;
  // From p at B - 30 up to B - 60 is 30 rows, so the line has moved 10 columns right. The three
  // columns allow for rounding, and exactly one of them may be crossed.
  for (int x = p.x() + 9; x <= p.x() + 11; ++x) crossed += Pixel(*view, x, B - 60) == 0xFFFFFFu;
  EXPECT_EQ(crossed, 1) << "oblique line, one right per three up";
  EXPECT_EQ(Pixel(*view, p.x(), p.y() - 30), Black) << "no vertical line";
  // The line runs on to the top: from row 188 to row 18 is 170 rows, which is 56 columns to the
  // right of the pointer.
  const int boxCentre = p.x() + (p.y() - T) / 3;
  EXPECT_EQ(Pixel(*view, boxCentre - 18, T - 17), Black) << "the x box sits where the line meets the top";
  Mouse(*view, QEvent::MouseButtonRelease, Qt::LeftButton, p);
  EXPECT_EQ(view->ScreenImage(), before);
}
