// SPDX-License-Identifier: GPL-3.0-or-later
#include <QPushButton>

#include "view_fixture.h"
#include "views/plot_scroll_bar.h"
#include "views/time_series_view.h"

namespace {

// A client of 488 x 252: plot (44, 18, 444, 218), 400 columns, 201 rows.
constexpr int L = 44, T = 18, B = 218;

// Fills the document in memory without a loader, so the sample format in Settings stays as the
// test left it. The size is in bytes: 16-bit data holds half as many samples.
void LoadDocument(TAnalyzer& a, uint32_t bytes, uint8_t fill) {
  a.Document.Data.assign(bytes, fill);
  a.Document.DataLength = a.Document.BufferSize = bytes;
  a.Document.DocLoaded = 1;
}

}  // namespace

TEST_F(ViewTest, TimeSeriesRealTimeBlockLayout) {
  struct TCase {
    int16_t FFTSize;
    int Pixels, Extent, LastIndex, ScrollMax;
    const char* AxisEnd;
  };
  const TCase cases[] = {
      {512, 2, 1024, 200, 312, "18.141"},
      {2048, 1, 2048, 400, 1648, "36.281"},
      {128, 4, 512, 100, 28, "9.070"},
  };
  for (const TCase& c : cases) {
    Analyzer.Settings.FFTSize = c.FFTSize;
    auto view = Open<TTimeSeriesPlot>(488, 252);
    EXPECT_EQ(view->PixelsPerSample, c.Pixels);
    EXPECT_EQ(view->Layout.LastIndex, c.LastIndex);
    EXPECT_EQ(view->Layout.ScrollMax, c.ScrollMax);
    EXPECT_EQ(QString::asprintf("%3.3f", view->AxisEnd), c.AxisEnd);
    EXPECT_EQ(view->ZoomButton, nullptr) << "no zoom in Real Time";
  }
}

TEST_F(ViewTest, TimeSeriesPolylineForBothSampleWidths) {
  // y(s) = B - s * 201 / FullScale, 16-bit data also lifted by half the plot.
  struct TCase {
    bool Wide;
    int16_t Sample;
    int Y;
  };
  // 8-bit 128 gives 128 * 201 / 255 = 100 whole rows, so y = 218 - 100 = 118; 16-bit 16384 gives
  // 50 rows plus the lift of 100, so 68. The 8-bit rows must come first, because the loop never
  // undoes Use16Bit.
  const TCase cases[] = {{false, 128, 118}, {false, 64, 168}, {true, 0, 118}, {true, 16384, 68}, {true, -16384, 168}};
  for (const TCase& c : cases) {
    if (c.Wide) Use16Bit(Analyzer);
    Analyzer.Pipeline.SampleBlock.fill(c.Sample);
    auto view = Open<TTimeSeriesPlot>(488, 252);
    EXPECT_EQ(Pixel(*view, L + 10, c.Y), Yellow) << c.Sample;
    EXPECT_EQ(Pixel(*view, L + 10, c.Y - 1), Black) << c.Sample;
    EXPECT_EQ(Pixel(*view, L + 10, c.Y + 1), Black) << c.Sample;
  }
}

