// SPDX-License-Identifier: GPL-3.0-or-later
#include "view_fixture.h"
#include "views/scale_reference.h"
#include "views/spectrogram_view.h"
#include "views/surface_view.h"

namespace {

// 288 x 252 client: plot (44, 18, 244, 218); 512 points: 4 picture columns per bin.
constexpr int L = 44, B = 218;

// The mask drops the top byte, so a pixel compares equal to a plain 0xRRGGBB constant.
QRgb PicturePixel(THistoryPlot& view, int x, int y) { return view.Image.Row(y)[x] & 0xFFFFFF; }

}  // namespace

TEST_F(ViewTest, SpectrogramRowsTakeTheEightLevelColours) {
  Analyzer.Settings.AutoScale = 1;
  Analyzer.Pipeline.PeakValue = 8000;
  for (int i = 0; i <= 8; ++i) Analyzer.Pipeline.AvgSpectrum[i] = i * 1000;  // linear level i, 8 clamped to white
  auto view = Open<TSpectrogramPlot>(288, 252);
  view->AddSpectrum();
  view->RedrawPlot(1);
  const QRgb expected[9] = {0x000080, 0x800000, 0x800080, 0x008000, 0x008080, 0x808000, 0xFFFF00, 0xFFFFFF, 0xFFFFFF};
  for (int i = 0; i <= 8; ++i) {
    // Bin i covers columns 4i to 4i + 3, and the first and last of them are checked.
    EXPECT_EQ(Pixel(*view, L + i * 4, B - 1), expected[i]) << i;
    EXPECT_EQ(Pixel(*view, L + i * 4 + 3, B - 1), expected[i]) << i;
  }
  EXPECT_EQ(Pixel(*view, L, B - 2), Black) << "one line so far";

  // Each new line enters at the bottom and pushes the older ones up a row.
  Analyzer.Pipeline.AvgSpectrum.fill(0);
  view->AddSpectrum();
  view->AddSpectrum();
  view->RedrawPlot(1);
  // Bin 7 was white in the first line, and two silent lines have since pushed it from B - 1 to B -
  // 3. Silence is dark blue, not black, so it can be told from rows not yet filled.
  EXPECT_EQ(Pixel(*view, L + 7 * 4, B - 3), 0xFFFFFFu);
  EXPECT_EQ(Pixel(*view, L + 7 * 4, B - 2), 0x000080u);
  EXPECT_EQ(Pixel(*view, L + 7 * 4, B - 1), 0x000080u);

  // A change of settings starts a new, black picture.
  view->Refresh();
  EXPECT_EQ(view->LineCount, 0);
  EXPECT_EQ(Pixel(*view, L + 7 * 4, B - 3), Black);
}

TEST_F(ViewTest, HistoryFrequencyLabelsBeyondSixteenBits) {
  Analyzer.Settings.FFTSize = 128;  // 64 bins, all shown: 0 to half the rate
  Analyzer.Settings.SamplingRate = 96000;
  auto spectrogram = Open<TSpectrogramPlot>(700, 252);
  auto surface = Open<TSurfacePlot>(700, 252);
  for (THistoryPlot* view : {static_cast<THistoryPlot*>(spectrogram.get()), static_cast<THistoryPlot*>(surface.get())}) {
    EXPECT_EQ(view->Layout.LastIndex, 64);
    EXPECT_EQ(view->LastFreq, 48000);
  }
}

TEST_F(ViewTest, SpectrogramAndSurfaceLevelRules) {
  struct TCase {
    const char* Name;
    int16_t ScaleType, Bits, RangeDB;
    uint32_t Peak, Value;
    int Level, Height;
  };
  const TCase cases[] = {
      {"dB: the peak", ScaleLogarithmic, 8, 48, 10000, 10000, 7, 60},
      {"dB: 6 dB under", ScaleLogarithmic, 8, 48, 10000, 5012, 7, 52},
      {"dB: 24 dB under", ScaleLogarithmic, 8, 48, 10000, 631, 4, 30},
      {"dB: 47 dB under", ScaleLogarithmic, 8, 48, 10000, 45, 0, 1},
      {"dB: silence", ScaleLogarithmic, 8, 48, 10000, 0, 0, 1},
      {"dB: 16-bit peak of 36 dB is all dark", ScaleLogarithmic, 16, 60, 63, 63, 0, 1},
      {"linear: half the peak", ScaleLinear, 8, 48, 1000, 500, 4, 30},
      {"linear: the peak", ScaleLinear, 8, 48, 1000, 1000, 7, 60},
      {"linear: 16-bit far above the peak does not wrap", ScaleLinear, 16, 96, 1, 90000000, 7, 60},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    Analyzer.Settings.ScaleType = c.ScaleType;
    Analyzer.Settings.AutoScale = 1;
    if (c.Bits == 16) Use16Bit(Analyzer);
    Analyzer.Settings.PlotRangeDB = c.RangeDB;
    Analyzer.Pipeline.PeakValue = c.Peak;
    const TScaleReference ref = ComputeScaleReference(Analyzer.ReadModel);
    EXPECT_EQ(TSpectrogramPlot::Level(c.Value, ref), c.Level);
    EXPECT_EQ(TSurfacePlot::TraceHeight(c.Value, ref), c.Height);
  }
}

