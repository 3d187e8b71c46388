// SPDX-License-Identifier: GPL-3.0-or-later
// Gapless Real Time on the simulated board: its input counts (a ramp), so
// every analysed block shows where it came from, and a lost or repeated
// sample breaks the count.

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "acquisition/analyzer.h"
#include "platform/sim_sound.h"
#include "resources/ids.h"
#include "resources/string_table.h"
#include "support/recording_shell.h"

namespace {

// Notes the first sample of every analysed block, and whether each block
// counted up by one from sample to sample.
class TBlockLog : public TRecordingShell {
 public:
  void BlockAnalysed(const TSpectrumFrame& frame) override {
    TRecordingShell::BlockAnalysed(frame);
    if (!Analyzer) return;
    const int16_t* block = frame.SampleBlock;
    for (int j = 1; j < frame.BlockLength; ++j)
      if (Step(block[j - 1], block[j]) != 1) ++BrokenBlocks;
    Starts.push_back(block[0]);
  }
  // The ramp's step from a to b, modulo its period.
  int Step(int16_t a, int16_t b) const {
    const int period = Analyzer->Settings.BitsPerSample() == 16 ? 65536 : 256;
    return ((static_cast<int>(b) - static_cast<int>(a)) % period + period) % period;
  }

  const TAnalyzer* Analyzer = nullptr;
  std::vector<int16_t> Starts;
  int BrokenBlocks = 0;
};

class GaplessTest : public ::testing::Test {
 protected:
  GaplessTest() {
    Board.Inputs().front().Signal = {TSimWaveform::Ramp, 0.0, 1.0};
    Log.Analyzer = &Analyzer;
    Analyzer.Settings.OpMode = ModeRealTime;
    Analyzer.Settings.GaplessRealTime = 1;
    Analyzer.Settings.ShowSpectrum = Analyzer.Settings.ShowSpectrogram = 1;
    Analyzer.Run.TimeSource = [] { return int32_t{1000}; };
  }
  void Use(int bits, int fftSize, int overlap) {
    Analyzer.Settings.SamplingRate = 11025;
    Analyzer.Settings.SampleSize = static_cast<int16_t>(bits);
    Analyzer.Settings.ApplySampleSize(bits);
    Analyzer.Settings.FFTSize = static_cast<int16_t>(fftSize);
    Analyzer.Settings.OverlapPercent = static_cast<int16_t>(overlap);
  }
  void Run(int ms) {
    for (int t = 0; t < ms; t += 10) {
      Clock->Advance(10000);
      Analyzer.Run.OnTimer();
    }
  }

  std::shared_ptr<TManualClock> Clock = std::make_shared<TManualClock>();
  TSimSoundSystem Board{Clock};
  TBlockLog Log;
  TAnalyzer Analyzer{Log, Board};
};

// Back to back, or overlapping by the hop: block k starts k hops after the
// first sample, every sample in between is analysed once, and what is not
// yet analysed is less than a block.
TEST_F(GaplessTest, EverySampleIsAnalysedOnceInOrder) {
  const struct {
    int Bits, FFTSize, Overlap;
  } cases[] = {{8, 512, 0}, {16, 512, 0}, {16, 512, 50}, {8, 128, 90}, {16, 512, 99}, {16, 2048, 75}, {16, 16384, 0}};
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.Bits << "-bit, " << c.FFTSize << " points, " << c.Overlap << " %");
    Log.Starts.clear();
    Log.BrokenBlocks = 0;
    Use(c.Bits, c.FFTSize, c.Overlap);
    Analyzer.Run.ActionRun();
    ASSERT_EQ(Analyzer.Run.RunState, StateRunning);
    const uint64_t startSample = (Clock->Now * 11025) / 1000000;
    Run(4000);
    ASSERT_EQ(Analyzer.Run.RunState, StateRunning);
    const int hop = Analyzer.Settings.HopSamples();
    ASSERT_GE(Log.Starts.size(), 2u);
    EXPECT_EQ(Log.BrokenBlocks, 0);
    EXPECT_EQ(Log.Step(static_cast<int16_t>(startSample), Log.Starts.front()), 0);
    for (size_t k = 1; k < Log.Starts.size(); ++k)
      ASSERT_EQ(Log.Step(Log.Starts[k - 1], Log.Starts[k]), hop % (c.Bits == 16 ? 65536 : 256)) << k;
    // What the device has captured is what was analysed (hop by hop), what
    // waits in the stream, and the part of a header still being filled.
    const uint64_t bytes = Analyzer.Settings.BytesPerSample();
    const uint64_t analysed = Log.Starts.size() * hop * bytes;
    const uint64_t captured = Analyzer.Run.WaveIn->GetPosition();
    EXPECT_LT(Analyzer.Run.GaplessCapture.Available(), static_cast<size_t>(c.FFTSize) * bytes);
    EXPECT_LE(analysed + Analyzer.Run.GaplessCapture.Available(), captured);
    EXPECT_LT(captured - analysed - Analyzer.Run.GaplessCapture.Available(), 220 * bytes);  // one 20 ms header
    EXPECT_EQ(Analyzer.Run.GaplessCapture.Overrun(), 0u);
    Analyzer.Run.ActionStop();
    EXPECT_EQ(Board.OpenInputs(), 0);
  }
}

