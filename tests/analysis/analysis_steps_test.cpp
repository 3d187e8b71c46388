#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>
#include <vector>

#include "acquisition/analyzer.h"
#include "analysis/analysis_frame.h"
#include "analysis/smoothing_window.h"
#include "platform/sim_sound.h"
#include "resources/string_table.h"
#include "support/recording_shell.h"

namespace {

class AnalysisSteps : public ::testing::Test {
 protected:
  void UseBits(int bits) { analyzer.ApplySampleSize(bits); }
  // Fills SampleBlock and FFTBuffer with a marker that a fetch must replace.
  void Poison() {
    analyzer.SampleBlock.fill(-5);
    analyzer.FFTBuffer.fill({-5, -5});
  }
  bool Untouched() const {
    return std::all_of(analyzer.SampleBlock.begin(), analyzer.SampleBlock.end(), [](int16_t v) { return v == -5; }) &&
           std::all_of(analyzer.FFTBuffer.begin(), analyzer.FFTBuffer.end(),
                       [](TComplex32 c) { return c.re == -5 && c.im == -5; });
  }
  // Byte i of a source holds sample i / B: 8-bit i & 0xFF, 16-bit 300 * i - 20000 (LE).
  static std::vector<uint8_t> Source(size_t samples, int bytes) {
    std::vector<uint8_t> v(samples * bytes);
    for (size_t i = 0; i < samples; ++i) {
      if (bytes == 1) {
        v[i] = static_cast<uint8_t>(i);
      } else {
        const uint16_t s = static_cast<uint16_t>(static_cast<int16_t>(300 * static_cast<int>(i) - 20000));
        v[2 * i] = s & 0xFF;
        v[2 * i + 1] = s >> 8;
      }
    }
    return v;
  }
  static int16_t SampleAt(size_t i, int bytes) {
    return bytes == 1 ? static_cast<int16_t>(i & 0xFF) : static_cast<int16_t>(300 * static_cast<int>(i) - 20000);
  }
  void ExpectBlockFrom(size_t firstSample, int bytes) {
    for (int j = 0; j < analyzer.FFTSize; ++j) {
      ASSERT_EQ(analyzer.SampleBlock[j], SampleAt(firstSample + j, bytes)) << j;
      ASSERT_EQ(analyzer.FFTBuffer[j].re, SampleAt(firstSample + j, bytes)) << j;
      ASSERT_EQ(analyzer.FFTBuffer[j].im, 0) << j;
    }
    EXPECT_EQ(analyzer.SampleBlock[analyzer.FFTSize], -5);  // nothing past the block
  }
  void SetDocument(size_t samples, int bytes, uint32_t position) {
    analyzer.Data = Source(samples, bytes);
    analyzer.BufferSize = analyzer.DataLength = static_cast<uint32_t>(analyzer.Data.size());
    analyzer.Position = position;
  }