TEST_F(ViewTest, HistoryTimeAxisLeavesPausesOut) {
  auto gram = Open<TSpectrogramPlot>(288, 252);
  auto surface = Open<TSurfacePlot>(288, 252);
  Analyzer.Run.StartTime = 1000;
  Now = 1000;
  gram->AddSpectrum();
  surface->AddSpectrum();
  Now = 1005;
  gram->AddSpectrum();
  surface->AddSpectrum();
  // Stopped at 1010, started again at 1030: 20 s of pause in both views.
  Analyzer.Run.StopTime = 1010;
  Analyzer.Run.StartTime = 1030;
  Now = 1031;
  gram->AddSpectrum();
  surface->AddSpectrum();
  for (THistoryPlot* view : {static_cast<THistoryPlot*>(gram.get()), static_cast<THistoryPlot*>(surface.get())}) {
    EXPECT_EQ(view->LastLineTime - view->FirstLineTime, 11);
    EXPECT_FLOAT_EQ(view->YValueAt(QPoint(L, B)), 11.0f) << "the bottom label";
    EXPECT_FLOAT_EQ(view->YValueAt(QPoint(L, B - view->RowsPerLine)), 11.0f * 2 / 3);
    EXPECT_FLOAT_EQ(view->YValueAt(QPoint(L, B - 4 * view->RowsPerLine)), 0.0f) << "above the history";
  }
  // With a document the time is the hop count.
  Analyzer.Document.DocLoaded = 1;
  ASSERT_EQ(Analyzer.Settings.HopSamples(), 512);
  EXPECT_NEAR(gram->YValueAt(QPoint(L, B)), 512.0 * 3 / 11025, 1e-6);
  char text[10];
  EXPECT_STREQ(gram->FormatValue(text, gram->YValueAt(QPoint(L, B)), gram->Layout.YFormat), "0.139");
}

TEST_F(ViewTest, SurfaceTracesMoveUpAndRightAndHideWhatIsBehind) {
  Analyzer.Settings.AutoScale = 1;
  Analyzer.Pipeline.PeakValue = 1000;
  Analyzer.Pipeline.AvgSpectrum.fill(0);
  auto view = Open<TSurfacePlot>(288, 252);
  const int h = view->ImageHeight;
  const int w = view->ImageWidth;
  view->AddSpectrum();  // flat: one row high, cyan outline at h - 1
  EXPECT_EQ(PicturePixel(*view, 100, h - 1), Cyan);
  // A tall block of bins 40..60 in front of it.
  for (int i = 40; i <= 60; ++i) Analyzer.Pipeline.AvgSpectrum[i] = 1000;
  view->AddSpectrum();
  // A copy is needed because the next AddSpectrum shifts the picture, and the two states are
  // compared pixel by pixel.
  QImage before(w, h, QImage::Format_RGB32);
  for (int y = 0; y < h; ++y) std::copy_n(view->Image.Row(y), w, reinterpret_cast<QRgb*>(before.scanLine(y)));
  // The old flat trace moved to row h - 4, one column right, hidden behind the block.
  EXPECT_EQ(PicturePixel(*view, 101, h - 4), Cyan);
  EXPECT_EQ(PicturePixel(*view, 50 * 4 + 1, h - 4), Black) << "covered by the new trace";
  // A bin at the peak is 60 rows high, so its outline is in row h - 60 and everything below it
  // down to h - 1 hides older traces.
  EXPECT_EQ(PicturePixel(*view, 50 * 4, h - 60), Cyan) << "the top of the new trace";

  // One more flat trace: everything above it moved exactly 3 up and 1 right.
  Analyzer.Pipeline.AvgSpectrum.fill(0);
  view->AddSpectrum();
  int differences = 0;
  // Each pixel is compared with the one 3 rows lower and 1 column left in the copy. The copy's
  // last column has moved out of the picture, hence x + 1 < w. Counting gives one failure instead
  // of thousands.
  for (int y = 0; y + 3 < h - 3; ++y)
    for (int x = 0; x + 1 < w; ++x)
      differences += PicturePixel(*view, x + 1, y) != (before.pixel(x, y + 3) & 0xFFFFFF);
  EXPECT_EQ(differences, 0);
  EXPECT_EQ(PicturePixel(*view, 45 * 4 + 1, h - 63), Cyan);

  // The plot shows the newest rows of the picture.
  view->RedrawPlot(1);
  EXPECT_EQ(Pixel(*view, L + 100, B - 1), Cyan);
  EXPECT_EQ(Pixel(*view, L + 45 * 4 + 1, B - 63), Cyan);
}

