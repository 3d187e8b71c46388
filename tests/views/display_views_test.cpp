// SPDX-License-Identifier: GPL-3.0-or-later
// The frequency views with the display options: off they draw as without
// them; on, the fitted and logarithmic axis, band zoom, peak hold, marker
// levels, the bar readout and the continuous colour map.

#include "view_fixture.h"

#include <QWheelEvent>
#include "views/colour_map.h"
#include "settings/display_options.h"
#include "views/plot_scroll_bar.h"
#include "views/scale_reference.h"
#include "views/spectrogram_view.h"
#include "views/spectrum_view.h"
#include "views/surface_view.h"

namespace {

// 288 x 252 client: plot (44, 18, 244, 218); fitted, the plot keeps all 200 columns.
constexpr int L = 44, T = 18, B = 218;
// Without the alpha byte, like the other colours that pixels are compared with here.
constexpr QRgb HeldYellow = 0xFFFF00;

// Views opened here read Options through the context, so a test may change an option while a view
// is open. The view takes it up at the next RedrawPlot, RefreshDisplay or Refresh, depending on
// how much has to be laid out anew.
class DisplayViewTest : public ViewTest {
 protected:
  DisplayViewTest() {
    Context.Display = &Options;
    Analyzer.Settings.AutoScale = 1;
    // Full scale for the pictures: on the linear scale 1000 fills the 200 rows and 500 fills half
    // of them; on the logarithmic one 100 is -20 dB.
    Analyzer.Pipeline.PeakValue = 1000;
  }

  static void ShiftMouse(QWidget& view, QEvent::Type type, QPoint p) {
    // Qt reports the buttons held after the event, so a release carries none while a press and a
    // move carry the left one.
    const Qt::MouseButtons held = type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::MouseButtons(Qt::LeftButton);
    QMouseEvent event(type, QPointF(p), view.mapToGlobal(QPointF(p)), Qt::LeftButton, held, Qt::ShiftModifier);
    QApplication::sendEvent(&view, &event);
  }

  template <class Match>
  static int CountPixelsWhere(const TPlotBase& view, QRect area, Match match) {
    int count = 0;
    // QRect's bottom and right are the last row and column inside it, hence the inclusive bounds.
    for (int y = area.top(); y <= area.bottom(); ++y)
      for (int x = area.left(); x <= area.right(); ++x) count += match(Pixel(view, x, y));
    return count;
  }
  static int CountPixels(const TPlotBase& view, QRect area, QRgb colour) {
    return CountPixelsWhere(view, area, [colour](QRgb p) { return p == colour; });
  }
  // Pixels of the marker labels' light red, blended into black at the glyphs' edges.
  static int CountLabelPixels(const TPlotBase& view, QRect area) {
    // Asking for some green leaves out pure reds, and asking for clearly more red than green
    // leaves out white, grey and yellow.
    return CountPixelsWhere(view, area, [](QRgb p) { return qRed(p) >= 0x80 && qRed(p) > qGreen(p) + 0x30 && qGreen(p) > 0; });
  }

  // The picture a view of this kind shows after three blocks of the current spectrum.
  template <class View>
  QImage Picture() {
    // A new view each time, so no lines or held peaks from an earlier picture get in. The copy
    // outlives the view, which goes at the end of the call.
    auto view = Open<View>(288, 252);
    for (int i = 0; i < 3; ++i) view->AddSpectrum();
    view->RedrawPlot(1);
    return view->ScreenImage().copy();
  }

