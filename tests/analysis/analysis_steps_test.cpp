// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>
#include <vector>

#include "acquisition/analyzer.h"
#include "acquisition/pipeline_config.h"
#include "analysis/analysis_frame.h"
#include "analysis/smoothing_window.h"
#include "platform/sim_sound.h"
#include "resources/string_table.h"
#include "support/recording_shell.h"

namespace {

// Drives the analysis steps one at a time, from fetching a block through window, transform and
// averaging, and checks the exact values each leaves behind. The fixture builds an analyzer on a
// recording shell and a simulated sound system, and its helpers make sample data whose every value
// can be recomputed from its index. Tests change Settings, hand them to the pipeline and call a
// step directly, so tables and configuration must be in place before the step that uses them.
// Buffers are filled with markers first, which shows both what a step wrote and what it left
// alone. A separate test at the end compares the scalar and vector block copies.
class AnalysisSteps : public ::testing::Test {
 protected:
  void UseBits(int bits) {
    analyzer.Settings.ApplySampleSize(bits);
    Configure();
  }
  // The steps are driven one by one here: the pipeline takes the configuration as it now stands.
  void Configure() { analyzer.Pipeline.Configure(PipelineConfigOf(analyzer.Settings)); }
  // Fills SampleBlock and FFTBuffer with a marker that a fetch must replace.
  void Poison() {
    // The marker cannot be mistaken for data: 8-bit samples are 0 to 255, and the 16-bit ones are
    // even numbers, even after wrapping, while -5 is odd.
    analyzer.Pipeline.SampleBlock.fill(-5);
    analyzer.Pipeline.FFTBuffer.fill({-5, -5});
  }
  bool Untouched() const {
    // Both buffers are checked over their full length, so a partial fetch counts as a change.
    return std::all_of(analyzer.Pipeline.SampleBlock.begin(), analyzer.Pipeline.SampleBlock.end(), [](int16_t v) { return v == -5; }) &&
           std::all_of(analyzer.Pipeline.FFTBuffer.begin(), analyzer.Pipeline.FFTBuffer.end(),
                       [](TComplex32 c) { return c.re == -5 && c.im == -5; });
  }
  // Byte i of a source holds sample i / B: 8-bit i & 0xFF, 16-bit 300 * i - 20000 (LE).
  static std::vector<uint8_t> Source(size_t samples, int bytes) {
    std::vector<uint8_t> v(samples * bytes);
    for (size_t i = 0; i < samples; ++i) {
      if (bytes == 1) {
        v[i] = static_cast<uint8_t>(i);
      } else {
        // The cast to 16 bits wraps from sample 176 on: 300 * 176 - 20000 = 32800 becomes -32736.
        // SampleAt wraps the same way, so the two must change together.
        const uint16_t s = static_cast<uint16_t>(static_cast<int16_t>(300 * static_cast<int>(i) - 20000));
        v[2 * i] = s & 0xFF;
        v[2 * i + 1] = s >> 8;
      }
    }
    return v;
  }
  // Gives the value a fetch should deliver for sample i of Source. 8-bit samples are expected as
  // raw 0 to 255, without moving the midpoint to zero.
  static int16_t SampleAt(size_t i, int bytes) {
    return bytes == 1 ? static_cast<int16_t>(i & 0xFF) : static_cast<int16_t>(300 * static_cast<int>(i) - 20000);
  }
  // Needs Poison before the fetch, or the last check has no marker to find. A failed ASSERT leaves
  // only this helper; the calling test goes on.
  void ExpectBlockFrom(size_t firstSample, int bytes) {
    for (int j = 0; j < analyzer.Settings.FFTSize; ++j) {
      ASSERT_EQ(analyzer.Pipeline.SampleBlock[j], SampleAt(firstSample + j, bytes)) << j;
      ASSERT_EQ(analyzer.Pipeline.FFTBuffer[j].re, SampleAt(firstSample + j, bytes)) << j;
      ASSERT_EQ(analyzer.Pipeline.FFTBuffer[j].im, 0) << j;
    }
    EXPECT_EQ(analyzer.Pipeline.SampleBlock[analyzer.Settings.FFTSize], -5);  // nothing past the block
  }
  // The length is given in samples but the position in bytes, so callers multiply the position by
  // the sample width.
  void SetDocument(size_t samples, int bytes, uint32_t position) {
    analyzer.Document.Data = Source(samples, bytes);
    analyzer.Document.BufferSize = analyzer.Document.DataLength = static_cast<uint32_t>(analyzer.Document.Data.size());
    analyzer.Document.PlaceAt(position);
  }

