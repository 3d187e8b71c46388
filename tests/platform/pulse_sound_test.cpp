// SPDX-License-Identifier: GPL-3.0-or-later
// The libpulse backend on the private sound server: what it lists and in
// which order, a probe answered without a stream, capture from a real input
// and from a monitor, and a device list that follows the server.

#include <chrono>

#include "acquisition/analyzer.h"
#include "platform/live_sound.h"
#include "sound/pulse_sound.h"
#include "support/recording_shell.h"

namespace {

// Lists the input names so that a name's place in the vector is its device number, which lets
// IndexOf results serve directly as a DeviceID. A device whose capabilities can't be read still
// takes a slot as "?", because skipping it would shift the number of each later input.
std::vector<std::string> InputNames(TSoundSystem& sound) {
  std::vector<std::string> names;
  for (int id = 0, n = sound.WaveInGetNumDevs(); id < n; ++id) {
    TWaveCaps caps;
    names.push_back(sound.WaveInGetDevCaps(id, caps) ? caps.Name : "?");
  }
  return names;
}

// Gives the first match when a name occurs twice, and -1 when it is absent, so callers check for
// >= 0 before using the result as a device number.
int IndexOf(const std::vector<std::string>& names, const std::string& name) {
  auto at = std::find(names.begin(), names.end(), name);
  return at == names.end() ? -1 : static_cast<int>(at - names.begin());
}

// Searching backwards from position 0 can match only at the very start, so this is a prefix test:
// a name with "Monitor of " further in doesn't count.
bool IsMonitor(const std::string& name) { return name.rfind("Monitor of ", 0) == 0; }

TEST(PulseSound, ListsRealInputsThenMonitorsThenTheGenerator) {
  VELKOR_REQUIRE_SOUND_SERVER();
  TPulseSoundSystem sound(CreateSignalGeneratorSystem({}));
  ASSERT_TRUE(sound.Connected());
  const std::vector<std::string> names = InputNames(sound);
  ASSERT_GE(names.size(), 3u);
  EXPECT_EQ(names.back(), "Signal Generator");
  const int real = IndexOf(names, "Velkor-Null-Input");
  const int monitor = IndexOf(names, "Monitor of Velkor-Null-Sink");
  ASSERT_GE(real, 0);
  ASSERT_GE(monitor, 0);
  // Every monitor comes after every real input.
  auto firstMonitor = std::find_if(names.begin(), names.end(), IsMonitor);
  // The range stops one short of the end because the last entry is the generator, which is no
  // monitor and would fail the check. The assertion on `monitor` above ensures that firstMonitor
  // points at a real entry.
  EXPECT_TRUE(std::none_of(firstMonitor, names.end() - 1, [](const std::string& n) { return !IsMonitor(n); }));
  EXPECT_LT(real, monitor);
  EXPECT_GE(sound.WaveOutGetNumDevs(), 1);
  TWaveCaps caps;
  ASSERT_TRUE(sound.WaveInGetDevCaps(monitor, caps));
  EXPECT_NE(caps.Formats & 0x0CCC, 0u) << "16-bit input";
}

TEST(PulseSound, ProbeAnswersFromTheServersLimitsWithoutAStream) {
  VELKOR_REQUIRE_SOUND_SERVER();
  TPulseSoundSystem sound(nullptr);
  TRecordingShell shell;
  TAnalyzer a(shell, sound);
  // A missing input gives -1, which survives the narrowing to 16 bits and is caught by the next
  // assertion.
  a.Settings.DeviceID = static_cast<int16_t>(IndexOf(InputNames(sound), "Velkor-Null-Input"));
  ASSERT_GE(a.Settings.DeviceID, 0);
  a.Settings.SampleSize = 16;
  a.Run.ProbeDevice();  // tens of thousands of queries: answered here, not by the server
  EXPECT_EQ(a.Run.DeviceMaxBits, 16);
  EXPECT_EQ(a.Run.StandardRatesOnly, 0);
  EXPECT_EQ(a.Run.MinRate, static_cast<int32_t>(PulseMinRate));
  EXPECT_EQ(a.Run.MaxRate, static_cast<int32_t>(PulseMaxRate));
  EXPECT_EQ(sound.LiveStreams(), 0);
  EXPECT_TRUE(shell.Messages.empty());

  TWaveFormat f;
  f.Channels = 2;
  EXPECT_EQ(sound.WaveInQuery(a.Settings.DeviceID, f), TWaveResult::BadFormat);
  // Back to one channel, so that the rate above the maximum is what the open is refused for, not
  // the channel count tested just before.
  f.Channels = 1;
  f.SamplesPerSec = PulseMaxRate + 25;
  std::unique_ptr<TWaveInDevice> in;
  EXPECT_EQ(sound.WaveInOpen(a.Settings.DeviceID, f, in), TWaveResult::BadFormat);
  EXPECT_FALSE(in);
}

// A tone played into the null sink reaches both the remapped input and the
// sink's monitor, at its own bin.
TEST(PulseSound, CapturesATonePlayedIntoTheSinkFromTheInputAndItsMonitor) {
  VELKOR_REQUIRE_SOUND_SERVER();
  TPulseSoundSystem sound(nullptr);
  // Plays for 30 seconds by default, longer than the two waits of at most 4 seconds below.
  // Started() only tells that the fork worked; if the command itself failed, that would show as a
  // wrong peak.
  TTonePlayer tone(1000);
  ASSERT_TRUE(tone.Started());
  const std::vector<std::string> names = InputNames(sound);
  for (const char* input : {"Velkor-Null-Input", "Monitor of Velkor-Null-Sink"}) {
    SCOPED_TRACE(input);
    TRecordingShell shell;
    TAnalyzer a(shell, sound);
    a.Settings.DeviceID = static_cast<int16_t>(IndexOf(names, input));
    ASSERT_GE(a.Settings.DeviceID, 0);
    a.Settings.ShowSpectrum = 1;
    a.Settings.SampleSize = 16;
    a.Settings.SamplingRate = 11025;
    a.Run.ProbeDevice();
    a.ApplySettings();
    a.Settings.OpMode = ModeRealTime;
    a.Run.ActionRun();
    ASSERT_EQ(a.Run.RunState, StateRunning) << (shell.Messages.empty() ? "" : shell.Messages[0].Text);
    // Ends early once four averages are in and the peak is within a bin of 46; on a timeout the
    // expectation below reports the bin reached. 1000 / 21.5 is about 46.5, hence the tolerance of
    // one.
    PumpEvents(4000, [&] { a.Run.OnTimer(); }, [&] { return a.Pipeline.AvgCount >= 4 && std::abs(a.Pipeline.PeakBin - 46) <= 1; });
    EXPECT_NEAR(a.Pipeline.PeakBin, 46, 1) << "1000 Hz at 21.5 Hz per bin";
    a.Run.ActionStop();
    EXPECT_EQ(sound.LiveStreams(), 0);
  }
}

TEST(PulseSound, TheDeviceListFollowsTheServerWhenAskedAgain) {
  VELKOR_REQUIRE_SOUND_SERVER();
  TPulseSoundSystem sound(CreateSignalGeneratorSystem({}));
  const std::vector<std::string> before = InputNames(sound);
  // pactl prints the index of the module it loaded; the file keeps it for the unload below.
  ASSERT_EQ(std::system("pactl load-module module-null-sink sink_name=velkor_extra "
                        "sink_properties=device.description=Velkor-Extra > /tmp/velkor-extra-module"),
            0);
  std::vector<std::string> after;
  // The new sink may take a moment to be listed, so the list is asked for up to 50 times, 20 ms
  // apart. `after` starts empty, which makes IndexOf return -1 and guarantees at least one query.
  for (int i = 0; i < 50 && IndexOf(after, "Monitor of Velkor-Extra") < 0; ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    after = InputNames(sound);
  }
  // Unloaded ahead of the checks, which work on the copied name lists and don't need the sink any
  // more.
  std::system("pactl unload-module $(cat /tmp/velkor-extra-module)");
  EXPECT_EQ(IndexOf(before, "Monitor of Velkor-Extra"), -1);
  EXPECT_GE(IndexOf(after, "Monitor of Velkor-Extra"), 0);
  EXPECT_EQ(after.back(), "Signal Generator");
}

// Headers queued while one fills are filled in order, each to the byte, and
// a header cannot be queued twice.
TEST(PulseSound, QueuedHeadersFillInOrder) {
  VELKOR_REQUIRE_SOUND_SERVER();
  TPulseSoundSystem sound(nullptr);
  const int input = IndexOf(InputNames(sound), "Velkor-Null-Input");
  ASSERT_GE(input, 0);
  TWaveFormat f;
  f.SamplesPerSec = 11025;
  f.BitsPerSample = 16;
  // 16 bits make 2 bytes a sample, and 11025 * 2 = 22050 bytes a second.
  f.AvgBytesPerSec = 22050;
  f.BlockAlign = 2;
  std::unique_ptr<TWaveInDevice> in;
  ASSERT_EQ(sound.WaveInOpen(input, f, in), TWaveResult::Ok);
  // 2206 and 1104 bytes are 1103 and 552 samples, about 100 ms and 50 ms of sound. The unequal
  // sizes show whether each header is filled to its own length.
  std::vector<uint8_t> first(2206), second(1104);
  TWaveHeader a{first.data(), 2206}, b{second.data(), 1104};
  ASSERT_EQ(in->AddBuffer(&a), TWaveResult::Ok);
  ASSERT_EQ(in->AddBuffer(&b), TWaveResult::Ok);
  EXPECT_EQ(in->AddBuffer(&a), TWaveResult::Error) << "already queued";
  ASSERT_EQ(in->Start(), TWaveResult::Ok);
  bool secondBeforeFirst = false;
  PumpEvents(3000, [&] {
    sound.Poll();
    // Latched at each poll, since by the end both headers are done and their order could no longer
    // be told from the flags.
    if ((b.Flags & WHDR_DONE) && !(a.Flags & WHDR_DONE)) secondBeforeFirst = true;
  }, [&] { return (b.Flags & WHDR_DONE) != 0; });
  EXPECT_FALSE(secondBeforeFirst);
  EXPECT_NE(a.Flags & WHDR_DONE, 0u);
  EXPECT_NE(b.Flags & WHDR_DONE, 0u);
  EXPECT_EQ(a.BytesRecorded, 2206u);
  EXPECT_EQ(b.BytesRecorded, 1104u);
  // The position counts bytes over both headers: 2206 + 1104 = 3310.
  EXPECT_EQ(in->GetPosition(), 3310u);
}

}  // namespace
