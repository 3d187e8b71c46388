// SPDX-License-Identifier: GPL-3.0-or-later
// The run loop on the private sound server: a tone played into its null sink
// is found again in Real Time, recorded, and played back. The server delivers
// in bursts, so these check frequencies and states, not sample counts.

#include <QCoreApplication>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <vector>

#include "acquisition/analyzer.h"
#include "platform/live_backends.h"
#include "platform/live_sound.h"
#include "sound/pulse_sound.h"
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
    Analyzer->Run.TimeSource = [] { return int32_t{0}; };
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
    ASSERT_EQ(Analyzer->Settings.BitsPerSample(), bits);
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
  Analyzer->ActionRec();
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

// What `pactl info` says of the server: its default sampling rate (the line
// of its default sample format, "... s16le 2ch 44100Hz") and whether it is PipeWire.
struct TServerInfo {
  int Rate = 0;
  bool PipeWire = false;
};
TServerInfo ServerInfo() {
  TServerInfo server;
  std::FILE* info = popen("pactl info", "r");
  if (!info) return server;
  char line[256];
  while (std::fgets(line, sizeof line, info)) {
    if (std::strstr(line, "Server Name:") && std::strstr(line, "PipeWire")) server.PipeWire = true;
    if (const char* field = std::strstr(line, "Default Sample")) {
      const char* hz = std::strstr(field, "Hz");
      const char* digits = hz;
      while (hz && digits > field && std::isdigit(static_cast<unsigned char>(digits[-1]))) --digits;
      if (hz) server.Rate = std::atoi(digits);
    }
  }
  pclose(info);
  return server;
}

// Gapless Real Time on the real server: a counting ramp played into the null
// sink comes back whole. Overlapping blocks agree wherever they overlap, so
// each sample is analysed where it belongs, and the stream they make holds
// the whole ramp in order. Only silence may come between its samples: the
// sink plays it when the player falls behind on a busy machine.
TEST_P(LiveRunTest, GaplessRealTimeLosesNoSample) {
  // At its own rate PulseAudio passes the samples unchanged; PipeWire's mixing
  // does not, so a count cannot be checked there.
  const TServerInfo server = ServerInfo();
  if (server.PipeWire) GTEST_SKIP() << "PipeWire does not pass samples through its null sink unchanged";
  const int Rate = server.Rate;
  ASSERT_GT(Rate, 0) << "no sample rate from pactl info";
  const int Seconds = 3, RampLength = Rate * Seconds;
  // 1 .. 65535 and round again: never 0, which is silence.
  auto rampValue = [](int i) { return static_cast<uint16_t>(1 + i % 65535); };
  const std::string ramp = ::testing::TempDir() + "velkor-ramp.raw";
  {
    std::ofstream out(ramp, std::ios::binary);
    for (int i = 0; i < RampLength; ++i) out.put(static_cast<char>(rampValue(i) & 0xFF)).put(static_cast<char>(rampValue(i) >> 8));
  }
  Analyzer->Settings.SamplingRate = Rate;
  Analyzer->Settings.SampleSize = 16;
  Analyzer->Run.ProbeDevice();
  Analyzer->ApplySettings();
  ASSERT_EQ(Analyzer->Settings.BitsPerSample(), 16);
  Analyzer->Settings.OpMode = ModeRealTime;
  Analyzer->Settings.GaplessRealTime = 1;
  Analyzer->Settings.FFTSize = 1024;
  Analyzer->Settings.OverlapPercent = 50;
  Analyzer->Settings.ShowSpectrogram = 1;
  const int n = Analyzer->Settings.FFTSize, hop = Analyzer->Settings.HopSamples();

  std::vector<std::vector<uint16_t>> blocks;
  Shell.OnBlockAnalysed = [&](const TSpectrumFrame& frame) {
    blocks.emplace_back(frame.SampleBlock, frame.SampleBlock + n);
  };
  Analyzer->Run.ActionRun();
  ASSERT_EQ(Analyzer->Run.RunState, StateRunning) << (Shell.Messages.empty() ? "" : Shell.Messages[0].Text);
  // The server opens the stream in its own time: play once (silent) blocks come in.
  Run(5000, [&] { return blocks.size() >= 2; });
  TTonePlayer player("exec pacat --raw --latency-msec=100 --rate=" + std::to_string(Rate) +
                     " --format=s16le --channels=1 --device=" + PulseSink() + " " + ramp);
  ASSERT_TRUE(player.Started());
  Run(15000, [&] { return player.Finished(); });
  Run(500);
  Analyzer->Run.ActionStop();
  EXPECT_TRUE(Shell.Messages.empty()) << Shell.Messages[0].Text;
  ASSERT_GE(blocks.size(), 2u);

  std::vector<uint16_t> stream(blocks[0]);
  for (size_t k = 1; k < blocks.size(); ++k) {
    ASSERT_TRUE(std::equal(blocks[k].begin(), blocks[k].begin() + (n - hop), blocks[k - 1].begin() + hop))
        << "block " << k << " does not start one hop after the block before";
    stream.insert(stream.end(), blocks[k].begin() + (n - hop), blocks[k].end());
  }
  std::vector<uint16_t> heard;
  std::copy_if(stream.begin(), stream.end(), std::back_inserter(heard), [](uint16_t v) { return v != 0; });
  // The ramp counts from where a whole block of it is intact: the first
  // samples of a new stream may be lost to the server's start.
  size_t at = 0;
  while (at + n <= heard.size() &&
         !std::equal(heard.begin() + at + 1, heard.begin() + at + n, heard.begin() + at,
                     [](uint16_t next, uint16_t v) { return next == v % 65535 + 1; }))
    ++at;
  ASSERT_LE(at + n, heard.size()) << "the ramp never arrived";
  const int first = heard[at] - 1;  // its place in the ramp
  ASSERT_LT(first, Rate / 10) << "more than the first 100 ms of the ramp are missing";
  ASSERT_GE(static_cast<int>(heard.size() - at), RampLength - first - n) << "the ramp, but for at most its last block";
  for (int i = first; i < RampLength && at + (i - first) < heard.size(); ++i)
    ASSERT_EQ(heard[at + (i - first)], rampValue(i)) << "ramp sample " << i;
  std::remove(ramp.c_str());
}

