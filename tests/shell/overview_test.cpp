// SPDX-License-Identifier: GPL-3.0-or-later
// The file overview window in the main window: a sox-made file is shown
// whole, column for column as the spectrogram view draws its lines, a click
// seeks the position (toolbar and time series follow), the picture follows
// the document and the settings, zooms in time, and the window is saved and
// placed like the others.

#include <QMdiSubWindow>
#include <QScrollBar>
#include <QTest>

#include "frame_fixture.h"
#include "resources/menu_table.h"
#include "shell/toolbar.h"
#include "views/overview_view.h"
#include "views/plot_scroll_bar.h"
#include "views/spectrogram_view.h"
#include "views/time_series_view.h"

namespace {

// Starts the overview tests from one known state: the window is open at a fixed size and its
// picture is computed. A test starts a frame, usually with a generated wave file, calls
// OpenOverview and then reads Result(). After a later change of document or settings it has to
// call WaitUntilReady() again before reading.
class OverviewTest : public TFrameTest {
 protected:
  // Null while the overview window is closed.
  TOverviewPlot* Overview(TMainFrame& frame) { return qobject_cast<TOverviewPlot*>(frame.View(ViewOverview)); }

  TOverviewPlot& OpenOverview(TMainFrame& frame) {
    // The command is a toggle, so sending it while the window is open would close it.
    if (!frame.View(ViewOverview)) frame.Command(CM_OVERVIEW);
    TOverviewPlot* overview = Overview(frame);
    EXPECT_NE(overview, nullptr);
    // The fixed size keeps the plot rectangle, and so the click positions, independent of where
    // the window would open by itself.
    frame.ViewWindow(ViewOverview)->setGeometry(0, 0, 600, 300);
    overview->WaitUntilReady();
    ProcessEvents();
    return *overview;
  }
};

// Compares two routes to the same colours: the overview's own pass over the file, and a
// spectrogram filled by a real run. 0.6 s at 11025 Hz is 6615 samples; 256-point blocks with 50 %
// overlap step by 128, which gives about 50 blocks.
TEST_F(OverviewTest, ColumnOfABlockIsTheSpectrogramsLineForIt) {
  // Scaling, and the colour map: the eight levels, or the continuous map.
  const std::pair<const char*, const char*> cases[] = {
      {"ScaleType=0\nAutoScale=1\n", "ColourMap=0\n"},
      {"ScaleType=1\nAutoScale=0\nGainDB=10\n", "ColourMap=0\n"},
      {"ScaleType=0\nAutoScale=1\n", "ColourMap=1\n"},
      {"ScaleType=1\nAutoScale=0\nGainDB=10\n", "ColourMap=1\n"},
  };
  for (const auto& [scaling, display] : cases) {
    SCOPED_TRACE(std::string(scaling) + display);
    WriteSettings(std::string("[Mode]\nOpMode=2\n[ViewStatus]\nSpectrogram=1\n[Scaling]\n") + scaling +
                  "[Display]\n" + display + "[Settings]\nfft_size=256\nOverlapPercent=50\nSmoothingWindow=2\n");
    const std::string wave = MakeWave("tones.wav", "-r 11025 -b 16", "synth 0.6 sine 300-3000 sine 1200");
    TMainFrame& frame = StartFrame(wave);
    frame.show();
    TOverviewPlot& overview = OpenOverview(frame);
    const TOverviewResult& result = overview.Result();
    ASSERT_GT(result.Columns, 10);
    // With more than one block in a column there would be no single spectrogram line to compare it
    // with.
    ASSERT_EQ(result.BlocksPerColumn, 1);

    frame.Analyzer.Settings.BlocksPerTick = BlocksAsFastAsPossible;
    frame.Command(CM_KEYRUN);
    // From here the loop alone drives the run. Its limit of 1000 ticks keeps a run that never
    // stops from hanging the test.
    frame.KillRunTimer();
    for (int i = 0; i < 1000 && frame.Analyzer.Run.RunState != StateStopped; ++i) frame.Analyzer.Run.OnTimer(RunTimerId);
    auto* spectrogram = qobject_cast<TSpectrogramPlot*>(frame.View(ViewSpectrogram));
    ASSERT_NE(spectrogram, nullptr);
    // Equal counts are what lets column k be paired with line k below.
    ASSERT_EQ(spectrogram->LineCount, result.Columns);
    for (int k = 0; k < result.Columns; ++k) {
      // The newest line is the picture's bottom row.
      const QRgb* row = spectrogram->Image.Row(spectrogram->ImageHeight - result.Columns + k);
      const std::vector<QRgb> column = overview.ColumnColours(k);
      ASSERT_EQ(column.size(), static_cast<size_t>(result.Bins));
      // A bin is PixelsPerBin pixels wide in the spectrogram, so its first pixel is read: at 2
      // pixels per bin, bin 3 is at pixel 6.
      for (int bin = 0; bin < result.Bins; ++bin)
        ASSERT_EQ(column[bin], row[bin * spectrogram->PixelsPerBin]) << "block " << k << " bin " << bin;
    }
    Frame.reset();
  }
}

TEST_F(OverviewTest, AClickSeeksThePositionAndTheToolbarAndTimeSeriesFollow) {
  WriteSettings("[ViewStatus]\nTimeSeries=1\n[Mode]\nOpMode=2\n");
  const std::string wave = MakeWave("long.wav", "-r 11025 -b 8", "synth 4 sine 500");
  TMainFrame& frame = StartFrame(wave);
  frame.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&frame));
  TOverviewPlot& overview = OpenOverview(frame);
  ASSERT_GT(overview.Result().Columns, 50);
  auto* series = qobject_cast<TTimeSeriesPlot*>(frame.View(ViewTimeSeries));
  ASSERT_NE(series, nullptr);
  const float seriesStart = series->AxisStart;

  // Three quarters across the plot, held and let go there.
  const TPlotRect& plot = overview.Layout.PlotRect;
  const QPoint at(plot.L + (plot.R - plot.L) * 3 / 4, (plot.T + plot.B) / 2);
  QTest::mousePress(&overview, Qt::LeftButton, {}, at);
  QTest::mouseRelease(&overview, Qt::LeftButton, {}, at);
  const double seconds = frame.Analyzer.Document.Position / 11025.0;
  EXPECT_NEAR(seconds, 4.0 * 3 / 4, 0.1);
  EXPECT_EQ(frame.Analyzer.Document.Position % 512, 0u) << "a block start";
  auto* bar = qobject_cast<QScrollBar*>(frame.Toolbar->Control(ToolPositionBar));
  ASSERT_NE(bar, nullptr);
  EXPECT_NEAR(static_cast<double>(bar->value()) / bar->maximum(), 0.75, 0.03);
  EXPECT_NE(series->AxisStart, seriesStart) << "the time series shows the new position";

  // The red position line moved there.
  ProcessEvents();
  const QImage shown = overview.grab().toImage();
  const int column = static_cast<int>(frame.Analyzer.Document.Position / 512);
  const int lineX = plot.L + column * (plot.R - plot.L) / overview.Result().Columns;
  EXPECT_EQ(shown.pixel(lineX, at.y()), qRgb(255, 0, 0));
  EXPECT_NE(shown.pixel(lineX - 3, at.y()), qRgb(255, 0, 0));
}

