// SPDX-License-Identifier: GPL-3.0-or-later
// The Qt backend on the private sound server: what it lists, what the probe
// makes of it, and that nothing outlives a shut-down.

#include <QCoreApplication>
#include <QTimer>

#include "acquisition/analyzer.h"
#include "platform/live_sound.h"
#include "sound/qt_sound.h"
#include "platform/sim_sound.h"
#include "support/recording_shell.h"

namespace {

// Exercises the Qt backend's device listing, format probing, streaming and refusal of formats.
// Each test asks for the sound server before building its own TQtSoundSystem, then looks up the
// server's input by name, since ids depend on what else is listed. The search gives -1 when no
// name matches, so a test must rule that out before using the id.
int FindInput(TSoundSystem& sound, const std::string& name) {
  for (int id = 0; id < sound.WaveInGetNumDevs(); ++id) {
    TWaveCaps caps;
    if (sound.WaveInGetDevCaps(id, caps) && caps.Name == name) return id;
  }
  return -1;
}

TEST(QtSound, ListsTheServersInputAndTheGeneratorLast) {
  VELKOR_REQUIRE_SOUND_SERVER();
  TQtSoundSystem sound(CreateSignalGeneratorSystem({}));
  ASSERT_GE(sound.RealInputCount(), 1);
  EXPECT_GE(sound.WaveOutGetNumDevs(), 1);
  EXPECT_EQ(sound.WaveInGetNumDevs(), sound.RealInputCount() + 1);
  TWaveCaps last;
  // The generator's id equals RealInputCount(): with two real inputs, those hold ids 0 and 1 and
  // the generator holds 2.
  ASSERT_TRUE(sound.WaveInGetDevCaps(sound.WaveInGetNumDevs() - 1, last));
  EXPECT_EQ(last.Name, "Signal Generator");
  int input = FindInput(sound, "Velkor-Null-Input");
  ASSERT_GE(input, 0);
  TWaveCaps caps;
  ASSERT_TRUE(sound.WaveInGetDevCaps(input, caps));
  EXPECT_NE(caps.Formats & 0x0CCC, 0u) << "the server offers 16-bit input";
}

TEST(QtSound, ProbeFindsAContinuousRangeWithoutOpeningTheDevice) {
  VELKOR_REQUIRE_SOUND_SERVER();
  TQtSoundSystem sound(nullptr);
  TRecordingShell shell;
  TAnalyzer a(shell, sound);
  a.Settings.DeviceID = static_cast<int16_t>(FindInput(sound, "Velkor-Null-Input"));
  // The -1 of a failed search survives the cast to int16_t, so it is caught here before the probe
  // can use it as a device.
  ASSERT_GE(a.Settings.DeviceID, 0);
  a.Settings.SampleSize = 16;
  a.Run.ProbeDevice();
  EXPECT_EQ(a.Run.DeviceMaxBits, 16);
  EXPECT_EQ(a.Run.StandardRatesOnly, 0);
  EXPECT_LE(a.Run.MinRate, 8000);
  EXPECT_GE(a.Run.MaxRate, 48000);
  EXPECT_EQ(sound.LiveStreams(), 0);
  EXPECT_TRUE(shell.Messages.empty());
}

TEST(QtSound, ShutDownStopsEveryStream) {
  VELKOR_REQUIRE_SOUND_SERVER();
  TQtSoundSystem sound(nullptr);
  int input = FindInput(sound, "Velkor-Null-Input");
  ASSERT_GE(input, 0);
  TWaveFormat f;  // 11025 Hz, 8-bit mono
  std::unique_ptr<TWaveInDevice> in;
  std::unique_ptr<TWaveOutDevice> out;
  ASSERT_EQ(sound.WaveInOpen(input, f, in), TWaveResult::Ok);
  ASSERT_EQ(sound.WaveOutOpen(0, f, out), TWaveResult::Ok);
  std::vector<uint8_t> buffer(11025, 128);
  // The headers share one buffer without overlapping: bytes 0 to 4999 capture, 5000 to 11024 play.
  // At 11025 bytes a second they last about 450 and 550 ms, so both should still be under way
  // after the 200 ms pumped below, and the done flags checked at the end come from the shut-down.
  TWaveHeader capture{buffer.data(), 5000}, playback{buffer.data() + 5000, 6025};
  EXPECT_EQ(in->AddBuffer(&capture), TWaveResult::Ok);
  EXPECT_EQ(in->Start(), TWaveResult::Ok);
  EXPECT_EQ(out->Write(&playback), TWaveResult::Ok);
  PumpEvents(200);
  EXPECT_EQ(sound.LiveStreams(), 2);
  // Leaving the event loop is where the application announces it is going.
  QTimer::singleShot(0, QCoreApplication::instance(), &QCoreApplication::quit);
  QCoreApplication::exec();
  EXPECT_EQ(sound.LiveStreams(), 0);
  EXPECT_NE(capture.Flags & WHDR_DONE, 0u);
  EXPECT_NE(playback.Flags & WHDR_DONE, 0u);
  EXPECT_EQ(in->Start(), TWaveResult::Error) << "a shut-down device stays dead";
}

TEST(QtSound, RefusesFormatsOutsideTheDevicesRange) {
  VELKOR_REQUIRE_SOUND_SERVER();
  TQtSoundSystem sound(nullptr);
  int input = FindInput(sound, "Velkor-Null-Input");
  ASSERT_GE(input, 0);
  TWaveFormat f;
  f.SamplesPerSec = 5000000;
  std::unique_ptr<TWaveInDevice> in;
  EXPECT_EQ(sound.WaveInQuery(input, f), TWaveResult::BadFormat);
  EXPECT_EQ(sound.WaveInOpen(input, f, in), TWaveResult::BadFormat);
  EXPECT_FALSE(in);
  // The rate goes back to 11025 first, so that the refusal below cannot be blamed on the 5000000
  // set above.
  f.SamplesPerSec = 11025;
  f.Channels = 2;
  EXPECT_EQ(sound.WaveInQuery(input, f), TWaveResult::BadFormat);
}

}  // namespace

