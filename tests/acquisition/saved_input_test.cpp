// SPDX-License-Identifier: GPL-3.0-or-later
// A saved input is run as what it was saved as: on the real libpulse backend
// pointed at a socket where no server answers, a saved server input fails the
// run with the device-failure message instead of quietly becoming the
// generator that now holds its number; a saved generator is found wherever it
// is listed.

#include <gtest/gtest.h>

#include <cstdlib>

#include "acquisition/analyzer.h"
#include "sound/pulse_sound.h"
#include "resources/string_table.h"
#include "support/recording_shell.h"

namespace {

struct TSavedInputCase {
  const char* Name;
  int16_t Kind;
  int16_t DeviceID;
  bool Runs;            // the run starts (on the generator)
  int16_t DeviceAfter;  // DeviceID once the run was asked for
};

void PrintTo(const TSavedInputCase& c, std::ostream* os) { *os << c.Name; }

const TSavedInputCase SavedInputCases[] = {
    {"ServerInputAtTheGeneratorsNumber", InputKindServer, 0, false, 0},
    {"ServerInputBeyondTheList", InputKindServer, 3, false, 3},
    {"GeneratorSavedAtAnotherNumber", InputKindGenerator, 3, true, 0},
    {"KindUnknownTakesTheOnlyDevice", InputKindUnknown, 3, true, 0},
};

class SavedInputWithoutServer : public ::testing::TestWithParam<TSavedInputCase> {
 protected:
  void SetUp() override {
    setenv("PULSE_SERVER", "unix:/nonexistent/velkor-no-server", 1);
    Sound = std::make_unique<TPulseSoundSystem>(CreateSignalGeneratorSystem(TSimSignal{}));
    ASSERT_FALSE(Sound->ServerAnswers());
    ASSERT_EQ(Sound->SignalGeneratorDevice(), 0) << "the generator alone, at the first number";
    Analyzer = std::make_unique<TAnalyzer>(Shell, *Sound);
    Analyzer->Run.TimeSource = [] { return int32_t{0}; };
    Analyzer->Settings.OpMode = ModeRealTime;
    Analyzer->Settings.ShowSpectrum = 1;
  }
  void TearDown() override {
    Analyzer.reset();
    Sound.reset();
    unsetenv("PULSE_SERVER");
  }

  TRecordingShell Shell;
  std::unique_ptr<TPulseSoundSystem> Sound;
  std::unique_ptr<TAnalyzer> Analyzer;
};

TEST_P(SavedInputWithoutServer, RunsOnlyWhatWasSaved) {
  const TSavedInputCase& c = GetParam();
  Analyzer->Settings.InputKind = c.Kind;
  Analyzer->Settings.DeviceID = c.DeviceID;
  Analyzer->Run.ProbeDevice();
  EXPECT_EQ(Analyzer->Settings.DeviceID, c.DeviceAfter) << "probing keeps a saved server input";
  Analyzer->ApplySettings();
  Shell.Clear();

  Analyzer->Run.ActionRun();
  Analyzer->Run.OnTimer();
  EXPECT_EQ(Analyzer->Settings.DeviceID, c.DeviceAfter);
  EXPECT_EQ(Analyzer->Settings.InputKind, c.Kind) << "a run without a server records no choice";
  if (c.Runs) {
    EXPECT_EQ(Analyzer->Run.RunState, StateRunning);
    EXPECT_TRUE(Shell.Messages.empty()) << Shell.Messages[0].Text;
    Analyzer->Run.ActionStop();
  } else {
    EXPECT_EQ(Analyzer->Run.RunState, StateStopped);
    ASSERT_EQ(Shell.Messages.size(), 1u);
    EXPECT_EQ(Shell.Messages[0].Text, LoadResString(StrDeviceFailure));
    EXPECT_FALSE(Analyzer->Run.WaveIn) << "nothing was opened";
  }
}

INSTANTIATE_TEST_SUITE_P(Kinds, SavedInputWithoutServer, ::testing::ValuesIn(SavedInputCases),
                         [](const auto& info) { return std::string(info.param.Name); });

}  // namespace