TEST_F(OverviewTest, FollowsTheDocumentAndTheSettings) {
  const std::string first = MakeWave("a.wav", "-r 11025 -b 8", "synth 1 sine 500");
  const std::string second = MakeWave("b.wav", "-r 22050 -b 16", "synth 2 sine 500");
  TMainFrame& frame = StartFrame(first);
  frame.show();
  TOverviewPlot& overview = OpenOverview(frame);
  // (11025 - 512 - 1) / 512 + 1 = 21. The -1 leaves out a block that would end exactly at the end
  // of the data: 1024 samples count as one block, not two.
  EXPECT_EQ(overview.Result().Blocks, (11025 - 512 - 1) / 512 + 1);

  // Another document.
  Prompts.OpenAnswers = {second};
  frame.Command(CM_FILEOPEN);
  overview.WaitUntilReady();
  EXPECT_EQ(overview.Result().Blocks, (44100 - 512 - 1) / 512 + 1);

  // Another FFT size.
  frame.Analyzer.Settings.FFTSize = 1024;
  frame.Analyzer.ApplySettings();
  // ApplySettings itself starts the new computation, so the wait must come before the result is
  // read.
  EXPECT_TRUE(overview.Computing());
  overview.WaitUntilReady();
  // There are half as many bins as FFT points.
  EXPECT_EQ(overview.Result().Bins, 512);

  // No document: nothing to show.
  frame.Command(CM_FILECLOSE);
  overview.WaitUntilReady();
  EXPECT_EQ(overview.Result().Columns, 0);
}

