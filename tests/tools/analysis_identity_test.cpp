// SPDX-License-Identifier: GPL-3.0-or-later
// The threaded, streaming analysis against the program's own run loop driven
// tick by tick: every output must be the same bytes, for every number of
// threads, with and without the trigger.

#include <gtest/gtest.h>
#include <stdlib.h>

#include <cstdio>
#include <optional>
#include <cstdlib>
#include <string>
#include <vector>

#include "acquisition/analyzer.h"
#include "analyze_files.h"
#include "analyze_report.h"
#include "file_analysis.h"
#include "platform/no_sound.h"
#include "support/scratch_dir.h"
#include "support/sox_tone.h"

namespace {

// Lists every block the run analyses, from the engine's block event.
class TCountingShell : public TQuietShell {
 public:
  void BlockAnalysed(const TSpectrumFrame& frame) override {
    if (Analyzer)
      Lines += BlockLine({Blocks, frame.Position, frame.PeakBin, PeakHz(*Analyzer), frame.PeakValue}, "");
    ++Blocks;
  }
  const TAnalyzer* Analyzer = nullptr;
  long Blocks = 0;
  std::string Lines;
};

// What text a FILE* collects.
class TCapture {
 public:
  TCapture() : Stream(open_memstream(&Text, &Size)) {}
  ~TCapture() {
    if (Stream) std::fclose(Stream);
    std::free(Text);
  }
  std::string Take() {
    std::fflush(Stream);
    return std::string(Text, Size);
  }
  std::FILE* Stream;

 private:
  char* Text = nullptr;
  size_t Size = 0;
};

// The Post Process run as the program makes it: load the whole file, start,
// one block per timer tick until the run stops.
std::string RunTickByTick(const std::string& path, const TAnalyzeOptions& options) {
  TCountingShell shell;
  TNoSoundSystem sound;
  TAnalyzer a(shell, sound);
  a.Construct("");
  ApplyAnalyzeOptions(options, a);
  a.Document.FileName = path;
  a.Document.LoadWaveFile();
  EXPECT_TRUE(a.Document.DocLoaded);
  a.ApplySettings();
  a.Run.StartRun();
  TCapture out;
  if (options.Output == TOutputKind::Blocks) {
    PrintBlocksHeader(out.Stream, "");
    shell.Analyzer = &a;
  }
  while (a.Run.RunState != StateStopped) a.Run.OnTimer(RunTimerId);
  std::fputs(shell.Lines.c_str(), out.Stream);
  switch (options.Output) {
    case TOutputKind::Json: PrintJson(out.Stream, path, a, shell.Blocks); break;
    case TOutputKind::Spectrum: PrintSpectrum(out.Stream, a, ""); break;
    case TOutputKind::Summary: PrintSummary(out.Stream, path, a, shell.Blocks); break;
    case TOutputKind::Blocks: break;
  }
  return out.Take();
}

std::string RunThreaded(const TAnalyzeOptions& options, int& exit, std::string* messages = nullptr) {
  TCapture out, err;
  exit = AnalyseFiles(options, out.Stream, err.Stream);
  if (messages)
    *messages = err.Take();
  else
    EXPECT_EQ(err.Take(), "");
  return out.Take();
}

void RunCommand(const std::string& command) { EXPECT_EQ(std::system(command.c_str()), 0) << command; }

// A copy of `from` with its bytes from `at` on (a share of its length)
// either gone or, for `length` bytes, scrambled.
std::string Damaged(const std::string& from, const std::string& to, double at, size_t length, bool cut) {
  std::FILE* in = std::fopen(from.c_str(), "rb");
  std::string bytes;
  for (int c; in && (c = std::fgetc(in)) != EOF;) bytes += static_cast<char>(c);
  if (in) std::fclose(in);
  const auto start = static_cast<size_t>(static_cast<double>(bytes.size()) * at);
  if (cut)
    bytes.resize(start);
  else
    for (size_t i = start; i < std::min(bytes.size(), start + length); ++i) bytes[i] = static_cast<char>(bytes[i] ^ 0x5A);
  std::FILE* out = std::fopen(to.c_str(), "wb");
  if (out) {
    std::fwrite(bytes.data(), 1, bytes.size(), out);
    std::fclose(out);
  }
  return to;
}

struct TCase {
  int Bits;
  int16_t FFT;
  int16_t Window;
  int16_t Average;
  int16_t Overlap;
  std::optional<int32_t> Trigger;
  bool Rearm;
};

class AnalysisIdentityTest : public ::testing::Test {
 protected:
  void SetUp() override { setenv("VELKOR_INI", (Dir / "velkor.ini").c_str(), 1); }
  void TearDown() override { unsetenv("VELKOR_INI"); }