TEST_F(ViewTest, SurfaceMarkerDotsAndReadout) {
  Analyzer.Settings.AutoScale = 1;
  Analyzer.Pipeline.PeakValue = 1000;
  Analyzer.Pipeline.AvgSpectrum.fill(500);
  Analyzer.Settings.MarkerEnable[0] = 1;
  MarkAtBin(Analyzer, 0, 20);
  auto view = Open<TSurfacePlot>(288, 252);
  view->AddSpectrum();
  const int h = view->ImageHeight;
  EXPECT_EQ(PicturePixel(*view, 20 * 4 - 2, h - 30), 0xFF0000u);
  EXPECT_EQ(PicturePixel(*view, 20 * 4 - 3, h - 29), 0xFF0000u);
  // 3 up and 1 right reads the same frequency: the oblique axis.
  const QPoint p(L + 40, B - 10);
  EXPECT_FLOAT_EQ(view->XValueAt(p), view->XValueAt(p + QPoint(1, -3)));
  EXPECT_FLOAT_EQ(view->XValueAt(QPoint(L, B - 30)), 0.0f) << "left of the first bin reads 0";
}

TEST_F(ViewTest, SpectrogramMarkerTicksAndLegend) {
  Analyzer.Settings.MarkerEnable[1] = 1;
  MarkAtBin(Analyzer, 1, 10);
  auto view = Open<TSpectrogramPlot>(400, 252);  // plot 312 wide: legend right of it
  const int x = L + 10 * 4 + 2;
  EXPECT_EQ(Pixel(*view, x, B + 18), DarkRed);
  EXPECT_EQ(Pixel(*view, x, B + 21), DarkRed);
  EXPECT_EQ(Pixel(*view, x, B + 22), Gray) << "the tick ends before its end point";
  const int band = (B - 18) / 8;
  const int x0 = view->Layout.PlotRect.R + 4;
  for (int i = 0; i < 8; ++i) EXPECT_EQ(Pixel(*view, x0 + 4, B - i * band - band / 2), view->LevelColors[i].rgb() & 0xFFFFFF);
}

// A view wholly covered by other windows keeps its lines but draws nothing
// on its screen until it is uncovered; then it shows what a view that was
// never covered shows.
TEST_F(ViewTest, ACoveredViewDrawsOnlyOnceUncovered) {
  Analyzer.Settings.AutoScale = 1;
  Analyzer.Pipeline.PeakValue = 1000;
  Analyzer.Pipeline.AvgSpectrum.fill(0);
  auto open = Open<TSurfacePlot>(288, 252);
  QWidget desk;
  desk.resize(320, 280);
  auto* view = new TSurfacePlot(Context, &desk);
  view->setGeometry(0, 0, 288, 252);
  auto* cover = new QWidget(&desk);
  cover->setAutoFillBackground(true);
  cover->setGeometry(0, 0, 320, 280);
  desk.show();
  view->Refresh();
  QApplication::processEvents();
  ASSERT_TRUE(view->visibleRegion().isEmpty()) << "the cover hides the view";
  const QImage before = view->ScreenImage().copy();
  for (int i = 40; i <= 60; ++i) Analyzer.Pipeline.AvgSpectrum[i] = 1000;
  for (TSurfacePlot* v : {open.get(), view}) {
    v->AddSpectrum();
    v->RedrawPlot(1);
  }
  QApplication::processEvents();
  EXPECT_EQ(view->ScreenImage(), before) << "nothing drawn while covered";
  EXPECT_EQ(PicturePixel(*view, 50 * 4, view->ImageHeight - 60), Cyan) << "the line is kept";
  ASSERT_NE(open->ScreenImage(), before);
  cover->hide();
  QApplication::processEvents();
  EXPECT_EQ(view->ScreenImage(), open->ScreenImage()) << "uncovered, the view shows the newest line";
}

// The history views draw the block they are handed, not whatever the
// analyzer's buffer holds by the time they look.
TEST_F(ViewTest, HistoryViewsDrawTheFrameTheyAreGiven) {
  Analyzer.Settings.AutoScale = 1;
  Analyzer.Pipeline.PeakValue = 1000;
  Analyzer.Pipeline.AvgSpectrum.fill(0);
  auto surface = Open<TSurfacePlot>(288, 252);
  auto gram = Open<TSpectrogramPlot>(288, 252);
  std::vector<uint32_t> block(MaxFFTSize, 0);
  for (int i = 40; i <= 60; ++i) block[i] = 1000;
  TSpectrumFrame frame = Analyzer.Pipeline.Frame();
  frame.AvgSpectrum = block.data();
  frame.PeakValue = 1000;
  surface->AddFrame(frame);
  gram->AddFrame(frame);
  EXPECT_EQ(PicturePixel(*surface, 50 * 4, surface->ImageHeight - 60), Cyan) << "the frame's tall bins";
  EXPECT_EQ(PicturePixel(*surface, 100 * 4, surface->ImageHeight - 1), Cyan) << "the frame's floor";
  const QRgb* row = gram->Image.Row(gram->ImageHeight - 1);
  EXPECT_EQ(row[50 * 4], TSpectrogramPlot::LevelRgb(7));
  EXPECT_EQ(row[100 * 4], TSpectrogramPlot::LevelRgb(0));
  std::string csv;
  ASSERT_TRUE(gram->DataCsv(csv));
  EXPECT_NE(csv.find(",1000,"), std::string::npos) << "the kept line is the frame's";
}
