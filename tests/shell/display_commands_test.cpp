// SPDX-License-Identifier: GPL-3.0-or-later
// The display options from the frame: the dialog, the zoom commands and their
// keys, peak hold reset by Run and by its command, and [Display] in the settings file.

#include <QAbstractButton>
#include <QApplication>
#include <QEventLoop>
#include <QTimer>

#include "frame_fixture.h"
#include "resources/dialog_templates.h"
#include "resources/menu_table.h"
#include "dialogs/display_dialog.h"
#include "views/plot_scroll_bar.h"
#include "views/spectrum_view.h"

namespace {

// Waits in a nested event loop rather than sleeping, so that the frame's timers and repaints go on
// being served meanwhile.
void Wait(int ms) {
  QEventLoop loop;
  QTimer::singleShot(ms, &loop, &QEventLoop::quit);
  loop.exec();
}

using DisplayCommandsTest = TFrameTest;

// Steps in, out past the full band, and back through the whole-band command, checking the options,
// the settings file and the views after the changes.
TEST_F(DisplayCommandsTest, ZoomCommandsNarrowAndWidenTheBandOfEveryFrequencyView) {
  WriteSettings("[ViewStatus]\nVelkorPlot=1\nSpectrogram=1\n[Settings]\nfft_size=1024\nSamplingRate=11025\n");
  TMainFrame& frame = StartFrame();
  frame.show();
  EXPECT_EQ(Setting("Display", "BandHighHz"), "<missing>") << "nothing stored until something changes";
  EXPECT_TRUE(frame.SpectrumView->ScrollBar->isVisible());

  frame.Command(CM_ZOOMIN);
  // 0 .. 5512.5 Hz halved about its centre.
  EXPECT_EQ(frame.Display.BandLowHz, 1378);
  // The edges lie at one and three quarters of 5512.5 Hz, 1378.125 and 4134.375, and are kept as
  // whole hertz.
  EXPECT_EQ(frame.Display.BandHighHz, 4134);
  EXPECT_EQ(Setting("Display", "BandLowHz"), "1378");
  for (TPlotBase* view : {frame.SpectrumView, frame.SpectrogramView}) {
    EXPECT_FALSE(view->ScrollBar->isVisible());
    EXPECT_EQ(view->Layout.FreqAxis.LowHz(), 1378);
  }
  // One step undoes the zoom; the second has nothing left to widen and must leave the band whole.
  frame.Command(CM_ZOOMOUT);
  frame.Command(CM_ZOOMOUT);
  EXPECT_TRUE(frame.Display.Band().Whole());
  // Narrowed again first, so that the whole-band command has something to undo.
  frame.Command(CM_ZOOMIN);
  frame.Command(CM_WHOLEBAND);
  EXPECT_TRUE(frame.Display.Band().Whole());
  // The whole band is stored as an upper edge of 0 rather than as 5512, so a 0 here is not a
  // frequency.
  EXPECT_EQ(Setting("Display", "BandHighHz"), "0");
  EXPECT_TRUE(frame.SpectrumView->ScrollBar->isVisible()) << "back to one bar per bin";

  const struct {
    int Command;
    QKeySequence Key;
  } keys[] = {{CM_ZOOMIN, QKeySequence(Qt::CTRL | Qt::Key_Plus)},
              {CM_ZOOMOUT, QKeySequence(Qt::CTRL | Qt::Key_Minus)},
              {CM_WHOLEBAND, QKeySequence(Qt::CTRL | Qt::Key_0)}};
  // Looks for the key among the action's shortcuts, since an action may have several.
  for (const auto& k : keys) EXPECT_TRUE(frame.Action(k.Command)->shortcuts().contains(k.Key)) << k.Command;
}

TEST_F(DisplayCommandsTest, StoredOptionsAreReadAtStartAndTheDialogChangesThem) {
  WriteSettings("[ViewStatus]\nVelkorPlot=1\n[Display]\nFitToWindow=1\nPeakHold=1\n");
  TMainFrame& frame = StartFrame();
  frame.show();
  EXPECT_EQ(frame.Display.FitToWindow, 1);
  EXPECT_EQ(frame.Display.PeakHold, 1);
  EXPECT_FALSE(frame.SpectrumView->ScrollBar->isVisible());
  // Fitted to the window, the plot reaches the index at half the transform size without scrolling,
  // which is why the bar is hidden.
  EXPECT_EQ(frame.SpectrumView->Layout.LastIndex, frame.Analyzer.Settings.FFTSize / 2);

  bool seen = false;
  // Queued before the command because the modal dialog blocks inside Command; the dialog's own
  // event loop then runs this. If no dialog came up, `seen` stays false and the assertion below
  // fails.
  QTimer::singleShot(0, [&seen] {
    auto* dialog = dynamic_cast<TDisplayDialog*>(QApplication::activeModalWidget());
    if (!dialog) return;
    seen = true;
    dialog->LogCheck->click();
    dialog->Button(IdOk)->click();
  });
  frame.Command(CM_DISPLAY);
  ASSERT_TRUE(seen);
  EXPECT_EQ(frame.Display.LogFrequency, 1);
  EXPECT_EQ(Setting("Display", "LogFrequency"), "1");
  EXPECT_EQ(frame.SpectrumView->Layout.FreqAxis.Logarithmic(), true);
  // Bin 0 is 0 Hz, which has no place on a logarithmic axis, so drawing starts at bin 1.
  EXPECT_EQ(frame.SpectrumView->Layout.FirstIndex, 1);
}

// Plants a stale hold, runs a tone through the real timer, and then resets by command.
TEST_F(DisplayCommandsTest, PeakHoldStartsAgainWithEachRunAndOnItsCommand) {
  const std::string wave = MakeWave("tone.wav", "-r 11025 -b 8", "synth 0.5 sine 2000");
  WriteSettings("[ViewStatus]\nVelkorPlot=1\n[Display]\nPeakHold=1\n");
  TMainFrame& frame = StartFrame(wave);
  frame.show();
  auto* spectrum = dynamic_cast<TSpectrumPlot*>(frame.SpectrumView);
  ASSERT_NE(spectrum, nullptr);
  frame.Command(CM_POSTPROCESS);
  // The value is far above what the tone is expected to reach, and a maximum never comes down by
  // itself, so it can vanish only through a reset.
  spectrum->HeldSpectrum.assign(frame.Analyzer.Settings.FFTSize / 2, 0xFFFFFFF);  // left from an earlier run
  frame.Command(CM_KEYRUN);
  // Gives the run up to 400 waits of 10 ms, about 4 seconds for half a second of sound; the
  // assertion after it catches a run that never stops.
  for (int i = 0; i < 400 && frame.Analyzer.Run.RunState != StateStopped; ++i) Wait(10);
  ASSERT_EQ(frame.Analyzer.Run.RunState, StateStopped);
  // The bin holding 2000 Hz, rounded down: with a transform of 512 points, 2000 * 512 / 11025
  // gives 92.
  const int tone = 2000 * frame.Analyzer.Settings.FFTSize / 11025;
  ASSERT_EQ(spectrum->HeldSpectrum.size(), static_cast<size_t>(frame.Analyzer.Settings.FFTSize / 2));
  EXPECT_LT(spectrum->HeldSpectrum[10], 0xFFFFFFFu) << "the run started the hold again";
  EXPECT_GE(spectrum->HeldSpectrum[tone], frame.Analyzer.Pipeline.AvgSpectrum[tone]);
  EXPECT_GT(spectrum->HeldSpectrum[tone], 10 * spectrum->HeldSpectrum[10]);

  // With the average at zero the hold must read zero in every bin, whether the reset clears it or
  // takes it from the average again.
  frame.Analyzer.Pipeline.AvgSpectrum.fill(0);
  frame.Command(CM_RESETPEAKHOLD);
  for (uint32_t held : spectrum->HeldSpectrum) ASSERT_EQ(held, 0u);
}

// Runs the same file at the slowest and the fastest setting and expects identical holds.
TEST_F(DisplayCommandsTest, PeakHoldSeesEveryBlockAtAnyPostProcessSpeed) {
  // A burst shorter than an average's worth of blocks: only the blocks while
  // it passes hold it, so a hold that skipped blocks would miss most of it.
  const std::string wave = MakeWave("burst.wav", "-r 11025 -b 16", "synth 0.05 sine 3000 pad 0.6 0.6");
  WriteSettings("[ViewStatus]\nVelkorPlot=1\n[Display]\nPeakHold=1\n");
  TMainFrame& frame = StartFrame(wave);
  frame.show();
  auto* spectrum = dynamic_cast<TSpectrumPlot*>(frame.SpectrumView);
  ASSERT_NE(spectrum, nullptr);
  frame.Command(CM_POSTPROCESS);
  std::vector<uint32_t> held[2];
  const int16_t speeds[2] = {1, BlocksAsFastAsPossible};
  for (int k = 0; k < 2; ++k) {
    frame.Analyzer.Settings.BlocksPerTick = speeds[k];
    frame.Command(CM_KEYRUN);
    // With the timer gone, the loop below is what advances the run, so the result does not depend
    // on real time.
    frame.KillRunTimer();
    for (int i = 0; i < 1000 && frame.Analyzer.Run.RunState != StateStopped; ++i) frame.Analyzer.Run.OnTimer(RunTimerId);
    ASSERT_EQ(frame.Analyzer.Run.RunState, StateStopped);
    // Copied now, because the next run starts the hold again.
    held[k] = spectrum->HeldSpectrum;
  }
  const int tone = 3000 * frame.Analyzer.Settings.FFTSize / 11025;
  ASSERT_EQ(held[0].size(), static_cast<size_t>(frame.Analyzer.Settings.FFTSize / 2));
  // The silence after the burst can bring the average down to 0; the floor of 1 still demands a
  // held value above 10 in that case.
  EXPECT_GT(held[0][tone], 10 * std::max(frame.Analyzer.Pipeline.AvgSpectrum[tone], 1u)) << "the burst is held";
  // Compares all bins, not just the tone's, so a single block missed at one speed can show
  // anywhere in the spectrum.
  EXPECT_EQ(held[1], held[0]);
}

}  // namespace
