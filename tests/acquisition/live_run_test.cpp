// The run loop on the private sound server: a tone played into its null sink
// is found again in Real Time, recorded, and played back. The server delivers
// in bursts, so these check frequencies and states, not sample counts.

#include <QCoreApplication>

#include "acquisition/analyzer.h"
#include "platform/live_backends.h"
#include "platform/live_sound.h"
#include "support/recording_shell.h"

namespace {

// Run against each backend: the parameter names it.
class LiveRunTest : public ::testing::TestWithParam<std::string> {
 protected:
  void SetUp() override {
    VELKOR_REQUIRE_SOUND_SERVER();
    Backend = MakeLiveBackend(GetParam());
    Analyzer = std::make_unique<TAnalyzer>(Shell, *Backend.System);
    Analyzer->Settings.DeviceID = static_cast<int16_t>(LiveInputNamed(*Backend.System, "Velkor-Null-Input"));
    Analyzer->Settings.ShowSpectrum = 1;
    Analyzer->Settings.AverageBlocks = 4;
    Analyzer->TimeSource = [] { return int32_t{0}; };
  }
  void TearDown() override {
    Analyzer.reset();  // devices go before the system, the system before the application
    Backend.System.reset();
  }

  void UseFormat(int bits) {
    Analyzer->Settings.SamplingRate = 11025;
    Analyzer->Settings.SampleSize = static_cast<int16_t>(bits);
    Analyzer->Run.ProbeDevice();
    Analyzer->ApplySettings();
  }

  void Run(int ms, const std::function<bool()>& done = {}) {
    PumpEvents(ms, [this] { Analyzer->Run.OnTimer(); }, done);
  }

  int32_t PeakHz() const { return Analyzer->Pipeline.PeakBin * Analyzer->Settings.SamplingRate / Analyzer->Settings.FFTSize; }

  TRecordingShell Shell;
  TLiveBackend Backend;
  std::unique_ptr<TAnalyzer> Analyzer;
};

TEST_P(LiveRunTest, RealTimeFindsTheToneIn8And16Bit) {
  TTonePlayer tone(1000);
  ASSERT_TRUE(tone.Started());
  for (int bits : {8, 16}) {
    SCOPED_TRACE(bits);
    UseFormat(bits);
    ASSERT_EQ(Analyzer->Settings.BitsPerSample, bits);
    Analyzer->Settings.OpMode = ModeRealTime;
    Analyzer->Run.ActionRun();
    ASSERT_EQ(Analyzer->Run.RunState, StateRunning) << (Shell.Messages.empty() ? "" : Shell.Messages[0].Text);
    // Wait for the tone to reach the analysis, then for the average to settle on it.
    Run(4000, [&] { return Analyzer->Pipeline.AvgCount >= 4 && std::abs(Analyzer->Pipeline.PeakBin - 46) <= 1; });
    EXPECT_GE(Analyzer->Pipeline.AvgCount, 1);
    EXPECT_NEAR(Analyzer->Pipeline.PeakBin, 46, 1) << PeakHz() << " Hz";  // 1000 Hz at 21.5 Hz per bin
    Analyzer->Run.ActionStop();
    EXPECT_EQ(Backend.LiveStreams(), 0);
  }
}

TEST_P(LiveRunTest, RecordsAboutASecondThenPlaysItBackToTheEnd) {
  TTonePlayer tone(1000);
  ASSERT_TRUE(tone.Started());
  UseFormat(16);
  Analyzer->Settings.OpMode = ModeRecorder;
  Analyzer->Run.ActionRec();
  ASSERT_EQ(Analyzer->Run.RunState, StateRecording) << (Shell.Messages.empty() ? "" : Shell.Messages[0].Text);
  EXPECT_EQ(Shell.Caption, "Max recording length = 60 seconds...");
  // The server takes a moment to open a stream; then a second of 16-bit data is 22050 bytes.
  uint32_t first = 0;
  Run(8000, [&] {
    if (first == 0) first = Analyzer->Document.DataLength;
    return Analyzer->Document.DataLength >= 22050;
  });
  uint32_t recorded = Analyzer->Document.DataLength;
  Analyzer->Run.ActionStop();
  EXPECT_EQ(Shell.Caption, "Velkor [Untitled]");
  EXPECT_GE(recorded, 22050u) << "about a second of 16-bit data";
  EXPECT_LT(recorded, 4u * 22050u);
  EXPECT_GT(recorded, first) << "the length grew while recording";
  EXPECT_EQ(recorded % 2, 0u);
  EXPECT_NEAR(Analyzer->Pipeline.PeakBin, 46, 1) << "the recording was analysed as it came in";

  Analyzer->Run.ActionPlay();  // at the end: starts over
  ASSERT_EQ(Analyzer->Run.RunState, StatePlaying) << (Shell.Messages.empty() ? "" : Shell.Messages[0].Text);
  EXPECT_EQ(Analyzer->Document.PlayBase, 0u);
  uint32_t seen = 0;
  bool advanced = false;
  Run(8000, [&] {
    if (Analyzer->Document.Position > seen) advanced = seen > 0 || Analyzer->Document.Position < recorded;
    seen = std::max(seen, Analyzer->Document.Position);
    return Analyzer->Run.RunState == StateStopped;
  });
  EXPECT_TRUE(advanced) << "the position moved through the data";
  EXPECT_EQ(Analyzer->Run.RunState, StateStopped);
  EXPECT_EQ(Analyzer->Document.Position, Analyzer->Document.DataLength);
  EXPECT_EQ(Analyzer->Document.DataLength, recorded);
  EXPECT_EQ(Backend.LiveStreams(), 0);
}

INSTANTIATE_TEST_SUITE_P(Backends, LiveRunTest, ::testing::Values("pulse", "qt"),
                         [](const auto& info) { return info.param; });

}  // namespace
