// The run loop on the private sound server: a tone played into its null sink
// is found again in Real Time, recorded, and played back. The server delivers
// in bursts, so these check frequencies and states, not sample counts.

#include <QCoreApplication>

#include "acquisition/analyzer.h"
#include "platform/live_sound.h"
#include "platform/qt_sound.h"
#include "support/recording_shell.h"

namespace {

class LiveRunTest : public ::testing::Test {
 protected:
  void SetUp() override {
    VELKOR_REQUIRE_SOUND_SERVER();
    Sound = std::make_unique<TQtSoundSystem>(nullptr);
    Analyzer = std::make_unique<TAnalyzer>(Shell, *Sound);
    for (int id = 0; id < Sound->WaveInGetNumDevs(); ++id) {
      TWaveCaps caps;
      if (Sound->WaveInGetDevCaps(id, caps) && caps.Name == "Velkor-Null-Input") Analyzer->DeviceID = static_cast<int16_t>(id);
    }
    Analyzer->ShowSpectrum = 1;
    Analyzer->AverageBlocks = 4;
    Analyzer->TimeSource = [] { return int32_t{0}; };
  }
  void TearDown() override {
    Analyzer.reset();  // devices go before the system, the system before the application
    Sound.reset();
  }

  void UseFormat(int bits) {
    Analyzer->SamplingRate = 11025;
    Analyzer->SampleSize = static_cast<int16_t>(bits);
    Analyzer->ProbeDevice();
    Analyzer->ApplySettings();
  }

  void Run(int ms, const std::function<bool()>& done = {}) {
    PumpEvents(ms, [this] { Analyzer->OnTimer(); }, done);
  }

  int32_t PeakHz() const { return Analyzer->PeakBin * Analyzer->SamplingRate / Analyzer->FFTSize; }

  TRecordingShell Shell;
  std::unique_ptr<TQtSoundSystem> Sound;
  std::unique_ptr<TAnalyzer> Analyzer;
};

TEST_F(LiveRunTest, RealTimeFindsTheToneIn8And16Bit) {
  TTonePlayer tone(1000);
  ASSERT_TRUE(tone.Started());
  for (int bits : {8, 16}) {
    SCOPED_TRACE(bits);
    UseFormat(bits);
    ASSERT_EQ(Analyzer->BitsPerSample, bits);
    Analyzer->OpMode = ModeRealTime;
    Analyzer->ActionRun();
    ASSERT_EQ(Analyzer->RunState, StateRunning) << (Shell.Messages.empty() ? "" : Shell.Messages[0].Text);
    // Wait for the tone to reach the analysis, then for the average to settle on it.
    Run(4000, [&] { return Analyzer->AvgCount >= 4 && std::abs(Analyzer->PeakBin - 46) <= 1; });
    EXPECT_GE(Analyzer->AvgCount, 1);
    EXPECT_NEAR(Analyzer->PeakBin, 46, 1) << PeakHz() << " Hz";  // 1000 Hz at 21.5 Hz per bin
    Analyzer->ActionStop();
    EXPECT_EQ(Sound->LiveStreams(), 0);
  }
}

TEST_F(LiveRunTest, RecordsAboutASecondThenPlaysItBackToTheEnd) {
  TTonePlayer tone(1000);
  ASSERT_TRUE(tone.Started());
  UseFormat(16);
  Analyzer->OpMode = ModeRecorder;
  Analyzer->ActionRec();
  ASSERT_EQ(Analyzer->RunState, StateRecording) << (Shell.Messages.empty() ? "" : Shell.Messages[0].Text);
  EXPECT_EQ(Shell.Caption, "Max recording length = 60 seconds...");
  // The server takes a moment to open a stream; then a second of 16-bit data is 22050 bytes.
  uint32_t first = 0;
  Run(8000, [&] {
    if (first == 0) first = Analyzer->DataLength;
    return Analyzer->DataLength >= 22050;
  });
  uint32_t recorded = Analyzer->DataLength;
  Analyzer->ActionStop();
  EXPECT_EQ(Shell.Caption, "Velkor [Untitled]");
  EXPECT_GE(recorded, 22050u) << "about a second of 16-bit data";
  EXPECT_LT(recorded, 4u * 22050u);
  EXPECT_GT(recorded, first) << "the length grew while recording";
  EXPECT_EQ(recorded % 2, 0u);
  EXPECT_NEAR(Analyzer->PeakBin, 46, 1) << "the recording was analysed as it came in";

  Analyzer->ActionPlay();  // at the end: starts over
  ASSERT_EQ(Analyzer->RunState, StatePlaying) << (Shell.Messages.empty() ? "" : Shell.Messages[0].Text);
  EXPECT_EQ(Analyzer->PlayBase, 0u);
  uint32_t seen = 0;
  bool advanced = false;
  Run(8000, [&] {
    if (Analyzer->Position > seen) advanced = seen > 0 || Analyzer->Position < recorded;
    seen = std::max(seen, Analyzer->Position);
    return Analyzer->RunState == StateStopped;
  });
  EXPECT_TRUE(advanced) << "the position moved through the data";
  EXPECT_EQ(Analyzer->RunState, StateStopped);
  EXPECT_EQ(Analyzer->Position, Analyzer->DataLength);
  EXPECT_EQ(Analyzer->DataLength, recorded);
  EXPECT_EQ(Sound->LiveStreams(), 0);
}

}  // namespace

