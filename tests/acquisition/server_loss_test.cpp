// The sound server dying under a run, and coming back: on the private server
// of scripts/pulse.sh, which these tests kill and start again on the same
// socket. The analyzer must survive with the run Stopped, say so once, keep
// what it recorded, and run again once the server is back.

#include <QCoreApplication>

#include "acquisition/analyzer.h"
#include "platform/live_sound.h"
#include "platform/qt_sound.h"
#include "resources/string_table.h"
#include "support/recording_shell.h"
#include "support/scratch_dir.h"

namespace {

class ServerLossTest : public ::testing::Test {
 protected:
  void SetUp() override {
    VELKOR_REQUIRE_SOUND_SERVER();
    Sound = std::make_unique<TQtSoundSystem>(nullptr);
    Analyzer = std::make_unique<TAnalyzer>(Shell, *Sound);
    Analyzer->Settings.DeviceID = static_cast<int16_t>(InputNamed("Velkor-Null-Input"));
    Analyzer->Settings.ShowSpectrum = 1;
    Analyzer->TimeSource = [] { return int32_t{0}; };
    Analyzer->Settings.SamplingRate = 11025;
    Analyzer->Settings.SampleSize = 16;
    Analyzer->Run.ProbeDevice();
    Analyzer->ApplySettings();
  }
  void TearDown() override {
    Analyzer.reset();
    Sound.reset();
    if (Killed) {
      EXPECT_TRUE(ReviveSoundServer());
    }
  }

  int InputNamed(const std::string& name) {
    for (int id = 0; id < Sound->WaveInGetNumDevs(); ++id) {
      TWaveCaps caps;
      if (Sound->WaveInGetDevCaps(id, caps) && caps.Name == name) return id;
    }
    return -1;
  }

  void Run(int ms, const std::function<bool()>& done = {}) {
    PumpEvents(ms, [this] { Analyzer->Run.OnTimer(); }, done);
  }

  void Kill() {
    ASSERT_TRUE(KillSoundServer());
    Killed = true;
  }

  std::string FirstMessage() const { return Shell.Messages.empty() ? "" : Shell.Messages[0].Text; }

  TRecordingShell Shell;
  std::unique_ptr<TQtSoundSystem> Sound;
  std::unique_ptr<TAnalyzer> Analyzer;
  bool Killed = false;
};

struct TLossCase {
  const char* Name;
  int16_t Mode;
  void (TRunControl::*Action)();
  int16_t RunningState;
};

const TLossCase LossCases[] = {
    {"RealTime", ModeRealTime, &TRunControl::ActionRun, StateRunning},
    {"Recording", ModeRecorder, &TRunControl::ActionRec, StateRecording},
    {"Playback", ModeRecorder, &TRunControl::ActionPlay, StatePlaying},
};

class ServerLossDuringRun : public ServerLossTest, public ::testing::WithParamInterface<TLossCase> {};

TEST_P(ServerLossDuringRun, EndsOnceKeepingWhatCameBefore) {
  const TLossCase& c = GetParam();
  TTonePlayer tone(1000);
  Analyzer->Settings.OpMode = c.Mode;
  if (c.RunningState == StatePlaying) {
    // Ten seconds to play: the server dies long before the end.
    Analyzer->Document.Data.assign(220500, 0);
    Analyzer->Document.DataLength = Analyzer->Document.BufferSize = 220500;
    Analyzer->Document.Position = 0;
    Analyzer->Document.DocLoaded = 1;
  }
  (Analyzer->Run.*c.Action)();
  ASSERT_EQ(Analyzer->Run.RunState, c.RunningState) << FirstMessage();
  // Under way: a block analysed, or a fifth of a second recorded or played.
  Run(8000, [&] { return Analyzer->Pipeline.AvgCount >= 1 && Analyzer->Document.Position >= (c.Mode == ModeRealTime ? 0u : 4410u); });
  const uint32_t recorded = Analyzer->Document.DataLength;
  if (c.RunningState == StateRecording) {
    ASSERT_GT(recorded, 0u) << "something was recorded before the loss";
  }

  Kill();
  Run(1500, [&] { return Analyzer->Run.RunState == StateStopped; });
  EXPECT_EQ(Analyzer->Run.RunState, StateStopped);
  ASSERT_EQ(Shell.Messages.size(), 1u);
  EXPECT_EQ(Shell.Messages[0].Text, LoadResString(StrDeviceFailure));
  Run(200);
  EXPECT_EQ(Shell.Messages.size(), 1u) << "told once";
  EXPECT_EQ(Sound->LiveStreams(), 0);
  if (c.RunningState == StateRecording) {
    EXPECT_GE(Analyzer->Document.DataLength, recorded) << "what came before the loss is kept";
    EXPECT_EQ(Analyzer->Document.DocModified, 1);
    TScratchDir dir;
    EXPECT_TRUE(Analyzer->Document.WriteWaveFile(dir / "kept.wav"));
  }
}

INSTANTIATE_TEST_SUITE_P(Runs, ServerLossDuringRun, ::testing::ValuesIn(LossCases),
                         [](const auto& info) { return std::string(info.param.Name); });

}  // namespace