// An analysis that cannot keep up (a block for every sample) falls behind
// by at most the stream's ten seconds: the oldest input gives way, counted,
// and the run goes on.
TEST_F(GaplessTest, FallingBehindDropsTheOldestInputOnly) {
  Use(8, 128, 99);  // a hop of one sample: 11025 blocks a second
  Analyzer.Settings.ShowSpectrogram = 0;
  Analyzer.Run.ActionRun();
  Run(30000);  // 46 samples a tick more than it analyses: ten seconds behind after 24
  EXPECT_EQ(Analyzer.Run.RunState, StateRunning);
  EXPECT_GT(Analyzer.Run.GaplessCapture.Overrun(), 0u);
  EXPECT_LE(Analyzer.Run.GaplessCapture.Available(), 10u * 11025);
}

// Without the option, blocks are captured one at a time: the input between them is lost.
TEST_F(GaplessTest, WithoutTheOptionBlocksHaveGaps) {
  Analyzer.Settings.GaplessRealTime = 0;
  Use(16, 512, 0);
  Analyzer.Run.ActionRun();
  Run(1000);
  ASSERT_GE(Log.Starts.size(), 2u);
  EXPECT_GT(Log.Step(Log.Starts[0], Log.Starts[1]), 512);
}

// The trigger tests each block of the stream; blocks that do not fire are
// skipped by one hop, and the run ends after the first that fires.
TEST_F(GaplessTest, TriggerSkipsHopByHopThenStops) {
  Use(16, 512, 0);
  Analyzer.Settings.TriggerEnable = 1;
  Analyzer.Settings.TriggerThreshold = 2000;  // first reached in the block of samples 1536 .. 2047
  Analyzer.Run.ActionRun();
  Run(1000);
  EXPECT_EQ(Analyzer.Run.RunState, StateStopped);
  ASSERT_EQ(Log.Starts.size(), 1u);
  EXPECT_EQ(Log.Starts[0], 1536);
  EXPECT_EQ(Board.OpenInputs(), 0);
}

// A device that stops taking buffers ends the run with a message rather than a silent stall.
TEST_F(GaplessTest, RefusedBufferEndsTheRun) {
  Use(8, 512, 0);
  Analyzer.Run.ActionRun();
  Run(200);
  ASSERT_EQ(Analyzer.Run.RunState, StateRunning);
  Board.Faults().AddBuffer = TWaveResult::Error;
  Run(100);
  EXPECT_EQ(Analyzer.Run.RunState, StateStopped);
  ASSERT_EQ(Log.Messages.size(), 1u);
  EXPECT_EQ(Log.Messages[0].Text, LoadResString(StrDeviceFailure));
  EXPECT_EQ(Board.OpenInputs(), 0);
}

// The device refuses the ring at the start: nothing stays open.
TEST_F(GaplessTest, RefusedStartLeavesNothingOpen) {
  Use(8, 512, 0);
  Board.Faults().AddBuffer = TWaveResult::Error;
  Analyzer.Run.ActionRun();
  EXPECT_EQ(Analyzer.Run.RunState, StateStopped);
  EXPECT_EQ(Analyzer.Run.WaveInActive, 0);
  EXPECT_FALSE(Analyzer.Run.GaplessCapture.Active());
  EXPECT_EQ(Board.OpenInputs(), 0);
  ASSERT_EQ(Log.Messages.size(), 1u);
  EXPECT_EQ(Log.Messages[0].Text, LoadResString(StrDeviceFailure));
}

}  // namespace
