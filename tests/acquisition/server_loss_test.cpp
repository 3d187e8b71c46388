// SPDX-License-Identifier: GPL-3.0-or-later
// The sound server dying under a run, and coming back: on the private server
// of scripts/pulse.sh, which these tests kill and start again on the same
// socket. The analyzer must survive with the run Stopped, say so once, keep
// what it recorded, and (with the native backend) run again once the server
// is back.

#include <QCoreApplication>

#include "acquisition/analyzer.h"
#include "platform/live_backends.h"
#include "platform/live_sound.h"
#include "resources/string_table.h"
#include "support/recording_shell.h"
#include "support/scratch_dir.h"

namespace {

struct TLossCase {
  const char* Name;
  int16_t Mode;
  TTransport Action;
  int16_t RunningState;
};

void PrintTo(const TLossCase& c, std::ostream* os) { *os << c.Name; }

const TLossCase LossCases[] = {
    {"RealTime", ModeRealTime, TTransport::Run, StateRunning},
    {"Recording", ModeRecorder, TTransport::Record, StateRecording},
    {"Playback", ModeRecorder, TTransport::Play, StatePlaying},
};

class ServerLossTest : public ::testing::TestWithParam<std::tuple<std::string, TLossCase>> {
 protected:
  void SetUp() override {
    VELKOR_REQUIRE_SOUND_SERVER();
    Make(std::get<0>(GetParam()));
  }
  void TearDown() override {
    Analyzer.reset();
    Backend.System.reset();
    if (Killed) {
      EXPECT_TRUE(ReviveSoundServer());
    }
  }

  void Make(const std::string& kind) {
    Backend = MakeLiveBackend(kind);
    Analyzer = std::make_unique<TAnalyzer>(Shell, *Backend.System);
    Analyzer->Settings.DeviceID = static_cast<int16_t>(LiveInputNamed(*Backend.System, "Velkor-Null-Input"));
    Analyzer->Settings.ShowSpectrum = 1;
    Analyzer->Settings.AverageBlocks = 4;
    Analyzer->Run.TimeSource = [] { return int32_t{0}; };
    Analyzer->Settings.SamplingRate = 11025;
    Analyzer->Settings.SampleSize = 16;
    Analyzer->Run.ProbeDevice();
    Analyzer->ApplySettings();
  }

  void Run(int ms, const std::function<bool()>& done = {}) {
    PumpEvents(ms, [this] { Analyzer->Run.OnTimer(); }, done);
  }

  // Starts a run of `c` and waits until it is under way: a block analysed, and
  // a fifth of a second recorded or played.
  void StartAndWait(const TLossCase& c) {
    Shell.Clear();
    Analyzer->Settings.OpMode = c.Mode;
    if (c.RunningState == StatePlaying) {
      // Ten seconds to play: the server dies long before the end.
      Analyzer->Document.Data.assign(220500, 0);
      Analyzer->Document.DataLength = Analyzer->Document.BufferSize = 220500;
      Analyzer->Document.PlaceAt(0);
      Analyzer->Document.DocLoaded = 1;
    }
    Analyzer->Transport(c.Action);
    ASSERT_EQ(Analyzer->Run.RunState, c.RunningState) << FirstMessage();
    Run(8000, [&] { return Analyzer->Pipeline.AvgCount >= 1 && Analyzer->Document.Position >= (c.Mode == ModeRealTime ? 0u : 4410u); });
  }

  void Kill() {
    ASSERT_TRUE(KillSoundServer());
    Killed = true;
  }

  std::string FirstMessage() const { return Shell.Messages.empty() ? "" : Shell.Messages[0].Text; }