TEST_F(OverviewTest, ReadsTheDocumentsSamplesInPlaceAndIsStoppedBeforeTheyChange) {
  // Long enough that each computation is still running when the samples change
  // (the sanitizer build reports a read of freed samples otherwise).
  WriteSettings("[Mode]\nOpMode=2\n[Settings]\nfft_size=256\nOverlapPercent=50\n");
  const std::string first = MakeWave("first.wav", "-r 44100 -b 16", "synth 600 sine 300-3000");
  const std::string second = MakeWave("second.wav", "-r 44100 -b 16", "synth 50 sine 1000");
  TMainFrame& frame = StartFrame(first);
  frame.show();
  TDocument& doc = frame.Analyzer.Document;
  frame.Command(CM_OVERVIEW);
  TOverviewPlot* overview = Overview(frame);
  ASSERT_NE(overview, nullptr);
  ASSERT_TRUE(overview->Computing());
  EXPECT_EQ(overview->SamplesInUse(), doc.Data.data()) << "the overview reads the document's own samples";

  // Another file while it computes: stopped before the samples go, then computed for the new ones.
  Prompts.OpenAnswers = {second};
  frame.Command(CM_FILEOPEN);
  ASSERT_EQ(doc.DataLength, 50u * 44100 * 2);
  ASSERT_TRUE(overview->Computing());
  EXPECT_EQ(overview->SamplesInUse(), doc.Data.data());
  overview->WaitUntilReady();
  EXPECT_EQ(overview->Result().Blocks, OverviewBlockCount(doc.DataLength, 2, 256, 128));

  // A recording appended while it computes: stopped before the buffer grows,
  // idle while the device writes, computed again for the whole recording.
  frame.Command(CM_RECORDER);
  doc.Seek(doc.DataLength);
  frame.Analyzer.Settings.FFTSize = 512;
  frame.Analyzer.ApplySettings();
  ASSERT_TRUE(overview->Computing());
  frame.Command(CM_KEYRUN);
  ASSERT_EQ(frame.Analyzer.Run.RunState, StateRecording);
  EXPECT_FALSE(overview->Computing());
  for (int i = 0; i < 5; ++i) frame.Analyzer.Run.OnTimer(RunTimerId);
  overview->Follow();
  EXPECT_FALSE(overview->Computing()) << "nothing is computed while the device writes";
  frame.Command(CM_KEYSTOP);
  ASSERT_EQ(frame.Analyzer.Run.RunState, StateStopped);
  overview->Follow();
  overview->WaitUntilReady();
  EXPECT_EQ(overview->Result().Blocks, OverviewBlockCount(doc.DataLength, 2, 512, 256));
}

TEST_F(OverviewTest, ZoomsInAndOutInTime) {
  const std::string wave = MakeWave("zoom.wav", "-r 11025 -b 8", "synth 6 sine 500");
  TMainFrame& frame = StartFrame(wave);
  frame.show();
  TOverviewPlot& overview = OpenOverview(frame);
  const int columns = overview.Result().Columns;
  EXPECT_EQ(overview.Layout.LastIndex - overview.Layout.FirstIndex, columns);
  overview.ZoomBy(2, 0.5);
  EXPECT_EQ(overview.Zoom(), 4);
  EXPECT_NEAR(overview.Layout.LastIndex - overview.Layout.FirstIndex, columns / 4.0, 1);
  EXPECT_NEAR(overview.Layout.FirstIndex, columns * 3 / 8.0, 1) << "centred where it was";
  ASSERT_NE(overview.ScrollBar, nullptr);
  EXPECT_GT(overview.ScrollBar->maximum(), 0);
  QTest::keyClick(&overview, Qt::Key_Minus);
  EXPECT_EQ(overview.Zoom(), 2);
  overview.ZoomBy(-5);
  EXPECT_EQ(overview.Zoom(), 1);
  EXPECT_EQ(overview.Layout.FirstIndex, 0);
  overview.ZoomBy(50);
  EXPECT_GE(overview.Layout.LastIndex - overview.Layout.FirstIndex, 4) << "never fewer than four columns";
}