  TRecordingShell shell;
  TSimSoundSystem sound{std::make_shared<TManualClock>()};
  // Declared last because members are built in order and the analyzer takes the two above; it is
  // also destroyed before them.
  TAnalyzer analyzer{shell, sound};
};

TEST_F(AnalysisSteps, BuildTwiddlesMakesATableOrARunSaysMemoryRanOut) {
  analyzer.Settings.FFTSize = 256;
  // 256 entries of 8 bytes fit exactly, so a request equal to the limit must pass; one byte less,
  // further down, must fail.
  analyzer.Memory.Limit = 256 * 8;
  ASSERT_TRUE(analyzer.Pipeline.BuildTwiddles(256));
  EXPECT_EQ(analyzer.Pipeline.Twiddles.size(), 256u);
  // The cosine gives 1023.69, and adding 0.5 makes 1024.19, which truncates to 1024.
  EXPECT_EQ(analyzer.Pipeline.Twiddles[0].re, 1024);  // cos(2pi/256) * 1024 + 0.5, truncated
  EXPECT_TRUE(shell.Messages.empty());

  analyzer.Memory.Limit = 256 * 8 - 1;
  EXPECT_FALSE(analyzer.Pipeline.BuildTwiddles(256));
  // A failed build also drops the table made before it, so no stale table can be used.
  EXPECT_TRUE(analyzer.Pipeline.Twiddles.empty());
  EXPECT_TRUE(shell.Messages.empty()) << "the pipeline tells nobody";

  // A run that cannot have its table says so and does not start.
  analyzer.Settings.OpMode = ModePostProcess;
  analyzer.Document.Data.assign(4096, 128);
  analyzer.Document.DataLength = 4096;
  // The limit of 2047 bytes is still in force here, which is what keeps the run from getting its
  // table.
  analyzer.Run.StartRun();
  EXPECT_EQ(analyzer.Run.RunState, StateStopped);
  ASSERT_EQ(shell.Messages.size(), 1u);
  EXPECT_EQ(shell.Messages[0].Text, LoadResString(StrInsufficientMemory));
  EXPECT_EQ(shell.Messages[0].Caption, "Warning");
  EXPECT_EQ(shell.Messages[0].Flags, MB_OK);

  // No table, no transform.
  analyzer.Pipeline.FFTBuffer.fill({3, 4});
  analyzer.Pipeline.ComputeFFT();
  // A transform of a constant block would leave zero in bin 1, so the 3 shows that the buffer was
  // not touched.
  EXPECT_EQ(analyzer.Pipeline.FFTBuffer[1].re, 3);
}

TEST_F(AnalysisSteps, ComputeFFTMatchesTheReferenceWithOrWithoutYielding) {
  analyzer.Settings.FFTSize = 1024;
  Configure();
  ASSERT_TRUE(analyzer.Pipeline.BuildTwiddles(1024));
  std::vector<TComplex32> x(1024);
  // The tone lies at 0.37 * 1024 / 2pi = 60.3 bins, between two bins, so its energy spreads and
  // many outputs are non-zero.
  for (int i = 0; i < 1024; ++i) x[i] = {static_cast<int32_t>(20000 * std::sin(i * 0.37)), 0};
  std::vector<TComplex32> expected = x;
  // The free function works on a copy with the same table, so the comparison below can demand
  // identical bits.
  ComputeFFT(expected.data(), 1024, analyzer.Pipeline.Twiddles.data());
  for (int16_t yield : {0, 1}) {
    analyzer.Pipeline.YieldInFFT = yield;
    std::copy(x.begin(), x.end(), analyzer.Pipeline.FFTBuffer.begin());
    analyzer.Pipeline.ComputeFFT();
    EXPECT_EQ(std::memcmp(analyzer.Pipeline.FFTBuffer.data(), expected.data(), 1024 * 8), 0) << yield;
  }
  // A table for another size is never used.
  analyzer.Settings.FFTSize = 512;
  Configure();
  analyzer.Pipeline.FFTBuffer.fill({3, 4});
  analyzer.Pipeline.ComputeFFT();
  EXPECT_EQ(analyzer.Pipeline.FFTBuffer[1].re, 3);
}

TEST_F(AnalysisSteps, WindowTableIsBuiltBusyAndOnlyForRealWindows) {
  analyzer.Settings.FFTSize = 128;
  // The marker 7 shows which entries a build writes: none for the window values in the list below,
  // and only the first 128 for Hanning.
  analyzer.Pipeline.WindowTable.fill(7);
  const int16_t noWindow[] = {WindowUniform, WindowRamp, 9};
  for (int16_t none : noWindow) {
    analyzer.Settings.SmoothingWindow = none;
    analyzer.BuildWindowTable();
    analyzer.Pipeline.FFTBuffer.fill({1000, 0});
    analyzer.Pipeline.ApplyWindowToBlock();
    EXPECT_EQ(analyzer.Pipeline.FFTBuffer[10].re, 1000) << none;  // not even multiplied by 1024 >> 10
  }
  EXPECT_EQ(shell.BusyCount, 0);
  EXPECT_EQ(analyzer.Pipeline.WindowTable[63], 7);

  analyzer.Settings.SmoothingWindow = WindowHanning;
  analyzer.BuildWindowTable();
  EXPECT_EQ(shell.BusyCount, 1);
  // The busy state must be closed again once the table is built, not just entered.
  EXPECT_EQ(shell.BusyDepth, 0);
  EXPECT_EQ(analyzer.Pipeline.WindowTable[63], 1996);
  EXPECT_EQ(analyzer.Pipeline.WindowTable[128], 7);
  analyzer.Pipeline.FFTBuffer.fill({1000, 3});
  analyzer.Pipeline.ApplyWindowToBlock();
  // Table values count in 1024ths: 1996 is a gain of about 1.95, so 1000 becomes 1996000 >> 10 =
  // 1949. The imaginary part is not scaled.
  EXPECT_EQ(analyzer.Pipeline.FFTBuffer[63].re, 1000 * 1996 >> 10);
  EXPECT_EQ(analyzer.Pipeline.FFTBuffer[63].im, 3);
  EXPECT_EQ(analyzer.Pipeline.FFTBuffer[128].re, 1000);  // past the block
}

TEST_F(AnalysisSteps, FetchTakesTheBlockEachModeNames) {
  for (int bytes : {1, 2}) {
    UseBits(8 * bytes);
    analyzer.Settings.FFTSize = 256;
    Configure();
    const int n = 256;
    const uint32_t blockBytes = n * bytes;
    SCOPED_TRACE(bytes);

    // Real Time: the first 40 samples of every capture are dropped.
    analyzer.Settings.OpMode = ModeRealTime;
    // The capture holds 296 samples, so samples 40 to 295 make exactly one block; with 295 samples
    // the block would be one short.
    analyzer.Run.CaptureBuffer = Source(n + 40, bytes);
    Poison();
    analyzer.Run.FetchBlock(analyzer.Pipeline.SampleBlock.data());
    ExpectBlockFrom(40, bytes);
    analyzer.Run.CaptureBuffer = Source(n + 39, bytes);  // short capture: nothing read
    Poison();
    analyzer.Run.FetchBlock(analyzer.Pipeline.SampleBlock.data());
    EXPECT_TRUE(Untouched());

    // Post Process: from the position on.
    analyzer.Settings.OpMode = ModePostProcess;
    SetDocument(1000, bytes, 100 * bytes);
    Poison();
    analyzer.Run.FetchBlock(analyzer.Pipeline.SampleBlock.data());
    ExpectBlockFrom(100, bytes);
    // Starting at sample 745 leaves 255 samples, one too few, and the fetch must not deliver a
    // partial block.
    SetDocument(1000, bytes, (1000 - n + 1) * bytes);  // less than a block left
    Poison();
    analyzer.Run.FetchBlock(analyzer.Pipeline.SampleBlock.data());
    EXPECT_TRUE(Untouched());

    // Recorder: the block that ends at the position.
    analyzer.Settings.OpMode = ModeRecorder;
    SetDocument(1000, bytes, 600 * bytes);
    Poison();
    analyzer.Run.FetchBlock(analyzer.Pipeline.SampleBlock.data());
    // With the position at sample 600, the block is samples 344 to 599.
    ExpectBlockFrom(600 - n, bytes);
    // The smallest position that works: exactly one block lies before it, so the fetch starts at
    // sample 0.
    SetDocument(1000, bytes, blockBytes);
    Poison();
    analyzer.Run.FetchBlock(analyzer.Pipeline.SampleBlock.data());
    ExpectBlockFrom(0, bytes);
    // Position zero and one sample short of a block; subtracting the block size from either as
    // unsigned would wrap to a huge offset.
    for (uint32_t below : {uint32_t{0}, blockBytes - static_cast<uint32_t>(bytes)}) {
      SetDocument(1000, bytes, below);
      Poison();
      analyzer.Run.FetchBlock(analyzer.Pipeline.SampleBlock.data());
      EXPECT_TRUE(Untouched()) << below;
    }
    SetDocument(1000, bytes, 600 * bytes);
    // The bytes are still in Data, but DataLength decides what is valid, and samples 500 to 599 of
    // the block lie beyond it.
    analyzer.Document.DataLength = 500 * bytes;  // position past the valid data
    Poison();
    analyzer.Run.FetchBlock(analyzer.Pipeline.SampleBlock.data());
    EXPECT_TRUE(Untouched());

    // A mode that is none of the three leaves the buffers as they were.
    analyzer.Settings.OpMode = 7;
    SetDocument(1000, bytes, 600 * bytes);
    Poison();
    analyzer.Run.FetchBlock(analyzer.Pipeline.SampleBlock.data());
    EXPECT_TRUE(Untouched());
  }
}

// The 8-bit threshold counts from 127: 10 fires at 137 or above, -10 at 117 or below. 16-bit
// thresholds count from 0. Reaching the level is enough, so a threshold of 0 fires on silence, and
// INT32_MAX lies above every 16-bit sample.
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
    // A single sample inside the block has to be enough to fire, so the scan cannot look only at
    // the ends.
    block[77] = c.Sample;
    EXPECT_EQ(BlockMeetsTrigger(block.data(), 128, c.Bits, c.Threshold), c.Fires)
        << c.Bits << " " << c.Threshold << " " << c.Sample;
  }
}