  TRecordingShell Shell;
  TLiveBackend Backend;
  std::unique_ptr<TAnalyzer> Analyzer;
  bool Killed = false;
};

TEST_P(ServerLossTest, EndsTheRunOnceKeepingWhatCameBefore) {
  const TLossCase& c = std::get<1>(GetParam());
  TTonePlayer tone(1000);
  StartAndWait(c);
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
  EXPECT_EQ(Backend.LiveStreams(), 0);
  if (c.RunningState == StateRecording) {
    EXPECT_GE(Analyzer->Document.DataLength, recorded) << "what came before the loss is kept";
    EXPECT_EQ(Analyzer->Document.DocModified, 1);
    TScratchDir dir;
    EXPECT_TRUE(Analyzer->Document.WriteWaveFile(dir / "kept.wav"));
  }
}

INSTANTIATE_TEST_SUITE_P(Runs, ServerLossTest,
                         ::testing::Combine(::testing::Values("pulse", "qt"), ::testing::ValuesIn(LossCases)),
                         [](const auto& info) {
                           return std::get<0>(info.param) + "_" + std::get<1>(info.param).Name;
                         });

// A server that hangs for a while (stopped, its socket still open) must not
// hang the window: ticks go on, and afterwards the run either goes on or has
// ended once with the failure message, keeping what it recorded.
TEST_P(ServerLossTest, AStalledServerHangsNothing) {
  const TLossCase& c = std::get<1>(GetParam());
  StartAndWait(c);
  const uint32_t recorded = Analyzer->Document.DataLength;
  ASSERT_TRUE(StallSoundServer());
  // Two seconds of 10 ms ticks: a tick that waited for the server leaves few.
  int ticks = 0;
  PumpEvents(2000, [&] {
    Analyzer->Run.OnTimer();
    ++ticks;
  });
  ASSERT_TRUE(ResumeSoundServer());
  EXPECT_GT(ticks, 20) << "a tick waited for the hung server";
  Run(1500);
  EXPECT_LE(Shell.Messages.size(), 1u) << "told at most once";
  if (!Shell.Messages.empty()) {
    EXPECT_EQ(FirstMessage(), LoadResString(StrDeviceFailure));
    EXPECT_EQ(Analyzer->Run.RunState, StateStopped);
  }
  if (c.RunningState == StateRecording) {
    EXPECT_GE(Analyzer->Document.DataLength, recorded) << "what came before the stall is kept";
  }
  Analyzer->Run.ActionStop();
  EXPECT_EQ(Analyzer->Run.RunState, StateStopped);
}

// The native backend connects again: after the server is back on the same
// socket, the next run works without a new program, and finds the tone.
class ServerReturnTest : public ServerLossTest {};

TEST_P(ServerReturnTest, TheNextRunWorksOnceTheServerIsBack) {
  const TLossCase& c = std::get<1>(GetParam());
  StartAndWait(c);
  Kill();
  Run(1500, [&] { return Analyzer->Run.RunState == StateStopped; });
  ASSERT_EQ(Analyzer->Run.RunState, StateStopped);

  // While the server is away a start is refused, and the system says why.
  Shell.Clear();
  Analyzer->Transport(c.Action);
  EXPECT_EQ(Analyzer->Run.RunState, StateStopped);
  EXPECT_EQ(FirstMessage(), LoadResString(StrDeviceFailure));
  EXPECT_FALSE(Backend.System->ServerAnswers());

  ASSERT_TRUE(ReviveSoundServer());
  Killed = false;
  TTonePlayer tone(1000);
  Analyzer->Document.PlaceAt(0);
  Analyzer->Pipeline.PeakBin = 0;
  StartAndWait(c);
  EXPECT_TRUE(Backend.System->ServerAnswers());
  if (c.RunningState != StatePlaying) {
    Run(4000, [&] { return Analyzer->Pipeline.AvgCount >= 4 && std::abs(Analyzer->Pipeline.PeakBin - 46) <= 1; });
    EXPECT_NEAR(Analyzer->Pipeline.PeakBin, 46, 1) << "1000 Hz at 21.5 Hz per bin";
  } else {
    EXPECT_GE(Analyzer->Document.Position, 4410u) << "playing again";
  }
  Analyzer->Run.ActionStop();
  EXPECT_EQ(Backend.LiveStreams(), 0);
}

INSTANTIATE_TEST_SUITE_P(Runs, ServerReturnTest,
                         ::testing::Combine(::testing::Values("pulse"), ::testing::ValuesIn(LossCases)),
                         [](const auto& info) {
                           return std::get<0>(info.param) + "_" + std::get<1>(info.param).Name;
                         });

}  // namespace
