// SPDX-License-Identifier: GPL-3.0-or-later
// A view paints the frame it was handed by the view events, not the
// analyzer's buffers: a frame over a test's own arrays shows, and changing
// the analyzer's spectrum or samples afterwards shows nowhere until the next
// block's frame arrives.

#include "view_fixture.h"

#include <array>
#include <string>

#include "views/hover_readout.h"
#include "views/spectrum_view.h"
#include "views/time_series_view.h"
#include "views/view_events.h"

namespace {

// 288 x 252 client, 512 points: plot (44, 18, 244, 218), 4 columns per bin
// (2 of bar, 2 of gap), 201 rows.
constexpr int L = 44, T = 18, B = 218;

int BarX(int bin) { return L + bin * 4; }

// The CSV line of one bin.
std::string CsvLine(const std::string& csv, int bin) {
  const std::string head = "\n" + std::to_string(bin) + ",";
  const size_t at = csv.find(head);
  if (at == std::string::npos) return {};
  return csv.substr(at + 1, csv.find('\n', at + 1) - at - 1);
}

class ShownFrameTest : public ViewTest {
 protected:
  ShownFrameTest() {
    Analyzer.Settings.ScaleType = ScaleLinear;
    Analyzer.Settings.AutoScale = 1;
    Analyzer.Pipeline.PeakValue = 1000;
  }

  // The events the main frame hands on, reaching `view` as the open view of its kind.
  TViewEvents EventsFor(TPlotBase& view) {
    return TViewEvents(Analyzer.ReadModel, [&view](int kind) { return kind == view.ViewKind() ? &view : nullptr; });
  }

  // One block and its tick, as a run delivers them.
  static void Deliver(TViewEvents& events, const TSpectrumFrame& frame) {
    events.BlockAnalysed(frame);
    events.TickAnalysed();
  }

  // Everything that repaints a view without a new block: each redraw kind
  // and a paint event of the whole window.
  static void RepaintWithoutABlock(TPlotBase& view) {
    for (int kind : {1, 2, 3}) view.RedrawPlot(kind);
    view.update();
    QApplication::processEvents();
  }

  std::array<uint32_t, MaxFFTSize> Spectrum{};
  std::array<int16_t, MaxFFTSize> Samples{};
};

TEST_F(ShownFrameTest, TheSpectrumPaintsTheFrameItWasHandedUntilTheNextOne) {
  Analyzer.Settings.ShowSpectrum = 1;
  auto view = Open<TSpectrumPlot>(288, 252);
  THoverReadout hover(view.get(), Analyzer.ReadModel);
  TViewEvents events = EventsFor(*view);

  // Bin 10 at the frame's peak fills the plot; bin 30 at a quarter of it.
  Spectrum[10] = 4000;
  Spectrum[30] = 1000;
  TSpectrumFrame frame;
  frame.AvgSpectrum = Spectrum.data();
  frame.Bins = 256;
  frame.PeakValue = 4000;
  frame.PeakBin = 10;
  Deliver(events, frame);

  auto expectTheTestsFrame = [&](const char* when) {
    SCOPED_TRACE(when);
    EXPECT_EQ(Pixel(*view, BarX(10), T + 1), Green) << "the frame's peak fills the plot";
    EXPECT_EQ(Pixel(*view, BarX(30), B - 49), Green) << "a quarter of the frame's peak: 50 rows";
    EXPECT_EQ(Pixel(*view, BarX(30), B - 51), Black);
    EXPECT_EQ(Pixel(*view, BarX(20), B - 1), Black) << "a bin the frame leaves empty";
    EXPECT_TRUE(hover.TextAt(QPoint(BarX(10), B - 20)).contains("0.0 dB")) << hover.TextAt(QPoint(BarX(10), B - 20)).toStdString();
    std::string csv;
    ASSERT_TRUE(view->DataCsv(csv));
    EXPECT_EQ(CsvLine(csv, 10).substr(0, 14), "10,215.33,4000");
    EXPECT_EQ(CsvLine(csv, 20).substr(0, 13), "20,430.66,0,-");
  };
  expectTheTestsFrame("the frame handed over");

  // The analyzer's own buffer and peak change, as the next block's analysis
  // would change them before it is handed on.
  Analyzer.Pipeline.AvgSpectrum.fill(0);
  Analyzer.Pipeline.AvgSpectrum[20] = 500;
  Analyzer.Pipeline.PeakValue = 1000;
  RepaintWithoutABlock(*view);
  expectTheTestsFrame("after the analyzer's buffer changed");

  Deliver(events, Analyzer.Pipeline.Frame());
  EXPECT_EQ(Pixel(*view, BarX(20), B - 99), Green) << "half the analyzer's peak: 100 rows";
  EXPECT_EQ(Pixel(*view, BarX(20), B - 101), Black);
  EXPECT_EQ(Pixel(*view, BarX(10), B - 1), Black) << "the test's frame is gone";
  EXPECT_EQ(Pixel(*view, BarX(30), B - 1), Black);
}

TEST_F(ShownFrameTest, TheTimeSeriesTracesTheSamplesOfTheFrameItWasHanded) {
  // 488 x 252 client: plot (44, 18, 444, 218); an 8-bit sample s lies on
  // row B - s * 201 / 255.
  Analyzer.Settings.ShowTimeSeries = 1;
  auto view = Open<TTimeSeriesPlot>(488, 252);
  TViewEvents events = EventsFor(*view);
  Samples.fill(64);
  TSpectrumFrame frame;
  frame.AvgSpectrum = Spectrum.data();
  frame.Bins = 256;
  frame.SampleBlock = Samples.data();
  frame.BlockLength = 512;
  Deliver(events, frame);
  EXPECT_EQ(Pixel(*view, L + 10, 168), Yellow);

  Analyzer.Pipeline.SampleBlock.fill(128);
  RepaintWithoutABlock(*view);
  EXPECT_EQ(Pixel(*view, L + 10, 168), Yellow) << "still the frame's samples";
  EXPECT_EQ(Pixel(*view, L + 10, 118), Black);

  Deliver(events, Analyzer.Pipeline.Frame());
  EXPECT_EQ(Pixel(*view, L + 10, 118), Yellow) << "the analyzer's block, now handed over";
  EXPECT_EQ(Pixel(*view, L + 10, 168), Black);
}

// Before any block, and after a change of settings, a view shows the
// analyzer's latest frame.
TEST_F(ShownFrameTest, ASettingsChangeShowsTheAnalyzersLatestFrame) {
  Analyzer.Settings.ShowSpectrum = 1;
  Analyzer.Pipeline.AvgSpectrum[30] = 1000;
  auto view = Open<TSpectrumPlot>(288, 252);
  EXPECT_EQ(Pixel(*view, BarX(30), T + 1), Green) << "opened: the latest frame";
  TViewEvents events = EventsFor(*view);
  TSpectrumFrame frame;
  frame.AvgSpectrum = Spectrum.data();
  frame.Bins = 256;
  Deliver(events, frame);
  EXPECT_EQ(Pixel(*view, BarX(30), B - 1), Black) << "the empty frame handed over";
  events.SettingsApplied(TSettingsChange::Analysis);
  EXPECT_EQ(Pixel(*view, BarX(30), T + 1), Green) << "new settings: the latest frame again";
}

}  // namespace