INSTANTIATE_TEST_SUITE_P(Backends, LiveRunTest, ::testing::Values("pulse", "qt"),
                         [](const auto& info) { return info.param; });

}  // namespace

namespace {

// With the server present a saved kind resolves to the real device: a server
// input runs at its number (and a run records its kind), a generator saved at
// the number it had without a server is found after the server's inputs.
TEST(LiveSavedInput, ASavedKindResolvesToItsDevice) {
  VELKOR_REQUIRE_SOUND_SERVER();
  TPulseSoundSystem sound(CreateSignalGeneratorSystem(TSimSignal{}));
  const int generator = sound.SignalGeneratorDevice();
  ASSERT_GT(generator, 0) << "the generator after the server's inputs";
  const auto input = static_cast<int16_t>(LiveInputNamed(sound, "Velkor-Null-Input"));
  const struct {
    const char* Name;
    int16_t Kind;
    int16_t Saved;
    int16_t Resolved;
  } cases[] = {
      {"server input", InputKindServer, input, input},
      {"generator saved without a server", InputKindGenerator, 0, static_cast<int16_t>(generator)},
      {"unknown, then recorded", InputKindUnknown, input, input},
      {"old file's number of a server input", InputKindByNumber, input, input},
      {"old file's number of the generator", InputKindByNumber, static_cast<int16_t>(generator),
       static_cast<int16_t>(generator)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    TRecordingShell shell;
    TAnalyzer analyzer(shell, sound);
    analyzer.Run.TimeSource = [] { return int32_t{0}; };
    analyzer.Settings.InputKind = c.Kind;
    analyzer.Settings.DeviceID = c.Saved;
    analyzer.Settings.OpMode = ModeRealTime;
    analyzer.Run.ProbeDevice();
    analyzer.ApplySettings();
    analyzer.Run.ActionRun();
    EXPECT_EQ(analyzer.Run.RunState, StateRunning) << (shell.Messages.empty() ? "" : shell.Messages[0].Text);
    EXPECT_EQ(analyzer.Settings.DeviceID, c.Resolved);
    EXPECT_EQ(analyzer.Settings.InputKind, c.Resolved == generator ? InputKindGenerator : InputKindServer);
    analyzer.Run.ActionStop();
  }
}

}  // namespace