  // Silence, then a tone that swells and fades with a little noise: the
  // trigger fires, stops firing and fires again.
  std::string Signal(int bits) {
    return SoxSynth(Dir / ("signal" + std::to_string(bits) + ".wav"), 11025, bits, 1,
                    "4 sine 1500 synth 4 sine amod 0.8 synth 4 pinknoise mix vol 0.7 pad 0.4 0");
  }

  TScratchDir Dir{"velkor-identity"};
};

TEST_F(AnalysisIdentityTest, EveryOutputIsTheRunLoopsForAnyNumberOfThreads) {
  const TCase cases[] = {
      {16, 2048, 2, 4, 50, {}, false},     {16, 128, 0, 1, 0, {}, false},
      {8, 512, 3, 1000, 75, {}, false},    {8, 1024, 4, 20, 99, {}, false},
      {16, 256, 2, 4, 90, 9000, false},    {16, 256, 2, 4, 90, 9000, true},
      {8, 128, 0, 1000, 25, -30, true},    {8, 2048, 4, 3, 50, 40, false},
      {16, 512, 3, 1, 0, 30000, true},  // never fires: no block at all
  };
  // The byte-exact wave files read side by side, and decoded ones (a mixed
  // stereo file, FLAC) read front to back.
  const std::string files[] = {Signal(8), Signal(16)};
  const std::string decoded[] = {
      SoxSynth(Dir / "stereo.wav", 11025, 16, 2, "3 sine 700 sine 1900 synth 3 pinknoise mix pad 0.3 0"),
      SoxSynth(Dir / "tone.flac", 11025, 16, 1, "3 sine 1200 synth 3 sine amod 0.8 pad 0.3 0")};
  for (const TCase& c : cases) {
   for (int source = 0; source < (c.Bits == 16 ? 3 : 1); ++source) {
    TAnalyzeOptions options;
    options.Files = {source == 0 ? files[c.Bits == 16] : decoded[source - 1]};
    options.FFTSize = c.FFT;
    options.SmoothingWindow = c.Window;
    options.AverageBlocks = c.Average;
    options.OverlapPercent = c.Overlap;
    options.TriggerThreshold = c.Trigger;
    options.Rearm = c.Rearm;
    for (TOutputKind kind : {TOutputKind::Blocks, TOutputKind::Spectrum, TOutputKind::Json, TOutputKind::Summary}) {
      options.Output = kind;
      options.Jobs = 1;
      const std::string expected = RunTickByTick(options.Files[0], options);
      for (int jobs : {1, 3, 8}) {
       for (auto averaging : {TAnalyzeOptions::TAveraging::InStripes, TAnalyzeOptions::TAveraging::InBlockOrder}) {
        SCOPED_TRACE(options.Files[0] + ", " + std::to_string(c.Bits) + " bits, " + std::to_string(c.FFT) + " points, overlap " +
                     std::to_string(c.Overlap) + ", trigger " + (c.Trigger ? std::to_string(*c.Trigger) : "off") +
                     (c.Rearm ? " re-armed" : "") + ", output " + std::to_string(static_cast<int>(kind)) + ", " +
                     std::to_string(jobs) + " threads, averaging " +
                     (averaging == TAnalyzeOptions::TAveraging::InStripes ? "in stripes" : "in block order"));
        options.Jobs = jobs;
        options.Averaging = averaging;
        int exit = -1;
        EXPECT_EQ(RunThreaded(options, exit), expected);
        EXPECT_EQ(exit, 0);
       }
      }
      options.Averaging = TAnalyzeOptions::TAveraging::AsTheCoresAllow;
    }
   }
  }
}

// Files whose decoder seeks exactly are read side by side, each thread with
// a decoder of its own; one that is not what its header says is read again
// front to back. Either way the results are the run loop's, and the same for
// any number of threads; so are those of MP3 at the rates of MPEG-2, read
// front to back.
TEST_F(AnalysisIdentityTest, DecodedFilesGiveTheRunLoopsResultsForAnyNumberOfThreads) {
  const std::string mono = SoxSynth(Dir / "mono.wav", 11025, 16, 1, "12 sine 300-4000 synth 12 pinknoise mix vol 0.6");
  const std::string stereo = SoxSynth(Dir / "stereo2.wav", 11025, 16, 2, "12 sine 700 sine 1900 synth 12 pinknoise mix vol 0.6");
  const std::string flac = Dir / "flac.flac", ffmpegFlac = Dir / "ffmpeg.flac", lame = Dir / "lame.mp3", ffmpegMp3 = Dir / "ffmpeg.mp3";
  RunCommand("flac -s -f -o " + flac + " " + mono);
  RunCommand("ffmpeg -loglevel error -y -i " + stereo + " " + ffmpegFlac);
  RunCommand("lame --quiet " + mono + " " + lame);
  RunCommand("ffmpeg -loglevel error -y -i " + stereo + " " + ffmpegMp3);
  // At 44.1 kHz the MP3 decoder seeks exactly too, unless the file is damaged.
  const std::string wide = SoxSynth(Dir / "wide.wav", 44100, 16, 2, "4 sine 300-9000 synth 4 pinknoise mix vol 0.6");
  const std::string wideMp3 = Dir / "wide.mp3", wideMono = Dir / "wide-mono.mp3";
  RunCommand("lame --quiet -V 2 " + wide + " " + wideMp3);
  RunCommand("lame --quiet -t -b 64 -m m " + wide + " " + wideMono);
  const std::string files[] = {flac,
                               ffmpegFlac,
                               Damaged(flac, Dir / "cut.flac", 0.6, 0, true),
                               Damaged(flac, Dir / "damaged.flac", 0.5, 300, false),
                               lame,
                               ffmpegMp3,
                               wideMp3,
                               wideMono,
                               Damaged(wideMp3, Dir / "cut.mp3", 0.6, 0, true),
                               Damaged(wideMono, Dir / "damaged.mp3", 0.5, 600, false)};
  struct TSetting {
    int16_t FFT, Window, Average, Overlap;
    std::optional<int32_t> Trigger;
  };
  const TSetting settings[] = {{2048, 2, 4, 50, {}}, {256, 3, 1000, 75, {}}, {512, 0, 1, 0, 3000}};
  for (const std::string& file : files) {
    for (const TSetting& setting : settings) {
      TAnalyzeOptions options;
      options.Files = {file};
      options.FFTSize = setting.FFT;
      options.SmoothingWindow = setting.Window;
      options.AverageBlocks = setting.Average;
      options.OverlapPercent = setting.Overlap;
      options.TriggerThreshold = setting.Trigger;
      options.Rearm = setting.Trigger.has_value();
      for (TOutputKind kind : {TOutputKind::Json, TOutputKind::Spectrum, TOutputKind::Summary}) {
        options.Output = kind;
        const std::string expected = RunTickByTick(file, options);
        std::string firstMessages;
        int firstExit = -1;
        for (int jobs : {1, 3, 8}) {
          SCOPED_TRACE(file + ", " + std::to_string(setting.FFT) + " points, output " + std::to_string(static_cast<int>(kind)) +
                       ", " + std::to_string(jobs) + " threads");
          options.Jobs = jobs;
          std::string messages;
          int exit = -1;
          EXPECT_EQ(RunThreaded(options, exit, &messages), expected);
          if (jobs == 1) {
            firstMessages = messages;
            firstExit = exit;
          }
          EXPECT_EQ(messages, firstMessages);
          EXPECT_EQ(exit, firstExit);
        }
      }
    }
  }
}

// The averaging steps are taken on by whichever thread hands a chunk in:
// with far more threads than cores, every step changes hands all the time,
// and a chunk left behind would change the spectrum or never finish the run.
TEST_F(AnalysisIdentityTest, AveragingInStepsGivesTheRunLoopsResultsWithManyMoreThreadsThanCores) {
  TAnalyzeOptions options;
  options.Files = {SoxSynth(Dir / "long.wav", 8000, 16, 1, "40 sine 200-3000 synth 40 pinknoise mix vol 0.6")};
  options.FFTSize = 256;
  options.SmoothingWindow = 2;
  options.OverlapPercent = 75;
  options.Output = TOutputKind::Spectrum;
  options.Averaging = TAnalyzeOptions::TAveraging::InStripes;
  for (int16_t average : {4, 1000}) {
    options.AverageBlocks = average;
    const std::string expected = RunTickByTick(options.Files[0], options);
    for (int jobs : {2, 16, 64}) {
      options.Jobs = jobs;
      for (int run = 0; run < 4; ++run) {
        SCOPED_TRACE("average " + std::to_string(average) + ", " + std::to_string(jobs) + " threads, run " + std::to_string(run));
        int exit = -1;
        EXPECT_EQ(RunThreaded(options, exit), expected);
        EXPECT_EQ(exit, 0);
      }
    }
  }
}

}  // namespace
