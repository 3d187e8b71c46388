// SPDX-License-Identifier: GPL-3.0-or-later
// The run loop: starting, stopping, the tick in every mode, the trigger, and
// what the views and bars are told.

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <string>

#include "sim_fixture.h"
#include "support/scratch_dir.h"

namespace {

using RunControlTest = TSimRunTest;

// Follows one Real Time run from start to stop: the device and the timer are acquired together,
// the average fills while ticks arrive, and the stop gives both back.
TEST_F(RunControlTest, RealTimeRunsOnTheBoardUntilStopped) {
  Analyzer.Run.ActionRun();
  ASSERT_EQ(Analyzer.Run.RunState, StateRunning);
  EXPECT_TRUE(Shell.TimerSet);
  EXPECT_EQ(Analyzer.Run.StartTime, 1000);
  EXPECT_EQ(Board.OpenInputs(), 1);
  EXPECT_EQ(Shell.RunStateChanges, 1);

  // A 552-sample capture takes 50 ms at 11025 Hz: nothing is analysed before.
  for (int i = 0; i < 4; ++i) Tick();
  // Four ticks are 40 ms, or 441 samples, still short of the 552 the capture needs.
  EXPECT_EQ(Shell.BlocksAnalysed, 0);
  EXPECT_EQ(Analyzer.Pipeline.AvgCount, 0);
  for (int i = 0; i < 60; ++i) Tick();
  // A finished capture is noticed only on a tick, so each takes six ticks of 10 ms. The lower
  // limit of 5 leaves room and does not pin the exact count.
  EXPECT_GE(Shell.BlocksAnalysed, 5);
  EXPECT_EQ(Analyzer.Pipeline.AvgCount, Analyzer.Settings.AverageBlocks) << "the average is full";
  // Bin 46 stands for 46 * 11025 / 512 = 990 Hz, so the tolerance is one bin width, 21.5 Hz,
  // rounded up.
  EXPECT_NEAR(PeakHz(), 1000, 22);
  // The marker's frequency is turned into a bin on the same scale as the peak: 1000 Hz is 46.4
  // bins and becomes 46.
  EXPECT_EQ(Analyzer.Settings.MarkerBin(0), 46);
  EXPECT_EQ(Analyzer.Pipeline.PeakBin, 46);

  Analyzer.Run.ActionStop();
  EXPECT_EQ(Analyzer.Run.RunState, StateStopped);
  EXPECT_FALSE(Shell.TimerSet);
  EXPECT_TRUE(NothingOpen());
  // Start and stop raise one change each.
  EXPECT_EQ(Shell.RunStateChanges, 2);
  Analyzer.Run.ActionStop();  // safe in any state
  EXPECT_EQ(Analyzer.Run.RunState, StateStopped);
}

// Covers the two guards of the tick: the run must be going, and the timer must be the run's own.
TEST_F(RunControlTest, TicksWhileStoppedOrFromOtherTimersDoNothing) {
  Tick();
  EXPECT_EQ(Shell.TicksAnalysed, 0);
  EXPECT_EQ(Shell.BlocksAnalysed, 0);
  Analyzer.Run.ActionRun();
  for (int i = 0; i < 20; ++i) {
    // The clock moves 200 ms in all, enough for several captures to complete, so only the foreign
    // timer number keeps them from being analysed.
    Clock->Advance(10000);
    Analyzer.Run.OnTimer(RunTimerId + 1);
  }
  EXPECT_EQ(Shell.TicksAnalysed, 0);
  EXPECT_EQ(Shell.BlocksAnalysed, 0);
  EXPECT_EQ(Analyzer.Pipeline.AvgCount, 0);
}

// Real Time has a single capture under way at a time. A tick takes the finished one, queues it
// again and analyses one block, however much time has gone by.
TEST_F(RunControlTest, RealTimeAnalysesOneBlockPerCompletedCapture) {
  Analyzer.Settings.ShowTimeSeries = 1;
  Analyzer.Run.ActionRun();
  // Drops what the start itself reported, so the counts below belong to the ticks.
  Shell.Clear();
  Tick(60);  // more than one capture's worth of time, but only one header
  EXPECT_EQ(Shell.TicksAnalysed, 1);
  EXPECT_EQ(Shell.BlocksAnalysed, 1);
  // A clear done flag shows that the header went back to the device within the same tick; if it
  // stayed done, the next tick would analyse the same samples again.
  EXPECT_EQ(Analyzer.Run.WaveHeader->Flags & WHDR_DONE, 0u) << "the next capture is queued at once";
  // Only 10 of the roughly 50 ms have passed since the header was queued again.
  Tick(10);
  EXPECT_EQ(Shell.TicksAnalysed, 1) << "a fresh capture is not complete yet";
  EXPECT_EQ(Shell.BlocksAnalysed, 1);
  EXPECT_EQ(Analyzer.Pipeline.AvgCount, 1);
}

// The refusal must come before anything is started, so neither the run state nor the timer may
// show a trace of it.
TEST_F(RunControlTest, PostProcessWithoutDataAsksForAFile) {
  Analyzer.Settings.OpMode = ModePostProcess;
  Analyzer.Run.ActionRun();
  ASSERT_EQ(Shell.Messages.size(), 1u);
  EXPECT_EQ(Shell.Messages[0].Text, "Please Open a .WAV file for processing");
  EXPECT_EQ(Shell.Messages[0].Caption, "");
  EXPECT_EQ(Shell.Messages[0].Icon(), MB_ICONASTERISK);
  EXPECT_EQ(Analyzer.Run.RunState, StateStopped);
  EXPECT_FALSE(Shell.TimerSet);
}

// The smallest case of the end rule: a block is taken only if its start plus 512 is less than the
// data length, and 0 + 512 < 512 is false. The run therefore starts and ends on its first tick.
TEST_F(RunControlTest, PostProcessOverExactlyOneBlockAnalysesNothing) {
  Analyzer.Settings.OpMode = ModePostProcess;
  // Bytes of 200 are neither 0 nor the 8-bit midpoint of 128, so a fetched block could not be
  // mistaken for an empty one.
  LoadDocument(512, [](uint32_t) { return uint8_t{200}; });
  Analyzer.Document.PlaceAt(0);
  Analyzer.Run.ActionRun();
  ASSERT_EQ(Analyzer.Run.RunState, StateRunning);
  Tick();
  EXPECT_EQ(Analyzer.Run.RunState, StateStopped);
  EXPECT_EQ(Analyzer.Document.Position, 0u);
  // Ending the run still moves the position back to the start, and the bars are told exactly once.
  EXPECT_EQ(Shell.PositionUpdates, std::vector<int>{1});
  EXPECT_EQ(Shell.TicksAnalysed, 0);
  EXPECT_EQ(Analyzer.Pipeline.AvgCount, 0);
  EXPECT_EQ(Analyzer.Pipeline.SampleBlock[0], 0) << "nothing was fetched";
}

TEST_F(RunControlTest, PostProcessWithOverlapStepsByTheHopToTheLastWholeBlock) {
  // 16-bit samples numbered by their index, so a block's first slot tells where it started.
  UseFormat(11025, 16);
  Analyzer.Settings.OverlapPercent = 50;
  // Half of 512 samples is kept from block to block, so each start lies 256 further on.
  ASSERT_EQ(Analyzer.Settings.HopSamples(), 256);
  std::vector<int16_t> samples(1800);
  for (size_t i = 0; i < samples.size(); ++i) samples[i] = static_cast<int16_t>(i);
  LoadSamples16(samples);
  Analyzer.Settings.OpMode = ModePostProcess;
  Analyzer.Run.ActionRun();

  // Collects the index where each analysed block began. The start at 1280 is the last, as 1280 +
  // 512 = 1792 is below 1800 while 1536 + 512 = 2048 is not.
  std::vector<int> starts;
  while (Analyzer.Run.RunState == StateRunning) {
    const int before = Shell.BlocksAnalysed;
    Tick();
    // The tick that finds the end analyses nothing and leaves the old block in place, so a start
    // is noted only when the block count has grown.
    if (Shell.BlocksAnalysed > before) starts.push_back(Analyzer.Pipeline.SampleBlock[0]);
  }
  // The last start p has p + 512 < 1800 samples.
  EXPECT_EQ(starts, (std::vector<int>{0, 256, 512, 768, 1024, 1280}));
  EXPECT_EQ(Analyzer.Document.Position, 0u) << "the position returns to the start";
  EXPECT_FALSE(Shell.TimerSet);
}

// 16-bit silence with single spikes at the given samples.
std::vector<int16_t> Spikes(size_t length, std::initializer_list<size_t> at) {
  std::vector<int16_t> s(length, 0);
  // The indexes are not checked, so each must be below length. The height of 20000 is chosen to
  // clear the trigger threshold of 10000 that the tests set.
  for (size_t i : at) s[i] = 20000;
  return s;
}

// Without re-arming, the trigger fires once: blocks below the threshold are passed over
// unanalysed, the first one above it is analysed, and the run ends there.
TEST_F(RunControlTest, PostProcessTriggerSkipsHopByHopAndStopsAfterTheFiringBlock) {
  UseFormat(11025, 16);
  // The spike at 6000 is never reached; it is there so that a run that failed to stop would
  // analyse a second block.
  LoadSamples16(Spikes(8192, {3000, 6000}));
  Analyzer.Settings.OpMode = ModePostProcess;
  Analyzer.Settings.TriggerEnable = 1;
  Analyzer.Settings.TriggerThreshold = 10000;
  Analyzer.Run.ActionRun();
  // The start arms the trigger, before any block has been looked at.
  EXPECT_EQ(Analyzer.Run.TriggerArmed, 1);
  TickUntilStopped(100);
  // Blocks start at 0, 512, ... ; the one from 2560 holds the spike at 3000.
  EXPECT_EQ(Shell.BlocksAnalysed, 1);
  EXPECT_EQ(Analyzer.Pipeline.AvgCount, 1);
  // The spike sits at slot 440 of the block, which proves that the block began at sample 2560.
  EXPECT_EQ(Analyzer.Pipeline.SampleBlock[3000 - 2560], 20000);
  // The position counts bytes, hence the factor 2: the end of the firing block is sample 3072,
  // byte 6144.
  EXPECT_EQ(Analyzer.Document.Position, 2u * (2560 + 512)) << "stopped right after the block, not at the end of the data";
  EXPECT_EQ(Analyzer.Run.TriggerArmed, 0);
}

// With re-arming, the same data gives two analysed blocks: the one from 2560 with the spike at
// 3000, and the one from 5632 with the spike at 6000. The silent blocks between them never enter
// the average.
TEST_F(RunControlTest, PostProcessTriggerWithReArmAnalysesEveryFiringBlock) {
  UseFormat(11025, 16);
  LoadSamples16(Spikes(8192, {3000, 6000}));
  Analyzer.Settings.OpMode = ModePostProcess;
  Analyzer.Settings.TriggerEnable = 1;
  Analyzer.Settings.TriggerAutoReset = 1;
  Analyzer.Settings.TriggerThreshold = 10000;
  Analyzer.Run.ActionRun();
  TickUntilStopped(100);
  EXPECT_EQ(Shell.BlocksAnalysed, 2);
  EXPECT_EQ(Analyzer.Pipeline.AvgCount, 2);
  // Running out of data returns the position to the start, unlike the stop after a single firing,
  // which leaves it behind the block.
  EXPECT_EQ(Analyzer.Document.Position, 0u) << "ran to the end of the data";
  // Armed again after the last firing, even though no later block used it.
  EXPECT_EQ(Analyzer.Run.TriggerArmed, 1);
}

// In Real Time a block below the threshold is dropped but the capture is queued again, so waiting
// has no time limit.
TEST_F(RunControlTest, RealTimeTriggerWaitsThenStopsOrKeepsGoing) {
  UseFormat(11025, 16);
  Analyzer.Settings.TriggerEnable = 1;
  Analyzer.Settings.TriggerThreshold = 30000;  // above the tone's level: never fires
  Analyzer.Run.ActionRun();
  // 500 ms pass with the tone present, so it is the level and not a lack of captures that keeps
  // the block count at 0.
  for (int i = 0; i < 50; ++i) Tick();
  EXPECT_EQ(Analyzer.Run.RunState, StateRunning);
  EXPECT_EQ(Shell.BlocksAnalysed, 0);
  EXPECT_EQ(Analyzer.Pipeline.AvgCount, 0);
  EXPECT_EQ(Board.OpenInputs(), 1) << "the capture goes on while waiting";
  Analyzer.Run.ActionStop();

  for (int16_t reArm : {0, 1}) {
    SCOPED_TRACE(reArm);
    Shell.Clear();
    // The second pass differs only in re-arming, so any difference in the outcome comes from it.
    Analyzer.Settings.TriggerAutoReset = reArm;
    Analyzer.Settings.TriggerThreshold = 10000;  // the tone reaches 16383
    Analyzer.Run.ActionRun();
    // The loop also ends when the run stops by itself; 50 ticks are merely the upper limit.
    for (int i = 0; i < 50 && Analyzer.Run.RunState == StateRunning; ++i) Tick();
    if (reArm) {
      EXPECT_EQ(Analyzer.Run.RunState, StateRunning);
      EXPECT_GE(Shell.BlocksAnalysed, 5);
    } else {
      EXPECT_EQ(Analyzer.Run.RunState, StateStopped);
      EXPECT_EQ(Shell.BlocksAnalysed, 1) << "the firing block is shown, then the run ends";
      // The trigger's own stop must release the device just as the user's does.
      EXPECT_TRUE(NothingOpen());
    }
    // Ends the re-arming run; after the single firing it is a repeated stop with nothing left to
    // do.
    Analyzer.Run.ActionStop();
  }
}

TEST_F(RunControlTest, WithoutAFrequencyViewNoTransformRuns) {
  // The time series needs only the raw samples. The block is still fetched and the tick reported,
  // but the spectrum and its average are left alone.
  Analyzer.Settings.ShowSpectrum = 0;
  Analyzer.Settings.ShowTimeSeries = 1;
  Analyzer.Settings.OpMode = ModePostProcess;
  LoadDocument(4000, [](uint32_t i) { return static_cast<uint8_t>(SimSampleValue({}, i, 11025, 8)); });
  Analyzer.Run.ActionRun();
  Shell.Clear();
  Tick();
  EXPECT_EQ(Shell.TicksAnalysed, 1) << "the time series shows the block";
  EXPECT_EQ(Shell.BlocksAnalysed, 0) << "no frequency view, no analysed block";
  EXPECT_EQ(Analyzer.Pipeline.AvgCount, 0);
  EXPECT_EQ(Analyzer.Pipeline.FFTBuffer[100].im, 0) << "the buffer holds the raw block, untransformed";
}

TEST_F(RunControlTest, EveryShownViewHearsOfTheBlockAndItsTick) {
  // The shell is told per block and per tick, not per view: with all four shown, each count below
  // is still 1.
  Analyzer.Settings.ShowTimeSeries = Analyzer.Settings.ShowSpectrum = Analyzer.Settings.ShowSpectrogram = Analyzer.Settings.ShowSurface = 1;
  Analyzer.Settings.OpMode = ModePostProcess;
  LoadDocument(4000, [](uint32_t i) { return static_cast<uint8_t>(SimSampleValue({}, i, 11025, 8)); });
  Analyzer.Run.ActionRun();
  Shell.Clear();
  Tick();
  EXPECT_EQ(Shell.BlocksAnalysed, 1);
  EXPECT_EQ(Shell.TicksAnalysed, 1);
  EXPECT_EQ(Analyzer.Pipeline.AvgCount, 1);
  EXPECT_NEAR(PeakHz(), 1000, 22);
}

// A recording grows the document on every tick, but a block is analysed only when more than 512
// samples are in.
TEST_F(RunControlTest, RecordingAnalysesOnceMoreThanABlockIsIn) {
  Analyzer.Settings.OpMode = ModeRecorder;
  Analyzer.ActionRec();
  ASSERT_EQ(Analyzer.Run.RunState, StateRecording);
  Shell.Clear();
  Tick(40);  // 441 samples: less than a block
  // 40 ms at 11025 Hz are 441 samples, and in 8 bits that is also the byte count. Position and
  // length advance together while recording.
  EXPECT_EQ(Analyzer.Document.Position, 441u);
  EXPECT_EQ(Analyzer.Document.DataLength, 441u);
  EXPECT_EQ(Shell.BlocksAnalysed, 0);
  Tick(10);  // 551 samples
  // 551 samples are more than the 512 of a block, so this tick gives the first spectrum.
  EXPECT_EQ(Shell.BlocksAnalysed, 1);
  EXPECT_EQ(Analyzer.Pipeline.AvgCount, 1);
  EXPECT_EQ(Shell.TicksAnalysed, 1) << "the spectrum shows it";
  // The readout moves on every tick, including the first, which had too little data to analyse.
  EXPECT_EQ(Shell.PositionUpdates, (std::vector<int>{3, 3}));
}

// Walks through the transitions that need an implicit stop: each command must close the stream of
// the run before it opens its own, so at no point are an input and an output open together.
TEST_F(RunControlTest, TransportMovesBetweenRecordingAndPlaying) {
  Analyzer.Settings.OpMode = ModeRecorder;
  // The caption in place before the recording is the base of the one expected after it.
  Shell.Caption = "Velkor";
  Analyzer.ActionRec();
  for (int i = 0; i < 50; ++i) Tick();
  Analyzer.ActionRec();  // already recording: nothing happens
  EXPECT_EQ(Analyzer.Run.RunState, StateRecording);
  uint32_t recorded = Analyzer.Document.DataLength;
  // 50 ticks are 500 ms, about 5512 bytes in 8 bits.
  EXPECT_GT(recorded, 5000u);

  Analyzer.Run.ActionPlay();  // stops the recording first
  EXPECT_EQ(Analyzer.Run.RunState, StatePlaying);
  EXPECT_EQ(Shell.Caption, "Velkor [Untitled]");
  EXPECT_EQ(Analyzer.Document.PlayBase, 0u) << "at the end of the data, playback starts over";
  EXPECT_EQ(Board.OpenInputs(), 0);
  EXPECT_EQ(Board.OpenOutputs(), 1);
  // One tick lets the playback get away from 0; without it, the check that the new recording
  // starts later in the data would prove nothing.
  Tick();
  Analyzer.Run.ActionPlay();  // already playing: nothing happens
  EXPECT_EQ(Analyzer.Run.RunState, StatePlaying);

  Analyzer.ActionRec();  // stops the playback, records from where it got to
  EXPECT_EQ(Analyzer.Run.RunState, StateRecording);
  EXPECT_EQ(Board.OpenOutputs(), 0);
  // CaptureBase is where the new recording writes in the document, so what was played before that
  // point is kept.
  EXPECT_EQ(Analyzer.Document.CaptureBase, Analyzer.Document.Position);
  EXPECT_GT(Analyzer.Document.CaptureBase, 0u);

  Analyzer.Run.CMPostProcess();  // a mode command stops the run
  EXPECT_EQ(Analyzer.Run.RunState, StateStopped);
  EXPECT_EQ(Analyzer.Settings.OpMode, ModePostProcess);
  // A recording holds more room than data while it goes on. Leaving for Post Process trims both
  // the count and the storage to the data.
  EXPECT_EQ(Analyzer.Document.BufferSize, Analyzer.Document.DataLength) << "the recording's spare room is given back";
  EXPECT_EQ(Analyzer.Document.Data.size(), Analyzer.Document.DataLength);
  EXPECT_TRUE(NothingOpen());
  EXPECT_EQ(Shell.Raised(TSettingsChange::Mode), 1) << "the menu and the toolbar follow the new mode";
}

TEST_F(RunControlTest, PostProcessModeKeepsTheBlockWhenItCannotShrink) {
  LoadDocument(1000, [](uint32_t) { return uint8_t{1}; });
  // 1000 bytes of data in 5000 bytes of storage give the mode command something to shrink.
  Analyzer.Document.Data.resize(5000);
  Analyzer.Document.BufferSize = 5000;
  // One byte less than the 1000 the trimmed block needs, so the shrink is refused.
  Analyzer.Memory.Limit = 999;
  Analyzer.Run.CMPostProcess();
  ASSERT_EQ(Shell.Messages.size(), 1u);
  EXPECT_EQ(Shell.Messages[0].Text, LoadResString(StrInsufficientMemory));
  EXPECT_EQ(Shell.Messages[0].Caption, "Stop");
  EXPECT_EQ(Shell.Messages[0].Flags, MB_OK);
  // After a refused shrink BufferSize is lowered to the data while the storage stays larger. Code
  // must therefore not assume that BufferSize equals Data.size(), only that it fits inside.
  EXPECT_EQ(Analyzer.Document.BufferSize, 1000u);
  EXPECT_EQ(Analyzer.Document.Data.size(), 5000u);
}

// A mode command stops a run of any kind before switching, so the new mode starts with no device
// open.
TEST_F(RunControlTest, ModeCommandsStopAndSwitch) {
  Analyzer.Run.ActionRun();
  Analyzer.Run.CMRecorder();
  EXPECT_EQ(Analyzer.Settings.OpMode, ModeRecorder);
  EXPECT_EQ(Analyzer.Run.RunState, StateStopped);
  EXPECT_TRUE(NothingOpen());
  Analyzer.Run.ActionRun();  // Recorder has no Run: nothing starts
  EXPECT_EQ(Analyzer.Run.RunState, StateStopped);
  EXPECT_FALSE(Shell.TimerSet);
  Analyzer.CMRealTime();
  EXPECT_EQ(Analyzer.Settings.OpMode, ModeRealTime);
  // Two switches, two events; the Run that Recorder ignored adds none.
  EXPECT_EQ(Shell.Raised(TSettingsChange::Mode), 2);
}

TEST_F(RunControlTest, RealTimeModeWaitsForTheSavePrompt) {
  Analyzer.Settings.OpMode = ModeRecorder;
  LoadDocument(1000, [](uint32_t) { return uint8_t{128}; });
  // An unsaved change is what makes leaving for Real Time ask first, because that mode drops the
  // document.
  Analyzer.Document.DocModified = 1;
  Shell.Answers = {IDCANCEL};
  Analyzer.CMRealTime();
  EXPECT_EQ(Analyzer.Settings.OpMode, ModeRecorder) << "Cancel keeps the recording and its mode";
  EXPECT_EQ(Analyzer.Document.DocLoaded, 1);
  EXPECT_EQ(Shell.ToolbarRebuilds, 0);
  EXPECT_EQ(Shell.ModeMenuUpdates, 1) << "the clicked item's check mark goes back";
  EXPECT_EQ(Shell.Raised(TSettingsChange::Mode), 0);
  // Declining to save lets the switch go ahead and discards the 1000 bytes, so the document is no
  // longer loaded.
  Shell.Answers = {IDNO};
  Analyzer.CMRealTime();
  EXPECT_EQ(Analyzer.Settings.OpMode, ModeRealTime);
  EXPECT_EQ(Analyzer.Document.DocLoaded, 0);
  EXPECT_EQ(Shell.Raised(TSettingsChange::Mode), 1);
}

TEST_F(RunControlTest, RewindAndForwardMoveThePositionAndSaySo) {
  UseFormat(11025, 16);
  // 1001 bytes hold 500 whole 16-bit samples and one odd byte.
  LoadDocument(1001, [](uint32_t) { return uint8_t{0}; });
  Analyzer.Settings.OpMode = ModeRecorder;
  Analyzer.Settings.ShowTimeSeries = 1;
  // Starting between the two ends makes both moves visible.
  Analyzer.Document.PlaceAt(400);
  Analyzer.Run.ActionForward();
  EXPECT_EQ(Analyzer.Document.Position, 1000u) << "lowered to a sample boundary";
  Analyzer.Run.ActionRewind();
  EXPECT_EQ(Analyzer.Document.Position, 0u);
  EXPECT_EQ(Shell.PositionUpdates, (std::vector<int>{1, 1})) << "the shell hears of each move";

  Analyzer.Run.ActionPlay();
  // Moving the position under an open output would put the document and the device at odds, so the
  // playback is ended first.
  Analyzer.Run.ActionForward();  // stops the playback first
  EXPECT_EQ(Analyzer.Run.RunState, StateStopped);
  EXPECT_TRUE(NothingOpen());
}

TEST_F(RunControlTest, ApplySettingsResetsAndRedrawsEverything) {
  Analyzer.Settings.ShowTimeSeries = Analyzer.Settings.ShowSurface = 1;
  Analyzer.Settings.FFTSize = 256;
  Analyzer.Settings.OverlapPercent = 75;
  // Known non-zero values in the whole arrays show afterwards which slots were cleared and which
  // were left alone.
  Analyzer.Pipeline.SampleBlock.fill(7);
  Analyzer.Pipeline.AvgSpectrum.fill(9);
  Analyzer.Pipeline.AvgCount = 3;
  Analyzer.Pipeline.PeakValue = 99;
  Analyzer.ApplySettings();
  EXPECT_EQ(Shell.SettingsChanges, std::vector<TSettingsChange>{TSettingsChange::Analysis});
  // 75 percent overlap leaves a quarter of the block: 256 / 4 = 64.
  EXPECT_EQ(Analyzer.Settings.HopSamples(), 64);
  EXPECT_EQ(Analyzer.Settings.MarkerBin(0), 23);  // 1000 Hz at 43.07 Hz per bin
  // The peak restarts at 1, not 0.
  EXPECT_EQ(Analyzer.Pipeline.PeakValue, 1u);
  EXPECT_EQ(Analyzer.Pipeline.AvgCount, 0);
  // Slot 255 is the last of the new block and slot 256 the first beyond it; the array keeps its
  // full length at every FFT size.
  EXPECT_EQ(Analyzer.Pipeline.SampleBlock[255], 0);
  EXPECT_EQ(Analyzer.Pipeline.SampleBlock[256], 7) << "only the block's slots are cleared";
  // A block of 256 has 128 bins, so 127 is the last one to clear.
  EXPECT_EQ(Analyzer.Pipeline.AvgSpectrum[127], 0u);
}

// Starts that cannot go on are undone, so no device stays open behind a stopped run.
TEST_F(RunControlTest, StartWithoutTimerIsUndone) {
  // The timer is refused although the device works, so the start has to take back what it already
  // did.
  Shell.FailTimer = true;
  Analyzer.Run.ActionRun();
  ASSERT_EQ(Shell.Messages.size(), 1u);
  EXPECT_EQ(Shell.Messages[0].Text, LoadResString(StrTimerFailure));
  EXPECT_EQ(Shell.Messages[0].Caption, "Stop");
  EXPECT_EQ(Shell.Messages[0].Icon(), MB_ICONHAND);
  EXPECT_EQ(Analyzer.Run.RunState, StateStopped);
  EXPECT_TRUE(NothingOpen());
}

TEST_F(RunControlTest, StartWithoutTwiddleTableIsUndone) {
  // A capture is 40 samples longer than its block: 552 for 512, and 2088 here.
  Analyzer.Settings.FFTSize = 2048;
  // The table needs 8 * 2048 = 16384 bytes and the limit is one below, so this allocation alone
  // fails.
  Analyzer.Memory.Limit = 8 * 2048 - 1;  // the 2088-byte capture fits, the 16 KB table does not
  Analyzer.Run.ActionRun();
  ASSERT_EQ(Shell.Messages.size(), 1u);
  EXPECT_EQ(Shell.Messages[0].Text, LoadResString(StrInsufficientMemory));
  EXPECT_EQ(Analyzer.Run.RunState, StateStopped);
  EXPECT_FALSE(Shell.TimerSet);
  EXPECT_TRUE(NothingOpen());
}

TEST_F(RunControlTest, DeviceRefusingMidRunEndsTheRunWithAMessage) {
  Analyzer.Run.ActionRun();
  // Set after the start, so the first buffer is already accepted. The fault appears when the
  // finished capture is queued again, around the sixth tick, well within the ten.
  Board.Faults().AddBuffer = TWaveResult::Error;
  for (int i = 0; i < 10; ++i) Tick();
  EXPECT_EQ(Analyzer.Run.RunState, StateStopped);
  // The remaining ticks reach a stopped run, so the message must not be repeated.
  ASSERT_EQ(Shell.Messages.size(), 1u);
  EXPECT_EQ(Shell.Messages[0].Text, LoadResString(StrDeviceFailure));
  EXPECT_TRUE(NothingOpen());
}

// The sound server going away mid-run: the run ends on the next tick with one
// message, and whatever was recorded before stays in the document.
TEST_F(RunControlTest, LostConnectionEndsEveryKindOfRunOnceKeepingTheRecording) {
  // One kind of run: the mode it needs, the command that starts it, and the state that shows it is
  // going.
  struct TCase {
    const char* Name;
    int16_t Mode;
    TTransport Action;
    int16_t RunningState;
  };
  const TCase cases[] = {
      {"real time", ModeRealTime, TTransport::Run, StateRunning},
      {"recording", ModeRecorder, TTransport::Record, StateRecording},
      {"playback", ModeRecorder, TTransport::Play, StatePlaying},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    Shell.Clear();
    // Each case expects exactly one message, so those of the case before must be gone.
    Shell.Messages.clear();
    Analyzer.Settings.OpMode = c.Mode;
    // Playback needs data of its own: 22050 bytes are two seconds, far more than the 300 ms played
    // here, so it cannot reach the end before the loss.
    if (c.RunningState == StatePlaying) LoadDocument(22050, [](uint32_t i) { return static_cast<uint8_t>(i); });
    Analyzer.Transport(c.Action);
    ASSERT_EQ(Analyzer.Run.RunState, c.RunningState);
    for (int i = 0; i < 30; ++i) Tick();
    // Taken before the loss, as the length that must survive it.
    const uint32_t before = Analyzer.Document.DataLength;

    Clock->Advance(20000);  // samples due after the loss never arrive
    Board.LoseConnection();
    // The loss is noticed on a tick, not at the moment it happens.
    Analyzer.Run.OnTimer();
    EXPECT_EQ(Analyzer.Run.RunState, StateStopped);
    EXPECT_FALSE(Shell.TimerSet);
    EXPECT_TRUE(NothingOpen());
    // Handles and header must be gone as well as the device; one left behind would be used or
    // closed again by the next start.
    EXPECT_FALSE(Analyzer.Run.WaveIn || Analyzer.Run.WaveOut || Analyzer.Run.WaveHeader);
    ASSERT_EQ(Shell.Messages.size(), 1u);
    EXPECT_EQ(Shell.Messages[0].Text, LoadResString(StrDeviceFailure));
    EXPECT_EQ(Shell.Messages[0].Icon(), MB_ICONHAND);
    for (int i = 0; i < 5; ++i) Tick();
    EXPECT_EQ(Shell.Messages.size(), 1u) << "told once";
    EXPECT_EQ(Analyzer.Document.DataLength, before);
    if (c.RunningState == StateRecording) {
      // 11025 * 0.3 = 3307.5, and only whole samples count. The 20 ms after the last tick add
      // nothing.
      EXPECT_EQ(Analyzer.Document.DataLength, 3307u) << "every sample of the 300 ms before the loss";
      EXPECT_EQ(Analyzer.Document.DocModified, 1);
      EXPECT_EQ(Shell.Caption, "Velkor [Untitled]") << "the recording's caption is put back";
      TScratchDir dir;
      ASSERT_TRUE(Analyzer.Document.WriteWaveFile(dir / "kept.wav"));
      // The odd length of 3307 bytes needs the pad byte that WAVE files use to keep chunks even,
      // which makes 3352 in all.
      EXPECT_EQ(std::filesystem::file_size(dir / "kept.wav"), 44u + 3307u + 1u) << "header, samples, pad byte";
    }
    if (c.RunningState == StatePlaying) {
      EXPECT_GT(Analyzer.Document.Position, 0u);
      EXPECT_LT(Analyzer.Document.Position, 22050u) << "stopped where the playback got to";
    }
  }
}

// What a whole Post Process run leaves behind, for comparing speeds.
struct TRunOutcome {
  std::vector<uint32_t> Spectrum;
  int16_t AvgCount = 0;
  uint32_t PeakValue = 0;
  int32_t PeakBin = 0;
  // Taken from the count of analysed blocks, since each one gives a line.
  int Lines = 0;        // spectrogram lines added
  int Ticks = 0;
  uint32_t Position = 0;
};

class PostProcessSpeedTest : public TSimRunTest {
 protected:
  // Plays the loaded document from its first block to the end at the given speed and copies the
  // results out, so that the next run cannot overwrite them. It expects a document, Post Process
  // mode and applied settings.
  TRunOutcome RunWholeFile(int16_t blocksPerTick) {
    Analyzer.Settings.BlocksPerTick = blocksPerTick;
    // Every speed must start from the same block, or the averages could not be compared.
    Analyzer.Document.PlaceAt(0);
    Shell.Clear();
    Analyzer.Run.ActionRun();
    TRunOutcome outcome;
    // The 100000 is only a guard against a run that never ends.
    outcome.Ticks = TickUntilStopped(100000);
    // Only the first FFTSize / 2 bins belong to the current size; the array is longer.
    outcome.Spectrum.assign(Analyzer.Pipeline.AvgSpectrum.begin(), Analyzer.Pipeline.AvgSpectrum.begin() + Analyzer.Settings.FFTSize / 2);
    outcome.AvgCount = Analyzer.Pipeline.AvgCount;
    outcome.PeakValue = Analyzer.Pipeline.PeakValue;
    outcome.PeakBin = Analyzer.Pipeline.PeakBin;
    outcome.Lines = Shell.BlocksAnalysed;
    outcome.Position = Analyzer.Document.Position;
    return outcome;
  }
};

// Every block is analysed and averaged in order at any speed, so the end of
// the run is the same; only the number of ticks differs.
TEST_F(PostProcessSpeedTest, EverySpeedEndsWithTheSameSpectrumCountAndPeak) {
  // Each row stresses another part of the averaging: a short one, one long enough never to drop a
  // block, and one in which skipped blocks lie between the averaged ones.
  const struct {
    const char* Name;
    int16_t Overlap;
    int16_t Average;
    int16_t Window;
    bool TriggerReArm;
  } cases[] = {
      {"plain", 0, 4, 0, false},
      {"overlap, infinite average, Hanning", 75, 1000, 2, false},
      {"re-arming trigger skips blocks", 50, 3, 4, true},
  };
  UseFormat(11025, 16);
  std::vector<int16_t> samples(30000);
  // A sine within 12000 stays under the trigger's 15000. The factor i % 2 leaves one spike of
  // 20000 per 7000 samples, at 1, 7001, 14001 and so on, and the sum of at most 32000 still fits
  // 16 bits.
  for (size_t i = 0; i < samples.size(); ++i)
    samples[i] = static_cast<int16_t>(12000 * std::sin(i * 0.31) + (i % 7000 < 3 ? 20000 : 0) * (i % 2));
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    LoadSamples16(samples);
    Analyzer.Settings.OpMode = ModePostProcess;
    Analyzer.Settings.ShowSpectrogram = 1;
    Analyzer.Settings.OverlapPercent = c.Overlap;
    Analyzer.Settings.AverageBlocks = c.Average;
    Analyzer.Settings.SmoothingWindow = c.Window;
    Analyzer.Settings.TriggerEnable = c.TriggerReArm ? 1 : 0;
    Analyzer.Settings.TriggerAutoReset = c.TriggerReArm ? 1 : 0;
    Analyzer.Settings.TriggerThreshold = 15000;
    // Brings the edited settings into force and clears the results of the row before.
    Analyzer.ApplySettings();
    // One block per tick is the reference for all other speeds.
    const TRunOutcome oneBlock = RunWholeFile(1);
    // Guards against comparing runs that analysed next to nothing.
    ASSERT_GT(oneBlock.Lines, 3);
    for (int16_t speed : {int16_t{3}, int16_t{1000}, BlocksAsFastAsPossible}) {
      SCOPED_TRACE(speed);
      const TRunOutcome fast = RunWholeFile(speed);
      EXPECT_EQ(fast.Spectrum, oneBlock.Spectrum);
      EXPECT_EQ(fast.AvgCount, oneBlock.AvgCount);
      EXPECT_EQ(fast.PeakValue, oneBlock.PeakValue);
      EXPECT_EQ(fast.PeakBin, oneBlock.PeakBin);
      EXPECT_EQ(fast.Lines, oneBlock.Lines) << "every block is told: one spectrogram line each";
      EXPECT_EQ(fast.Position, 0u);
      // In the plain case 58 blocks start at 0 to 29184, so even three per tick need only about a
      // third of the ticks.
      EXPECT_LT(fast.Ticks, oneBlock.Ticks);
    }
  }
}