TEST_F(ViewTest, TimeSeriesZoomedOutShowsCursorAndSeeks) {
  Analyzer.Settings.OpMode = ModePostProcess;
  Use16Bit(Analyzer);
  LoadDocument(Analyzer, 1000000, 0);
  auto view = Open<TTimeSeriesPlot>(488, 252);
  EXPECT_EQ(Analyzer.Document.Position, 0u) << "opening seeks to the view's saved scroll position";
  Analyzer.Document.PlaceAt(500000);
  ASSERT_NE(view->ZoomButton, nullptr);
  EXPECT_EQ(view->ZoomButton->text(), "Out");
  EXPECT_EQ(view->ZoomButton->geometry(), QRect(444 + 6, T + 100 - 10, 32, 20));
  view->ZoomButton->click();
  ASSERT_TRUE(view->ZoomedOut);
  EXPECT_EQ(view->ZoomButton->text(), "In");
  QApplication::processEvents();
  EXPECT_EQ(view->SamplesPerPixel, 1250);
  EXPECT_EQ(view->PositionX, L + 200);
  EXPECT_EQ(Analyzer.Document.Position, 500000u);
  for (int x : {L + 199, L + 200, L + 201}) EXPECT_EQ(Pixel(*view, x, T + 20), DarkRed);
  EXPECT_EQ(Pixel(*view, L + 198, T + 20), Black);
  EXPECT_EQ(Pixel(*view, L + 100, 118), Yellow) << "silence in the middle";

  // Double-click a quarter in: the cursor and the scroll bar follow, the toolbar is told.
  Shell.PositionUpdates.clear();
  QMouseEvent click(QEvent::MouseButtonDblClick, QPointF(L + 100, 100), QPointF(L + 100, 100), Qt::LeftButton,
                    Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(view.get(), &click);
  EXPECT_EQ(Analyzer.Document.Position, 250000u);
  EXPECT_EQ(view->ScrollBar->value(), 250);
  EXPECT_EQ(view->PositionX, L + 100);
  EXPECT_EQ(Pixel(*view, L + 100, T + 20), DarkRed);
  EXPECT_EQ(Pixel(*view, L + 200, T + 20), Black) << "the old cursor is gone";
  ASSERT_FALSE(Shell.PositionUpdates.empty());
  EXPECT_EQ(Shell.PositionUpdates.back(), 1);

  // Scrolling while stopped seeks, kept even for 16-bit data.
  view->ScrollBar->setValue(333);
  EXPECT_EQ(Analyzer.Document.Position, 333000u);
  view->ScrollBar->setValue(1);
  EXPECT_EQ(Analyzer.Document.Position, 1000u);
  // A double-click beside the plot stays within the document.
  QMouseEvent beside(QEvent::MouseButtonDblClick, QPointF(470, 100), QPointF(470, 100), Qt::LeftButton,
                     Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(view.get(), &beside);
  EXPECT_EQ(Analyzer.Document.Position, 1000000u);
}

TEST_F(ViewTest, TimeSeriesZoomedInFollowsThePosition) {
  Analyzer.Settings.OpMode = ModePostProcess;
  LoadDocument(Analyzer, 110250, 128);
  for (uint32_t i = 55125; i < 55125 + 50; ++i) Analyzer.Document.Data[i] = 254;
  auto view = Open<TTimeSeriesPlot>(488, 252);
  Analyzer.Document.PlaceAt(55125);
  view->FollowPosition();
  QApplication::processEvents();
  EXPECT_EQ(view->ScrollBar->value(), 500);
  EXPECT_EQ(QString::asprintf("%3.3f", view->AxisStart), "5.000");
  EXPECT_NEAR(view->AxisEnd - view->AxisStart, 400.0 / 11025, 1e-5);
  // One column per sample from the position: the loud samples fill the first 50 columns.
  EXPECT_EQ(Pixel(*view, L + 10, T), Yellow);
  EXPECT_EQ(Pixel(*view, L + 60, 118), Yellow);
  // While running, scrolling only follows: the position stays.
  Analyzer.Run.RunState = StateRunning;
  view->ScrollBar->setValue(100);
  EXPECT_EQ(Analyzer.Document.Position, 55125u);
}

TEST_F(ViewTest, TimeSeriesReadoutValues) {
  auto view = Open<TTimeSeriesPlot>(488, 252);
  // 3 pixels at 2 pixels per sample are 1.5 samples, which rounds up to sample 2.
  EXPECT_NEAR(view->XValueAt(QPoint(L + 3, 100)), 2 * 1000.0 / 11025, 1e-4) << "snaps to the nearer sample";
  EXPECT_NEAR(view->YValueAt(QPoint(L, T)), 127, 1e-3);
  EXPECT_NEAR(view->YValueAt(QPoint(L, B)), -128, 1e-3);
  EXPECT_NEAR(view->YValueAt(QPoint(L, T + 100)), 0, 1);
  // The view stays open and is not refreshed: the readout has to follow the format in force when
  // it is asked.
  Use16Bit(Analyzer);
  EXPECT_NEAR(view->YValueAt(QPoint(L, T)), 32767, 1e-3);
  EXPECT_NEAR(view->YValueAt(QPoint(L, T + 100)), 0, 1);
}
