// SPDX-License-Identifier: GPL-3.0-or-later
// Choosing the sound backend, and the generator's own settings.

#include <gtest/gtest.h>

#include <cstdlib>

#include <QCoreApplication>

#include "platform/profile_file.h"
#include "platform/sim_sound.h"
#include "sound/sound_factory.h"

namespace {

std::string InputName(TSoundSystem& sound, int id) {
  TWaveCaps caps;
  return sound.WaveInGetDevCaps(id, caps) ? caps.Name : "";
}

TEST(SoundFactory, SimMeansTheGeneratorAlone) {
  setenv("VELKOR_SOUND", "sim", 1);
  std::string status;
  std::unique_ptr<TSoundSystem> sound = CreateSoundSystem(status);
  unsetenv("VELKOR_SOUND");
  ASSERT_TRUE(sound);
  EXPECT_EQ(sound->WaveInGetNumDevs(), 1);
  EXPECT_EQ(InputName(*sound, 0), "Signal Generator");
  EXPECT_EQ(sound->WaveOutGetNumDevs(), 1);
  EXPECT_NE(status.find("Signal Generator"), std::string::npos);
}

// Runs alone in its process (one test per process under CTest), so the
// sound server it fails to reach is the first one Qt ever asks for.
TEST(SoundFactory, NoServerFallsBackToTheGeneratorAndSaysSo) {
  setenv("PULSE_SERVER", "unix:/nonexistent/velkor-no-server", 1);
  unsetenv("VELKOR_SOUND");
  std::string status;
  std::unique_ptr<TSoundSystem> sound = CreateSoundSystem(status);
  ASSERT_TRUE(sound);
  EXPECT_NE(status.find("No sound server answered"), std::string::npos) << status;
  EXPECT_EQ(InputName(*sound, sound->WaveInGetNumDevs() - 1), "Signal Generator");
}

TEST(SignalGenerator, TakesFrequencyAndLevelFromItsOwnSection) {
  WriteProfileString("SignalGenerator", "Frequency", "2500");
  WriteProfileString("SignalGenerator", "Level", "25");
  TSimSignal s = SignalGeneratorSettings();
  EXPECT_EQ(s.Frequency, 2500.0);
  EXPECT_EQ(s.Level, 0.25);
  WriteProfileString("SignalGenerator", "Frequency", "-3");
  WriteProfileString("SignalGenerator", "Level", "400");
  s = SignalGeneratorSettings();
  EXPECT_EQ(s.Frequency, 1000.0) << "nonsense falls back to the default";
  EXPECT_EQ(s.Level, 1.0);
}

}  // namespace