TEST_F(PostProcessSpeedTest, AFastTickTellsViewsAndBarsOnce) {
  Analyzer.Settings.ShowTimeSeries = Analyzer.Settings.ShowSpectrum = Analyzer.Settings.ShowSpectrogram = Analyzer.Settings.ShowSurface = 1;
  Analyzer.Settings.OpMode = ModePostProcess;
  LoadDocument(20000, [](uint32_t i) { return static_cast<uint8_t>(SimSampleValue({}, i, 11025, 8)); });
  // Five blocks in a tick exceed the four the average holds, so both effects show in one tick.
  Analyzer.Settings.BlocksPerTick = 5;
  Analyzer.Run.ActionRun();
  Shell.Clear();
  std::vector<uint32_t> positions;
  // Records where each block began, as the frame reports it, so a skipped or repeated block would
  // show in the list.
  Shell.OnBlockAnalysed = [&](const TSpectrumFrame& frame) { positions.push_back(frame.Position); };
  Tick();
  EXPECT_EQ(positions, (std::vector<uint32_t>{0, 512, 1024, 1536, 2048})) << "every block is told, with its spectrum";
  EXPECT_EQ(Shell.TicksAnalysed, 1) << "the views redraw once";
  EXPECT_EQ(Shell.PositionUpdates, std::vector<int>{1}) << "the readout once";
  EXPECT_EQ(Analyzer.Document.Position, 5u * 512);
  // Five blocks were analysed but the count stays at the average's length of 4.
  EXPECT_EQ(Analyzer.Pipeline.AvgCount, 4);
}

TEST_F(PostProcessSpeedTest, OtherModesStayAtOneBlockPerTick) {
  // The speed setting applies to stored data only; a live capture delivers one block at a time, so
  // there is nothing to hurry through.
  Analyzer.Settings.BlocksPerTick = BlocksAsFastAsPossible;
  Analyzer.Settings.ShowTimeSeries = 1;
  Analyzer.Run.ActionRun();
  Shell.Clear();
  // 60 ms complete the one capture that is queued, and the next begins only in this tick.
  Tick(60);
  EXPECT_EQ(Shell.BlocksAnalysed, 1);
  EXPECT_EQ(Shell.TicksAnalysed, 1);
}

}  // namespace
