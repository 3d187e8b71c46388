// SPDX-License-Identifier: GPL-3.0-or-later
// A saved input is run as what it was saved as: on the real libpulse backend
// pointed at a socket where no server answers, a saved server input fails the
// run with the device-failure message instead of quietly becoming the
// generator that now holds its number; a saved generator is found wherever it
// is listed. A settings file written before the kind was kept is read as the
// program reads it at start-up.

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <sstream>

#include "acquisition/analyzer.h"
#include "sound/pulse_sound.h"
#include "resources/string_table.h"
#include "support/recording_shell.h"
#include "support/scratch_dir.h"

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

// The real libpulse backend pointed at a socket where no server answers: the
// generator is the only device, at the first number.
class NoServerFixture : public ::testing::Test {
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

  // After Run: running without a word, or the written failure with nothing opened.
  void ExpectRunOutcome(bool runs) {
    if (runs) {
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

  TRecordingShell Shell;
  std::unique_ptr<TPulseSoundSystem> Sound;
  std::unique_ptr<TAnalyzer> Analyzer;
};

class SavedInputWithoutServer : public NoServerFixture, public ::testing::WithParamInterface<TSavedInputCase> {};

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
  ExpectRunOutcome(c.Runs);
}

INSTANTIATE_TEST_SUITE_P(Kinds, SavedInputWithoutServer, ::testing::ValuesIn(SavedInputCases),
                         [](const auto& info) { return std::string(info.param.Name); });

struct TSettingsFileCase {
  const char* Name;
  const char* File;     // the settings file at start-up
  bool Runs;            // the run starts (on the generator)
  int16_t DeviceAfter;  // DeviceID after start-up and the run
  const char* KindSaved;  // [Input] Kind in the file saved afterwards
};

void PrintTo(const TSettingsFileCase& c, std::ostream* os) { *os << c.Name; }

// A file without [Input] Kind but with a device number was written before the
// kind was kept, when the generator came after the server's inputs: its number
// named a server input. Files written since always hold the kind.
const TSettingsFileCase SettingsFileCases[] = {
    {"OldFileWithTheFirstServerInput", "[Device]\nDeviceID=0\nSampleSize=16\n", false, 0, "1"},
    {"OldFileWithALaterServerInput", "[Device]\nDeviceID=2\n", false, 2, "1"},
    {"NoFileAtAll", nullptr, true, 0, "0"},
    {"FileWithoutADevice", "[Settings]\nfft_size=1024\n", true, 0, "0"},
    {"KindUnknownWrittenWithoutAServer", "[Device]\nDeviceID=0\n[Input]\nKind=0\n", true, 0, "0"},
    {"GeneratorSaved", "[Device]\nDeviceID=4\n[Input]\nKind=2\n", true, 0, "2"},
    {"ServerInputSaved", "[Device]\nDeviceID=0\n[Input]\nKind=1\n", false, 0, "1"},
};

class SettingsFileWithoutServer : public NoServerFixture, public ::testing::WithParamInterface<TSettingsFileCase> {
 protected:
  void SetUp() override {
    NoServerFixture::SetUp();
    setenv("VELKOR_INI", Ini.c_str(), 1);
  }
  void TearDown() override {
    unsetenv("VELKOR_INI");
    NoServerFixture::TearDown();
  }
  std::string SavedKey(const std::string& section, const std::string& key) const {
    std::ifstream in(Ini);
    std::string line, current;
    while (std::getline(in, line)) {
      if (!line.empty() && line[0] == '[') current = line;
      else if (current == "[" + section + "]" && line.rfind(key + "=", 0) == 0) return line.substr(key.size() + 1);
    }
    return "(missing)";
  }

  TScratchDir Dir;
  std::string Ini = Dir / "velkor.ini";
};

// Start-up as the frame does it (settings read, device probed, settings
// applied), then Run and a save at the end.
TEST_P(SettingsFileWithoutServer, AnOldFilesDeviceIsAServerInput) {
  const TSettingsFileCase& c = GetParam();
  if (c.File) std::ofstream(Ini, std::ios::binary) << c.File;
  Analyzer->Construct("");
  Analyzer->Settings.OpMode = ModeRealTime;
  Analyzer->Run.ProbeDevice();
  Analyzer->ApplySettings();
  Shell.Clear();

  Analyzer->Run.ActionRun();
  Analyzer->Run.OnTimer();
  EXPECT_EQ(Analyzer->Settings.DeviceID, c.DeviceAfter) << "the saved number is kept";
  ExpectRunOutcome(c.Runs);

  ASSERT_TRUE(Analyzer->Settings.SaveSettings().Ok());
  EXPECT_EQ(SavedKey("Input", "Kind"), c.KindSaved);
  EXPECT_EQ(SavedKey("Device", "DeviceID"), std::to_string(c.DeviceAfter));
}

INSTANTIATE_TEST_SUITE_P(Files, SettingsFileWithoutServer, ::testing::ValuesIn(SettingsFileCases),
                         [](const auto& info) { return std::string(info.param.Name); });

}  // namespace