  // The context holds a pointer to this object, so assigning a whole new TDisplayOptions to it
  // also reaches the open views.
  TDisplayOptions Options;
};

TEST_F(DisplayViewTest, OptionsOffDrawExactlyAsWithoutThem) {
  Analyzer.Settings.FFTSize = 512;
  Analyzer.Settings.MarkerEnable[0] = 1;
  MarkAtBin(Analyzer, 0, 12);
  // Uneven heights over all 256 bins, so that a shift by one bin or a changed height would show in
  // the picture.
  for (int i = 0; i < 256; ++i) Analyzer.Pipeline.AvgSpectrum[i] = (i * 37) % 1000;
  for (int16_t scale : {ScaleLinear, ScaleLogarithmic}) {
    Analyzer.Settings.ScaleType = scale;
    // No options at all against options at their defaults: both have to give the same picture,
    // pixel for pixel, with a marker set as well.
    Context.Display = nullptr;
    const QImage plain[3] = {Picture<TSpectrumPlot>(), Picture<TSpectrogramPlot>(), Picture<TSurfacePlot>()};
    Context.Display = &Options;
    const QImage off[3] = {Picture<TSpectrumPlot>(), Picture<TSpectrogramPlot>(), Picture<TSurfacePlot>()};
    for (int k = 0; k < 3; ++k) EXPECT_TRUE(plain[k] == off[k]) << "view " << k << " scale " << scale;
  }
}

TEST_F(DisplayViewTest, FittedSpectrumShowsAllBinsEachColumnItsLargest) {
  Analyzer.Settings.FFTSize = 2048;  // 1024 bins into 200 columns
  Options.FitToWindow = 1;
  Analyzer.Pipeline.AvgSpectrum[100] = 500;
  Analyzer.Pipeline.AvgSpectrum[101] = 1000;
  Analyzer.Pipeline.AvgSpectrum[900] = 250;
  auto view = Open<TSpectrumPlot>(288, 252);
  EXPECT_EQ(view->Layout.PlotRect.R - view->Layout.PlotRect.L, 200);
  EXPECT_FALSE(view->ScrollBar->isVisible()) << "nothing to scroll";
  EXPECT_EQ(view->Layout.FirstIndex, 0);
  // One past the last bin shown, as 2048 points give bins 0 to 1023.
  EXPECT_EQ(view->Layout.LastIndex, 1024);
  EXPECT_EQ(view->LastFreq, 5512);
  int first = 0, end = 0;
  view->Layout.FreqAxis.ColumnsOfBin(100, &first, &end);
  // The end is exclusive. With 5.12 bins to a column, bin 100 falls at 19.5 and bin 101 at 19.7,
  // both in column 19.
  ASSERT_EQ(end - first, 1);
  int other = 0;
  view->Layout.FreqAxis.ColumnsOfBin(101, &other, &end);
  ASSERT_EQ(other, first) << "both bins share a column";
  // Bin 100 alone would reach only half the height, so green in the top row proves that the column
  // took the larger value and not the first or the mean.
  EXPECT_EQ(Pixel(*view, L + first, T), Green) << "the larger bin fills the plot";
  EXPECT_EQ(Pixel(*view, L + first - 1, B - 1), Black);
  EXPECT_EQ(Pixel(*view, L + first + 1, B - 1), Black);
  view->Layout.FreqAxis.ColumnsOfBin(900, &first, &end);
  // A value of 250 is a quarter of full scale, 50 rows: 40 rows up is inside the bar and 60 rows
  // up is above it.
  EXPECT_EQ(Pixel(*view, L + first, B - 40), Green) << "a bin beyond the old window width shows too";
  EXPECT_EQ(Pixel(*view, L + first, B - 60), Black);
}

TEST_F(DisplayViewTest, LogarithmicSpectrumLeavesOutZeroHertzAndTicksTheDecades) {
  Analyzer.Settings.FFTSize = 512;
  Analyzer.Settings.SamplingRate = 44100;
  Options.LogFrequency = 1;
  Analyzer.Pipeline.AvgSpectrum[0] = 1000;  // DC: no place on a logarithmic axis
  auto view = Open<TSpectrumPlot>(288, 252);
  EXPECT_EQ(view->Layout.FirstIndex, 1);
  // Bin 1 lies at 44100 / 512 = 86.1 Hz, the lowest frequency the axis can start from.
  EXPECT_EQ(view->FirstFreq, 86);
  EXPECT_EQ(CountPixels(*view, QRect(L, T, 200, B - T), Green), 0);
  for (double hz : {100.0, 1000.0, 10000.0}) {
    const int x = L + static_cast<int>(std::lround(view->Layout.FreqAxis.ColumnOf(hz)));
    EXPECT_EQ(Pixel(*view, x, B + 1), Black) << hz << " Hz tick";
  }
  // A tone's bar stands where its frequency lies on the axis.
  Analyzer.Pipeline.AvgSpectrum[0] = 0;
  // Integer division: 1000 Hz falls at 11.6 bins, so this is bin 11 at about 947 Hz.
  const int bin = 1000 * 512 / 44100;
  Analyzer.Pipeline.AvgSpectrum[bin] = 1000;
  view->RedrawPlot(1);
  int first = 0, end = 0;
  view->Layout.FreqAxis.ColumnsOfBin(bin, &first, &end);
  ASSERT_LT(first, end);
  EXPECT_EQ(Pixel(*view, L + first, B - 1), Green);
  // A bin covers a stretch of the axis, so its first column may lie beside its own frequency, but
  // by no more than one bin's width of 86.1 Hz.
  EXPECT_NEAR(view->Layout.FreqAxis.FrequencyAt(first), bin * 44100.0 / 512, 44100.0 / 512);
}

TEST_F(DisplayViewTest, DraggingABandZoomsIntoIt) {
  Analyzer.Settings.FFTSize = 512;  // one bar every 4 columns, 21.53 Hz per bin
  auto view = Open<TSpectrumPlot>(288, 252);
  // A click without a drag zooms nothing.
  ShiftMouse(*view, QEvent::MouseButtonPress, QPoint(L + 40, 100));
  // Press and release at the same point are not taken for an empty band.
  ShiftMouse(*view, QEvent::MouseButtonRelease, QPoint(L + 40, 100));
  EXPECT_TRUE(Options.Band().Whole());
  EXPECT_TRUE(view->ScrollBar->isVisible());

  ShiftMouse(*view, QEvent::MouseButtonPress, QPoint(L + 40, 100));
  ShiftMouse(*view, QEvent::MouseMove, QPoint(L + 60, 100));
  EXPECT_EQ(Pixel(*view, L + 60, 60), 0xFFFFFFu) << "the band's edge shows while dragging";
  ShiftMouse(*view, QEvent::MouseMove, QPoint(L + 80, 100));
  EXPECT_EQ(Pixel(*view, L + 60, 60), Black) << "and leaves the old place";
  ShiftMouse(*view, QEvent::MouseButtonRelease, QPoint(L + 80, 100));
  const double binHz = 11025.0 / 512;
  // Column 40 at four columns a bar is the left edge of bin 10: 10 x 21.53 Hz, rounded to 215 Hz.
  EXPECT_EQ(Options.BandLowHz, std::lround(10 * binHz));
  // The column under the pointer belongs to the band, so its far edge counts: column 81 is 20.25
  // bins, which rounds to 436 Hz.
  EXPECT_EQ(Options.BandHighHz, std::lround(81 / 4.0 * binHz));
  EXPECT_FALSE(view->ScrollBar->isVisible());
  EXPECT_EQ(view->FirstFreq, Options.BandLowHz);
  EXPECT_EQ(view->LastFreq, Options.BandHighHz);
  // The narrowest band is four bins.
  for (int i = 0; i < 6; ++i) {
    // Each drag spans a few columns of 200, about 3 Hz of the 221 Hz band, so the first one
    // already asks for less than is allowed. The later ones show that the band stays at its least
    // width.
    ShiftMouse(*view, QEvent::MouseButtonPress, QPoint(L + 100, 100));
    ShiftMouse(*view, QEvent::MouseMove, QPoint(L + 102, 100));
    ShiftMouse(*view, QEvent::MouseButtonRelease, QPoint(L + 102, 100));
  }
  // Four bins are 86.1 Hz. The ends are whole hertz, so the width may be off by their rounding.
  EXPECT_NEAR(Options.BandHighHz - Options.BandLowHz, 4 * binHz, 2.0);
  EXPECT_EQ(CountPixels(*view, QRect(L, T, 200, B - T), 0xFFFFFF), 0) << "no band edge left behind";
}

TEST_F(DisplayViewTest, TheWheelZoomsAboutThePointerAndShiftWheelMovesTheBand) {
  Analyzer.Settings.FFTSize = 2048;  // 1024 bins of 5.38 Hz: 0 .. 5512 Hz
  Options.FitToWindow = 1;
  auto view = Open<TSpectrumPlot>(288, 252);
  auto wheel = [&](int x, QPoint turn, Qt::KeyboardModifiers modifiers) {
    // The turn is passed as the angle, where 120 is one notch of a wheel; the pixel distance stays
    // empty.
    QWheelEvent event(QPointF(x, 100), view->mapToGlobal(QPointF(x, 100)), QPoint(), turn, Qt::NoButton, modifiers,
                      Qt::NoScrollPhase, false);
    QApplication::sendEvent(view.get(), &event);
  };
  const double under = view->Layout.FreqAxis.FrequencyAt(50);
  wheel(L + 50, QPoint(0, 120), Qt::NoModifier);
  EXPECT_NEAR(view->Layout.FreqAxis.FrequencyAt(50), under, 2.0) << "the frequency under the pointer stays";
  // One notch halves the width. About column 50, a quarter of the way along, 0 .. 5512 Hz becomes
  // roughly 689 .. 3445 Hz.
  EXPECT_NEAR(view->Layout.FreqAxis.HighHz() - view->Layout.FreqAxis.LowHz(), 5512.5 / 2, 2.0);
  const double width = view->Layout.FreqAxis.HighHz() - view->Layout.FreqAxis.LowHz();
  // Both ways of turning move the band up by an eighth of its width, about 345 Hz, and leave the
  // width as it is.
  for (QPoint turn : {QPoint(0, -120), QPoint(-120, 0)}) {  // Shift+wheel down, or a sideways wheel
    const double low = view->Layout.FreqAxis.LowHz();
    wheel(L + 50, turn, turn.x() ? Qt::NoModifier : Qt::ShiftModifier);
    EXPECT_NEAR(view->Layout.FreqAxis.LowHz(), low + width / 8, 1.0);
    EXPECT_NEAR(view->Layout.FreqAxis.HighHz() - view->Layout.FreqAxis.LowHz(), width, 1.0);
  }
  // Four of these moves already reach the top from where the band stands; the others would push it
  // past the end or squeeze it if the limit did not hold.
  for (int i = 0; i < 20; ++i) wheel(L + 50, QPoint(0, -120), Qt::ShiftModifier);
  EXPECT_NEAR(view->Layout.FreqAxis.HighHz(), 5512.5, 0.5) << "stops at the top";
  EXPECT_NEAR(view->Layout.FreqAxis.HighHz() - view->Layout.FreqAxis.LowHz(), width, 1.0) << "with its width";
  // One notch out doubles the band back to the full width. Going on must leave it whole and not
  // try to widen it beyond the axis.
  for (int i = 0; i < 6; ++i) wheel(L + 50, QPoint(0, -120), Qt::NoModifier);
  EXPECT_TRUE(Options.Band().Whole());
}

TEST_F(DisplayViewTest, PeakHoldKeepsTheHighestBarUntilReset) {
  Analyzer.Settings.FFTSize = 512;
  Options.PeakHold = 1;
  // Bar 10 at four columns a bar.
  const int x = L + 10 * 4;
  Analyzer.Pipeline.AvgSpectrum[10] = 1000;
  auto view = Open<TSpectrumPlot>(288, 252);
  view->RedrawPlot(1);
  Analyzer.Pipeline.AvgSpectrum[10] = 500;  // 100 rows
  view->RedrawPlot(1);
  EXPECT_EQ(Pixel(*view, x, T), HeldYellow) << "the held peak at the top";
  EXPECT_EQ(Pixel(*view, x + 1, T), HeldYellow);
  // The held peak is a mark one row high, not a bar: below it the plot is empty down to the
  // present bar.
  EXPECT_EQ(Pixel(*view, x, T + 1), Black);
  EXPECT_EQ(Pixel(*view, x, B - 1), Green);
  EXPECT_EQ(Pixel(*view, x, B - 99), Green);
  // Changing how the views draw keeps what is held.
  view->RefreshDisplay();
  EXPECT_EQ(Pixel(*view, x, T), HeldYellow);

  // A reset by hand and the start of a run have to forget the peak alike. Each round first holds a
  // full peak again, so the second has something to forget.
  for (auto reset : {&TPlotBase::ResetPeakHold, &TPlotBase::RunStarted}) {
    Analyzer.Pipeline.AvgSpectrum[10] = 1000;
    view->RedrawPlot(1);
    // Lowered before the reset, so that the next redraw finds only 500 to hold and the full peak
    // cannot come back.
    Analyzer.Pipeline.AvgSpectrum[10] = 500;
    (view.get()->*reset)();
    view->RedrawPlot(1);
    EXPECT_EQ(Pixel(*view, x, T), Black);
    // The mark now lies on the bar's own top, so this row, green before, is yellow.
    EXPECT_EQ(Pixel(*view, x, B - 99), HeldYellow);
  }
  // Switching the option off needs only a redraw, as the layout of the bars does not change.
  Options.PeakHold = 0;
  view->RedrawPlot(1);
  EXPECT_EQ(CountPixels(*view, QRect(L, T, 200, B - T), HeldYellow), 0);
}

TEST_F(DisplayViewTest, MarkersShowTheirLevelBesideTheBar) {
  Analyzer.Settings.FFTSize = 512;
  Analyzer.Settings.MarkerEnable[0] = 1;
  MarkAtBin(Analyzer, 0, 20);
  Analyzer.Pipeline.AvgSpectrum[20] = 100;
  const struct {
    int16_t Scale;
    // The same value read on both scales: 100 of 1000 is 0.1, and 20 log10(0.1) is -20 dB.
    const char* Text;
  } cases[] = {{ScaleLogarithmic, "-20.0 dB"}, {ScaleLinear, "0.100"}};
  for (const auto& c : cases) {
    Analyzer.Settings.ScaleType = c.Scale;
    Options.MarkerLevels = 0;
    auto view = Open<TSpectrumPlot>(288, 252);
    // From two columns right of the bar's start, so the marked bar's left edge stays out of the
    // count.
    const QRect beside(L + 20 * 4 + 2, T, 70, B - T);
    EXPECT_EQ(CountLabelPixels(*view, beside), 0);
    EXPECT_EQ(view->MarkerLevelText(100), c.Text);
    Options.MarkerLevels = 1;
    view->RefreshDisplay();
    // More than a few stray pixels, so a text was drawn there.
    EXPECT_GT(CountLabelPixels(*view, beside), 20) << c.Text;
    // The label stands beside the bar and does not cover its foot.
    EXPECT_EQ(Pixel(*view, L + 20 * 4, B - 1), DarkRed);
  }
  // Near the right edge the label goes to the bar's left.
  MarkAtBin(Analyzer, 0, 48);
  // Bar 48 starts at column 192 of 200, which leaves 8 columns to its right, too few for a text.
  // MarkerLevels is still on from the last case.
  Analyzer.Pipeline.AvgSpectrum[48] = 100;
  auto view = Open<TSpectrumPlot>(288, 252);
  EXPECT_GT(CountLabelPixels(*view, QRect(L + 48 * 4 - 70, T, 68, B - T)), 20);
}

TEST_F(DisplayViewTest, BarReadoutGivesTheBarUnderThePointer) {
  Analyzer.Settings.FFTSize = 512;
  Analyzer.Settings.ScaleType = ScaleLogarithmic;
  Analyzer.Pipeline.AvgSpectrum[10] = 100;
  Options.BarReadout = 1;
  auto view = Open<TSpectrumPlot>(288, 252);
  for (int column : {40, 41, 42, 43}) {  // bar 10 and the gap after it
    // Row 30 is 12 rows below the top, which on an axis of 48 dB over 200 rows would read about -3
    // dB. Getting -20 dB shows that the value comes from the bar and not from the pointer's
    // height.
    const QPoint p(L + column, 30);
    EXPECT_FLOAT_EQ(view->XValueAt(p), view->BinFrequency(10)) << column;
    EXPECT_NEAR(view->YValueAt(p), -20.0f, 1e-3) << column;
  }
  // Column 44 begins bar 11. Its value of zero has no logarithm, so the reading stops at the axis
  // bottom.
  EXPECT_FLOAT_EQ(view->YValueAt(QPoint(L + 44, 30)), -48.0f) << "an empty bin reads the axis bottom";
  Options.BarReadout = 0;
  EXPECT_NEAR(view->YValueAt(QPoint(L + 40, T)), 0.0f, 1e-3) << "the pointer's height again";

  // Fitted, the column's largest bin and its frequency.
  Options.BarReadout = 1;
  Options.FitToWindow = 1;
  Analyzer.Settings.FFTSize = 2048;
  Analyzer.Pipeline.AvgSpectrum.fill(0);
  Analyzer.Pipeline.AvgSpectrum[301] = 1000;
  // A new transform size and a fitted axis change which bins lie in a column, so the layout has to
  // be made again before positions are asked for.
  view->RefreshDisplay();
  int first = 0, end = 0;
  view->Layout.FreqAxis.ColumnsOfBin(301, &first, &end);
  // About five bins share this column. The readout names the frequency of the one that set the
  // bar, not that of the column.
  EXPECT_FLOAT_EQ(view->XValueAt(QPoint(L + first, 30)), view->BinFrequency(301));
  EXPECT_NEAR(view->YValueAt(QPoint(L + first, 30)), 0.0f, 1e-3);
}

TEST_F(DisplayViewTest, FittedSpectrogramInTheContinuousColours) {
  Analyzer.Settings.FFTSize = 2048;
  Options.FitToWindow = 1;
  Options.ColourMap = 1;
  Analyzer.Pipeline.AvgSpectrum[500] = 1000;
  Analyzer.Pipeline.AvgSpectrum[800] = 500;
  auto view = Open<TSpectrogramPlot>(288, 252);
  // Fitted, the picture has one column for each plot column instead of one for each bin.
  EXPECT_EQ(view->ImageWidth, 200);
  view->AddSpectrum();
  view->RedrawPlot(1);
  const auto& colours = PerceptualColourTable();
  int first = 0, end = 0;
  view->Layout.FreqAxis.ColumnsOfBin(500, &first, &end);
  // The newest line is the bottom row. Full scale takes the last of the 256 colours, half scale
  // entry 128 and an empty column entry 0.
  EXPECT_EQ(Pixel(*view, L + first, B - 1), colours[255] & 0xFFFFFF);
  view->Layout.FreqAxis.ColumnsOfBin(800, &first, &end);
  EXPECT_EQ(Pixel(*view, L + first, B - 1), colours[128] & 0xFFFFFF);
  EXPECT_EQ(Pixel(*view, L + 2, B - 1), colours[0] & 0xFFFFFF);
  // The legend is the map from bottom to top.
  const int x0 = view->Layout.PlotRect.R + 4, height = 8 * ((B - T) / 8);
  // A row takes the colour at its middle: the lowest of 200 rows stands for 0.0025 and the highest
  // for 0.9975.
  EXPECT_EQ(Pixel(*view, x0 + 3, B - 1), PerceptualColour(0.5 / height) & 0xFFFFFF);
  EXPECT_EQ(Pixel(*view, x0 + 3, B - height), PerceptualColour((height - 0.5) / height) & 0xFFFFFF);

  // Another width or band draws the lines again in the new layout.
  view->resize(388, 252);
  // Lets the resize reach the view before its new layout is read.
  QApplication::processEvents();
  EXPECT_EQ(view->ImageWidth, 300);
  // The line is still there although its 200-column picture no longer fits: it is drawn again from
  // what was kept of the spectrum.
  EXPECT_EQ(view->LineCount, 1);
  view->Layout.FreqAxis.ColumnsOfBin(500, &first, &end);
  EXPECT_EQ(Pixel(*view, L + first, B - 1), colours[255] & 0xFFFFFF);
  Options.BandLowHz = 2000;
  Options.BandHighHz = 3000;  // bin 500 is 2692 Hz
  view->RefreshDisplay();
  view->Layout.FreqAxis.ColumnsOfBin(500, &first, &end);
  ASSERT_LT(first, end);
  // 1000 Hz over 300 columns gives a bin of 5.38 Hz about 1.6 columns, so it touches at least two.
  EXPECT_GT(end - first, 1) << "zoomed in, a bin spans columns";
  EXPECT_EQ(Pixel(*view, L + first, B - 1), colours[255] & 0xFFFFFF);
  EXPECT_EQ(Pixel(*view, L + first, B - 2), Black) << "still one line";
  // Back to one column per bin (and the eight colours): the kept line is drawn there too.
  Options = TDisplayOptions{};
  view->RefreshDisplay();
  EXPECT_EQ(view->LineCount, 1);
  // One column for each of the 1024 bins, which is wider than the plot.
  EXPECT_EQ(view->ImageWidth, 1024);
  // Read from the picture itself, as bin 500 lies outside the visible part. In the eight colours
  // full scale is white.
  EXPECT_EQ(view->Image.Row(view->ImageHeight - 1)[500] & 0xFFFFFF, 0xFFFFFFu);
  // A change of settings starts afresh.
  Options.FitToWindow = 1;
  // Unlike RefreshDisplay, which keeps the lines and draws them again, Refresh drops them.
  view->Refresh();
  EXPECT_EQ(view->LineCount, 0);
  EXPECT_EQ(CountPixels(*view, QRect(L, T, view->Layout.PlotRect.R - L, B - T), colours[255] & 0xFFFFFF), 0);
}

TEST_F(DisplayViewTest, FittedSurfaceReadsFrequenciesAlongTheAxis) {
  Analyzer.Settings.FFTSize = 2048;
  Options.LogFrequency = 1;
  Analyzer.Pipeline.AvgSpectrum[400] = 1000;
  auto view = Open<TSurfacePlot>(288, 252);
  // The logarithmic axis alone fits the picture to the plot; FitToWindow is still off.
  EXPECT_EQ(view->ImageWidth, 200);
  view->AddSpectrum();
  view->RedrawPlot(1);
  // Read at the bottom row, where the oblique axis has not yet moved to the right, so column and
  // frequency match directly.
  EXPECT_FLOAT_EQ(view->XValueAt(QPoint(L + 100, B - 1)), static_cast<float>(view->Layout.FreqAxis.FrequencyAt(100)));
  int first = 0, end = 0;
  view->Layout.FreqAxis.ColumnsOfBin(400, &first, &end);
  // The trace rises to 60 rows over the bin (3 rows of floor under it).
  EXPECT_EQ(CountPixels(*view, QRect(L + first - 1, B - 64, end - first + 3, 6), Cyan) > 0, true);
}

}  // namespace