TEST_F(AnalysisSteps, TriggerDisarmsUnlessReArming) {
  UseBits(16);
  analyzer.Settings.FFTSize = 128;
  Configure();
  analyzer.Settings.OpMode = ModePostProcess;
  SetDocument(1000, 2, 0);  // samples -20000, -19700, ...
  analyzer.Settings.TriggerThreshold = 30000;
  analyzer.Run.TriggerArmed = 1;
  analyzer.Settings.TriggerAutoReset = 0;
  // The last sample of the block is 300 * 127 - 20000 = 18100, which is also the threshold that
  // fires below. A test that does not fire leaves the trigger armed.
  EXPECT_EQ(analyzer.Run.TriggerTest(), 0);  // the block reaches 18100 only
  EXPECT_EQ(analyzer.Run.TriggerArmed, 1);
  // The block under test is fetched into TriggerBlock, even when nothing fires.
  EXPECT_EQ(analyzer.Pipeline.TriggerBlock[1], -19700);
  analyzer.Settings.TriggerThreshold = 18100;
  EXPECT_EQ(analyzer.Run.TriggerTest(), 1);
  EXPECT_EQ(analyzer.Run.TriggerArmed, 0);
  analyzer.Run.TriggerArmed = 1;
  analyzer.Settings.TriggerAutoReset = 1;
  EXPECT_EQ(analyzer.Run.TriggerTest(), 1);
  EXPECT_EQ(analyzer.Run.TriggerArmed, 1);
}