  TRecordingShell shell;
  TSimSoundSystem sound{std::make_shared<TManualClock>()};
  TAnalyzer analyzer{shell, sound};
};

TEST_F(AnalysisSteps, BuildTwiddlesMakesATableOrSaysMemoryRanOut) {
  analyzer.FFTSize = 256;
  analyzer.AllocationLimit = 256 * 8;
  ASSERT_TRUE(analyzer.BuildTwiddles(256));
  EXPECT_EQ(analyzer.Twiddles.size(), 256u);
  EXPECT_EQ(analyzer.Twiddles[0].re, 1024);  // cos(2pi/256) * 1024 + 0.5, truncated
  EXPECT_TRUE(shell.Messages.empty());

  analyzer.AllocationLimit = 256 * 8 - 1;
  EXPECT_FALSE(analyzer.BuildTwiddles(256));
  EXPECT_TRUE(analyzer.Twiddles.empty());
  ASSERT_EQ(shell.Messages.size(), 1u);
  EXPECT_EQ(shell.Messages[0].Text, LoadResString(StrInsufficientMemory));
  EXPECT_EQ(shell.Messages[0].Caption, "Warning");
  EXPECT_EQ(shell.Messages[0].Flags, MB_OK);

  // No table, no transform.
  analyzer.FFTBuffer.fill({3, 4});
  analyzer.ComputeFFT();
  EXPECT_EQ(analyzer.FFTBuffer[1].re, 3);
}

TEST_F(AnalysisSteps, ComputeFFTMatchesTheReferenceWithOrWithoutYielding) {
  analyzer.FFTSize = 1024;
  ASSERT_TRUE(analyzer.BuildTwiddles(1024));
  std::vector<TComplex32> x(1024);
  for (int i = 0; i < 1024; ++i) x[i] = {static_cast<int32_t>(20000 * std::sin(i * 0.37)), 0};
  std::vector<TComplex32> expected = x;
  ComputeFFT(expected.data(), 1024, analyzer.Twiddles.data());
  for (int16_t yield : {0, 1}) {
    analyzer.YieldInFFT = yield;
    std::copy(x.begin(), x.end(), analyzer.FFTBuffer.begin());
    analyzer.ComputeFFT();
    EXPECT_EQ(std::memcmp(analyzer.FFTBuffer.data(), expected.data(), 1024 * 8), 0) << yield;
  }
  // A table for another size is never used.
  analyzer.FFTSize = 512;
  analyzer.FFTBuffer.fill({3, 4});
  analyzer.ComputeFFT();
  EXPECT_EQ(analyzer.FFTBuffer[1].re, 3);
}

TEST_F(AnalysisSteps, WindowTableIsBuiltBusyAndOnlyForRealWindows) {
  analyzer.FFTSize = 128;
  analyzer.WindowTable.fill(7);
  const int16_t noWindow[] = {WindowUniform, WindowRamp, 9};
  for (int16_t none : noWindow) {
    analyzer.SmoothingWindow = none;
    analyzer.BuildWindowTable();
    analyzer.FFTBuffer.fill({1000, 0});
    analyzer.ApplyWindowToBlock();
    EXPECT_EQ(analyzer.FFTBuffer[10].re, 1000) << none;  // not even multiplied by 1024 >> 10
  }
  EXPECT_EQ(shell.BusyCount, 0);
  EXPECT_EQ(analyzer.WindowTable[63], 7);

  analyzer.SmoothingWindow = WindowHanning;
  analyzer.BuildWindowTable();
  EXPECT_EQ(shell.BusyCount, 1);
  EXPECT_EQ(shell.BusyDepth, 0);
  EXPECT_EQ(analyzer.WindowTable[63], 1996);
  EXPECT_EQ(analyzer.WindowTable[128], 7);
  analyzer.FFTBuffer.fill({1000, 3});
  analyzer.ApplyWindowToBlock();
  EXPECT_EQ(analyzer.FFTBuffer[63].re, 1000 * 1996 >> 10);
  EXPECT_EQ(analyzer.FFTBuffer[63].im, 3);
  EXPECT_EQ(analyzer.FFTBuffer[128].re, 1000);  // past the block
}

TEST_F(AnalysisSteps, FetchTakesTheBlockEachModeNames) {
  for (int bytes : {1, 2}) {
    UseBits(8 * bytes);
    analyzer.FFTSize = 256;
    const int n = 256;
    const uint32_t blockBytes = n * bytes;
    SCOPED_TRACE(bytes);

    // Real Time: the first 40 samples of every capture are dropped.
    analyzer.OpMode = ModeRealTime;
    analyzer.CaptureBuffer = Source(n + 40, bytes);
    Poison();
    analyzer.FetchBlock(analyzer.SampleBlock.data());
    ExpectBlockFrom(40, bytes);
    analyzer.CaptureBuffer = Source(n + 39, bytes);  // short capture: nothing read
    Poison();
    analyzer.FetchBlock(analyzer.SampleBlock.data());
    EXPECT_TRUE(Untouched());

    // Post Process: from the position on.
    analyzer.OpMode = ModePostProcess;
    SetDocument(1000, bytes, 100 * bytes);
    Poison();
    analyzer.FetchBlock(analyzer.SampleBlock.data());
    ExpectBlockFrom(100, bytes);
    SetDocument(1000, bytes, (1000 - n + 1) * bytes);  // less than a block left
    Poison();
    analyzer.FetchBlock(analyzer.SampleBlock.data());
    EXPECT_TRUE(Untouched());

    // Recorder: the block that ends at the position.
    analyzer.OpMode = ModeRecorder;
    SetDocument(1000, bytes, 600 * bytes);
    Poison();
    analyzer.FetchBlock(analyzer.SampleBlock.data());
    ExpectBlockFrom(600 - n, bytes);
    SetDocument(1000, bytes, blockBytes);
    Poison();
    analyzer.FetchBlock(analyzer.SampleBlock.data());
    ExpectBlockFrom(0, bytes);
    for (uint32_t below : {uint32_t{0}, blockBytes - static_cast<uint32_t>(bytes)}) {
      SetDocument(1000, bytes, below);
      Poison();
      analyzer.FetchBlock(analyzer.SampleBlock.data());
      EXPECT_TRUE(Untouched()) << below;
    }
    SetDocument(1000, bytes, 600 * bytes);
    analyzer.DataLength = 500 * bytes;  // position past the valid data
    Poison();
    analyzer.FetchBlock(analyzer.SampleBlock.data());
    EXPECT_TRUE(Untouched());

    analyzer.OpMode = 7;
    SetDocument(1000, bytes, 600 * bytes);
    Poison();
    analyzer.FetchBlock(analyzer.SampleBlock.data());
    EXPECT_TRUE(Untouched());
  }
}

TEST(BlockMeetsTrigger, ThresholdsOn8And16BitData) {
  struct {
    int Bits;
    int32_t Threshold;
    int16_t Sample;
    bool Fires;
  } const cases[] = {
      {8, 10, 137, true},    {8, 10, 136, false},     {8, -10, 117, true},   {8, -10, 118, false},
      {8, 0, 127, true},     {8, 127, 254, true},     {8, 127, 253, false},  {8, -127, 0, true},
      {16, 0, 0, true},      {16, 100, 100, true},    {16, 100, 99, false},  {16, -100, -100, true},
      {16, -100, -99, false}, {16, 32767, 32767, true}, {16, -32767, -32768, true}, {16, INT32_MAX, 32767, false},
  };
  for (const auto& c : cases) {
    // Silence around the one sample that matters.
    std::vector<int16_t> block(128, static_cast<int16_t>(c.Bits == 8 ? 127 : 0));
    if (c.Bits == 8 && c.Threshold > 0) std::fill(block.begin(), block.end(), 127);
    block[77] = c.Sample;
    EXPECT_EQ(BlockMeetsTrigger(block.data(), 128, c.Bits, c.Threshold), c.Fires)
        << c.Bits << " " << c.Threshold << " " << c.Sample;
  }
}

TEST_F(AnalysisSteps, TriggerDisarmsUnlessReArming) {
  UseBits(16);
  analyzer.FFTSize = 128;
  analyzer.OpMode = ModePostProcess;
  SetDocument(1000, 2, 0);  // samples -20000, -19700, ...
  analyzer.TriggerThreshold = 30000;
  analyzer.TriggerArmed = 1;
  analyzer.TriggerAutoReset = 0;
  EXPECT_EQ(analyzer.TriggerTest(), 0);  // the block reaches 18100 only
  EXPECT_EQ(analyzer.TriggerArmed, 1);
  EXPECT_EQ(analyzer.TriggerBlock[1], -19700);
  analyzer.TriggerThreshold = 18100;
  EXPECT_EQ(analyzer.TriggerTest(), 1);
  EXPECT_EQ(analyzer.TriggerArmed, 0);
  analyzer.TriggerArmed = 1;
  analyzer.TriggerAutoReset = 1;
  EXPECT_EQ(analyzer.TriggerTest(), 1);
  EXPECT_EQ(analyzer.TriggerArmed, 1);
}

TEST_F(AnalysisSteps, HopAndMarkerBins) {
  struct {
    int16_t FFTSize, Overlap, Hop;
  } const hops[] = {{512, 0, 512}, {512, 50, 256}, {512, 99, 5}, {128, 99, 1}, {2048, 75, 512}};
  for (const auto& h : hops) {
    analyzer.FFTSize = h.FFTSize;
    analyzer.OverlapPercent = h.Overlap;
    analyzer.CalcHop();
    EXPECT_EQ(analyzer.HopSamples, h.Hop) << h.FFTSize << " " << h.Overlap;
  }
  analyzer.SamplingRate = 11025;
  analyzer.FFTSize = 512;
  analyzer.MarkerFreq[0] = 1000;
  analyzer.MarkerFreq[1] = 0;
  analyzer.MarkerFreq[2] = 5512;
  analyzer.CalcMarkerBins();
  EXPECT_EQ(analyzer.MarkerBin[0], 46);
  EXPECT_EQ(analyzer.MarkerBin[1], 0);
  EXPECT_EQ(analyzer.MarkerBin[2], 256);
}

TEST_F(AnalysisSteps, ResetAndClearTouchOnlyTheBlock) {
  analyzer.FFTSize = 256;
  analyzer.AvgSpectrum.fill(9);
  analyzer.SampleBlock.fill(9);
  analyzer.AvgCount = 3;
  analyzer.ResetAverages();
  analyzer.ClearSampleBlock();
  EXPECT_EQ(analyzer.AvgCount, 0);
  EXPECT_EQ(analyzer.AvgSpectrum[127], 0u);
  EXPECT_EQ(analyzer.AvgSpectrum[128], 9u);
  EXPECT_EQ(analyzer.SampleBlock[255], 0);
  EXPECT_EQ(analyzer.SampleBlock[256], 9);
}

// One block through every step, as a tick does it: a tone lands in its bin.
TEST_F(AnalysisSteps, WholeBlockFindsAToneInItsBin) {
  UseBits(16);
  analyzer.FFTSize = 2048;
  analyzer.OpMode = ModePostProcess;
  analyzer.SmoothingWindow = WindowBlackman;
  analyzer.AverageBlocks = 4;
  std::vector<uint8_t> data(2 * 2048);
  for (int i = 0; i < 2048; ++i) {
    const auto s = static_cast<uint16_t>(static_cast<int16_t>(std::lround(32767 * std::sin(2 * M_PI * 300.0 * i / 2048))));
    data[2 * i] = s & 0xFF;
    data[2 * i + 1] = s >> 8;
  }
  analyzer.Data = data;
  analyzer.DataLength = analyzer.BufferSize = static_cast<uint32_t>(data.size());
  analyzer.Position = 0;
  ASSERT_TRUE(analyzer.BuildTwiddles(2048));
  analyzer.BuildWindowTable();
  analyzer.ResetAverages();
  analyzer.FetchBlock(analyzer.SampleBlock.data());
  analyzer.ApplyWindowToBlock();
  analyzer.ComputeFFT();
  analyzer.AverageSpectrum();
  EXPECT_EQ(analyzer.PeakBin, 300);
  EXPECT_EQ(analyzer.AvgCount, 1);
  // Amplitude-normalised window: the peak is close to A * N / 2 (Blackman's
  // coherent gain 0.42 times its factor 2.37).
  EXPECT_NEAR(analyzer.PeakValue, 32767.0 * 1024 * 0.42 * 2.37, 0.02 * 32767 * 1024);
}

}  // namespace