// Runs without a document, as the window can be opened and placed with nothing to show.
TEST_F(OverviewTest, IsSavedAndPlacedLikeTheOtherViews) {
  TMainFrame& frame = StartFrame();
  frame.show();
  EXPECT_FALSE(frame.Action(CM_OVERVIEW)->isChecked());
  frame.Command(CM_OVERVIEW);
  EXPECT_TRUE(frame.Action(CM_OVERVIEW)->isChecked());
  EXPECT_EQ(frame.ViewWindow(ViewOverview)->windowTitle(), "File Overview");
  frame.ViewWindow(ViewOverview)->setGeometry(30, 40, 500, 220);
  ProcessEvents();
  frame.Command(CM_EXIT);
  // The settings are read only after the frame has exited and been destroyed.
  Frame.reset();
  EXPECT_EQ(Setting("Overview", "Shown"), "1");
  EXPECT_EQ(Setting("Overview", "X"), "30");
  EXPECT_EQ(Setting("Overview", "W"), "500");

  TMainFrame& again = StartFrame();
  ASSERT_NE(again.View(ViewOverview), nullptr);
  // Also covers Y and height, which are not read from the settings above.
  EXPECT_EQ(again.ViewWindow(ViewOverview)->geometry(), QRect(30, 40, 500, 220));
  again.Command(CM_OVERVIEW);
  EXPECT_EQ(again.View(ViewOverview), nullptr);
  EXPECT_EQ(again.Analyzer.Settings.ShowOverview, 0);
}

}  // namespace

// With the logarithmic frequency axis on, the overview draws frequency up on
// the same scale, and its readout reads the frequency back from the row.
TEST_F(OverviewTest, FollowsTheLogarithmicFrequencyAxis) {
  WriteSettings("[Mode]\nOpMode=2\n[Scaling]\nScaleType=1\nAutoScale=1\n[Settings]\nFFTSize=256\nSmoothingWindow=2\n");
  const std::string wave = MakeWave("tone.wav", "-r 8000 -b 16", "synth 1 sine 1000");
  TMainFrame& frame = StartFrame(wave);
  frame.show();
  TOverviewPlot& overview = OpenOverview(frame);
  ASSERT_GT(overview.Result().Columns, 10);
  const TPlotRect r = overview.Layout.PlotRect;
  const int height = r.B - r.T;
  const QRgb top = TSpectrogramPlot::LevelRgb(7);
  // Fraction of the plot's height at which the tone's top-level rows lie,
  // and the frequency the readout gives there.
  const auto toneRow = [&](double& fraction, double& hz) {
    const QImage image = overview.grab().toImage();
    const int x = (r.L + r.R) / 2;
    int sum = 0, count = 0;
    for (int y = r.T; y < r.B; ++y)
      if (image.pixel(x, y) == top) sum += y, ++count;
    ASSERT_GT(count, 0);
    const int y = sum / count;
    fraction = static_cast<double>(r.B - 1 - y) / height;
    hz = overview.YValueAt(QPoint(x, y));
  };
  const struct {
    int16_t Log;
    // 1000 Hz of 4000: a quarter up, or on the scale from the middle of the
    // first bin above 0 Hz (15.625 Hz): log(1000 / 15.625) / log(4000 / 15.625) = 6/8.
    double Fraction;
  } cases[] = {{0, 0.25}, {1, 0.75}, {0, 0.25}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Log);
    TAnalyzerSettings next = frame.Analyzer.Settings;
    next.Display.LogFrequency = c.Log;
    frame.Analyzer.ApplySettingsChange(next);
    overview.WaitUntilReady();
    ProcessEvents();
    double fraction = 0, hz = 0;
    toneRow(fraction, hz);
    EXPECT_NEAR(fraction, c.Fraction, 0.03);
    EXPECT_NEAR(hz, 1000, 40);
  }
}

// The display options reach an open overview at once: the colour map
// recolours it without computing it again.
TEST_F(OverviewTest, RecoloursWhenTheColourMapIsSwitched) {
  const std::string wave = MakeWave("tone.wav", "-r 8000 -b 16", "synth 1 sine 1000");
  TMainFrame& frame = StartFrame(wave);
  frame.show();
  TOverviewPlot& overview = OpenOverview(frame);
  ASSERT_GT(overview.Result().Columns, 0);
  for (const int16_t map : {1, 0}) {
    SCOPED_TRACE(map);
    TAnalyzerSettings next = frame.Analyzer.Settings;
    next.Display.ColourMap = map;
    frame.Analyzer.ApplySettingsChange(next);
    EXPECT_FALSE(overview.Computing());
    const std::vector<QRgb> column = overview.ColumnColours(0);
    const TOverviewResult& r = overview.Result();
    const std::vector<uint8_t> levels = OverviewLevels(frame.Analyzer.ReadModel, r, map != 0);
    for (int bin = 0; bin < r.Bins; ++bin)
      ASSERT_EQ(column[static_cast<size_t>(bin)], OverviewLevelRgb(levels[static_cast<size_t>(bin)], map != 0)) << bin;
  }
}