TEST_F(AnalysisSteps, HopAndMarkerBins) {
  struct {
    int16_t FFTSize, Overlap, Hop;
  } const hops[] = {{512, 0, 512}, {512, 50, 256}, {512, 99, 5}, {128, 99, 1}, {2048, 75, 512}};
  for (const auto& h : hops) {
    analyzer.Settings.FFTSize = h.FFTSize;
    analyzer.Settings.OverlapPercent = h.Overlap;
    EXPECT_EQ(analyzer.Settings.HopSamples(), h.Hop) << h.FFTSize << " " << h.Overlap;
  }
  analyzer.Settings.SamplingRate = 11025;
  analyzer.Settings.FFTSize = 512;
  analyzer.Settings.MarkerFreq[0] = 1000;
  analyzer.Settings.MarkerFreq[1] = 0;
  analyzer.Settings.MarkerFreq[2] = 5512;
  // Bins are rounded to the nearest: 1000 * 512 / 11025 = 46.44 gives 46, and 5512 gives 255.98,
  // so 256, where truncation would give 255.
  EXPECT_EQ(analyzer.Settings.MarkerBin(0), 46);
  EXPECT_EQ(analyzer.Settings.MarkerBin(1), 0);
  EXPECT_EQ(analyzer.Settings.MarkerBin(2), 256);
}

TEST_F(AnalysisSteps, ResetAndClearTouchOnlyTheBlock) {
  analyzer.Settings.FFTSize = 256;
  Configure();
  analyzer.Pipeline.AvgSpectrum.fill(9);
  analyzer.Pipeline.SampleBlock.fill(9);
  analyzer.Pipeline.AvgCount = 3;
  analyzer.Pipeline.ResetAverages();
  analyzer.Pipeline.ClearSampleBlock();
  EXPECT_EQ(analyzer.Pipeline.AvgCount, 0);
  // The spectrum has half as many bins as the block has samples, so a size of 256 clears bins 0 to
  // 127 while the sample block is cleared up to 255.
  EXPECT_EQ(analyzer.Pipeline.AvgSpectrum[127], 0u);
  EXPECT_EQ(analyzer.Pipeline.AvgSpectrum[128], 9u);
  EXPECT_EQ(analyzer.Pipeline.SampleBlock[255], 0);
  EXPECT_EQ(analyzer.Pipeline.SampleBlock[256], 9);
}