namespace {

TEST_F(DisplayViewTest, TheLargestTransformFitsAndScrolls) {
  Analyzer.Settings.FFTSize = MaxFFTSize;
  Analyzer.Settings.SamplingRate = 44100;
  const int bins = MaxFFTSize / 2;
  // One tone in the very last bin and one near the bottom, to catch a column lost at either end.
  Analyzer.Pipeline.AvgSpectrum[bins - 1] = 1000;
  Analyzer.Pipeline.AvgSpectrum[3] = 1000;
  Options.FitToWindow = 1;
  auto spectrum = Open<TSpectrumPlot>(288, 252);
  EXPECT_EQ(spectrum->Layout.LastIndex, bins);
  EXPECT_EQ(spectrum->LastFreq, 22050);
  EXPECT_EQ(Pixel(*spectrum, L + 199, T), Green) << "the top bin in the last column";
  EXPECT_EQ(Pixel(*spectrum, L, T), Green);
  auto spectrogram = Open<TSpectrogramPlot>(288, 252);
  spectrogram->AddSpectrum();
  spectrogram->RedrawPlot(1);
  EXPECT_EQ(Pixel(*spectrogram, L + 199, B - 1), 0xFFFFFFu);
  // No bin near the middle has a level, so this column shows the lowest of the eight colours.
  EXPECT_EQ(Pixel(*spectrogram, L + 100, B - 1), 0x000080u);

  // One bar per bin: every bin reachable with the scroll bar.
  Options.FitToWindow = 0;
  spectrum->RefreshDisplay();
  EXPECT_TRUE(spectrum->ScrollBar->isVisible());
  // ScrollMax is the first bin shown at the far end of the bar. Adding the bars that fit in the
  // plot has to give exactly the number of bins: less would hide the last ones, more would scroll
  // past them.
  EXPECT_EQ(spectrum->Layout.ScrollMax + (spectrum->Layout.PlotRect.R - spectrum->Layout.PlotRect.L) / spectrum->Pitch(), bins);
  spectrogram->RefreshDisplay();
  EXPECT_EQ(spectrogram->ImageWidth, bins * spectrogram->PixelsPerBin);
}

TEST_F(DisplayViewTest, AFittedHistoryNarrowerThanItsMarginsDrawsWithinItsPicture) {
  // No plot columns between the margins: the picture is one pixel wide and
  // the lines keep inside it (the bins are not laid out one per pixel there).
  Options.FitToWindow = 1;
  // 64 and 1024 bins, both far more than the single column there is to draw into.
  for (int fftSize : {128, 2048}) {
    SCOPED_TRACE(fftSize);
    Analyzer.Settings.FFTSize = static_cast<int16_t>(fftSize);
    // Full scale in every bin, so that each one has something to draw and a bin placed by its
    // number would land outside the picture.
    for (int i = 0; i < fftSize / 2; ++i) Analyzer.Pipeline.AvgSpectrum[i] = 1000;
    // The margins take 88 of the columns, as in 288 - 200, so a window 60 wide has none left for
    // the plot.
    auto spectrogram = Open<TSpectrogramPlot>(60, 60);
    auto surface = Open<TSurfacePlot>(60, 60);
    for (THistoryPlot* view : {static_cast<THistoryPlot*>(spectrogram.get()), static_cast<THistoryPlot*>(surface.get())}) {
      EXPECT_EQ(view->Layout.FreqAxis.Columns(), 0);
      EXPECT_EQ(view->ImageWidth, 1);
      for (int i = 0; i < 4; ++i) view->AddSpectrum();
      view->RedrawPlot(3);
      // The lines are kept even though the plot has no room to show them.
      EXPECT_EQ(view->LineCount, 4);
    }
  }
}

}  // namespace