// One block through every step, as a tick does it: a tone lands in its bin.
TEST_F(AnalysisSteps, WholeBlockFindsAToneInItsBin) {
  UseBits(16);
  analyzer.Settings.FFTSize = 2048;
  analyzer.Settings.OpMode = ModePostProcess;
  analyzer.Settings.SmoothingWindow = WindowBlackman;
  analyzer.Settings.AverageBlocks = 4;
  std::vector<uint8_t> data(2 * 2048);
  for (int i = 0; i < 2048; ++i) {
    // Exactly 300 cycles fit in the 2048 samples, which centres the tone on bin 300.
    const auto s = static_cast<uint16_t>(static_cast<int16_t>(std::lround(32767 * std::sin(2 * M_PI * 300.0 * i / 2048))));
    data[2 * i] = s & 0xFF;
    data[2 * i + 1] = s >> 8;
  }
  analyzer.Document.Data = data;
  analyzer.Document.DataLength = analyzer.Document.BufferSize = static_cast<uint32_t>(data.size());
  analyzer.Document.PlaceAt(0);
  // Both tables must exist before the steps that use them: without twiddles ComputeFFT does
  // nothing, and the window has to be applied to the fetched block before the transform.
  ASSERT_TRUE(analyzer.Pipeline.BuildTwiddles(2048));
  analyzer.BuildWindowTable();
  analyzer.Pipeline.ResetAverages();
  analyzer.Run.FetchBlock(analyzer.Pipeline.SampleBlock.data());
  analyzer.Pipeline.ApplyWindowToBlock();
  analyzer.Pipeline.ComputeFFT();
  analyzer.Pipeline.AverageSpectrum();
  EXPECT_EQ(analyzer.Pipeline.PeakBin, 300);
  // Only one block of the four has been averaged, and the peak below must already have its full
  // height rather than a quarter of it.
  EXPECT_EQ(analyzer.Pipeline.AvgCount, 1);
  // Amplitude-normalised window: the peak is close to A * N / 2 (Blackman's
  // coherent gain 0.42 times its factor 2.37).
  EXPECT_NEAR(analyzer.Pipeline.PeakValue, 32767.0 * 1024 * 0.42 * 2.37, 0.02 * 32767 * 1024);
}

}  // namespace

namespace {

// The vector copy gives the scalar copy's values for either width, every
// size (a size that is no multiple of 16 takes the scalar loop), and any bytes.
TEST(CopyBlockPaths, VectorAndScalarCopiesAgree) {
  if (!VectorPathAvailable()) GTEST_SKIP() << "no AVX2 on this processor";
  std::vector<uint8_t> bytes(2 * 2048);
  uint32_t seed = 12345;
  // The fixed seed gives the same bytes on every run; the top byte is taken because the low bits
  // of such a generator repeat after short periods.
  for (uint8_t& b : bytes) b = static_cast<uint8_t>((seed = seed * 1103515245u + 12345u) >> 24);
  // Little-endian pairs: FF 7F is 32767 and 00 80 is -32768, where a wrong sign extension would
  // show.
  bytes[0] = 0xFF, bytes[1] = 0x7F, bytes[2] = 0x00, bytes[3] = 0x80;  // the largest and smallest 16-bit samples
  for (int width : {1, 2}) {
    for (int n : {16, 20, 128, 512, 2048}) {
      SCOPED_TRACE(testing::Message() << width << " bytes, " << n << " samples");
      std::vector<int16_t> scalarBlock(n, -1), vectorBlock(n, -1);
      // Starting the imaginary parts at 7 makes an entry that the copy fails to zero visible
      // below.
      std::vector<TComplex32> scalarFFT(n, {7, 7}), vectorFFT(n, {7, 7});
      CopyBlockScalar(bytes.data(), n, width, scalarBlock.data(), scalarFFT.data());
      CopyBlockVector(bytes.data(), n, width, vectorBlock.data(), vectorFFT.data());
      EXPECT_EQ(vectorBlock, scalarBlock);
      for (int i = 0; i < n; ++i) {
        ASSERT_EQ(vectorFFT[i].re, scalarFFT[i].re) << i;
        ASSERT_EQ(vectorFFT[i].im, 0) << i;
      }
    }
  }
}

}  // namespace
