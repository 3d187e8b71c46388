// SPDX-License-Identifier: GPL-3.0-or-later
// velkor-analyze --png with a picture program that is missing, cannot be
// started, fails or is killed before or while it is handed the columns: the
// tool still prints the results, says what went wrong, exits 1 and never
// hangs. Each case puts a copy of the tool beside a stand-in for the picture
// program, where the tool looks for it.
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "support/program_run.h"
#include "support/scratch_dir.h"
#include "support/sox_tone.h"

namespace {

TRun RunShell(const TScratchDir& dir, const std::string& commandLine) {
  return RunCollecting(commandLine, dir / "stdout", dir / "stderr");
}

class PictureProgramTest : public ::testing::Test {
 protected:
  TScratchDir Dir{"velkor-picture-program"};
};

TEST_F(PictureProgramTest, TheToolGivesTheResultsAndSaysWhatBecameOfAPictureProgramThatFails) {
  // Columns of several megabytes, more than the pipe holds: the tool must not wait on a program that has gone.
  const std::string wave = SoxSynth(Dir / "sweep.wav", 44100, 16, 1, "20 sine 100-8000 vol 0.7");
  const std::string options = "--fft 1024 --overlap 75 --json ";
  const std::string env = "VELKOR_INI=/dev/null QT_QPA_PLATFORM=offscreen ";
  const TRun plain = RunShell(Dir, env + VELKOR_ANALYZE " " + options + wave);
  ASSERT_EQ(plain.Exit, 0) << plain.Err;
  const struct {
    const char* What;
    const char* Program;  // the stand-in's text; null: none at all
    std::string Err;
  } cases[] = {
      {"missing", nullptr, "need the picture program velkor-analyze-picture, which is not installed"},
      {"not a program", "not a program\n", "cannot start "},
      {"killed at once", "#!/bin/sh\nkill -KILL $$\n", "stopped by signal 9"},
      {"killed mid-stream", "#!/bin/sh\nhead -c 100000 <&$2 >/dev/null\nkill -KILL $$\n", "stopped by signal 9"},
      {"fails at once", "#!/bin/sh\nexit 1\n", ""},
      {"fails mid-stream", "#!/bin/sh\nhead -c 100000 <&$2 >/dev/null\nexit 1\n", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.What);
    std::string folder = c.What;
    std::replace(folder.begin(), folder.end(), ' ', '-');
    const std::filesystem::path bin = Dir / folder;
    std::filesystem::create_directories(bin);
    std::filesystem::copy_file(VELKOR_ANALYZE, bin / "velkor-analyze");
    if (c.Program) {
      std::ofstream(bin / "velkor-analyze-picture") << c.Program;
      std::filesystem::permissions(bin / "velkor-analyze-picture", std::filesystem::perms::owner_all);
    }
    const std::string png = Dir / "picture.png";
    const TRun run = RunShell(Dir, env + (bin / "velkor-analyze").string() + " --png " + png + " " + options + wave);
    EXPECT_EQ(run.Exit, 1) << run.Err;
    EXPECT_EQ(run.Out, plain.Out) << "the results are given all the same";
    EXPECT_NE(run.Err.find(c.Err), std::string::npos) << run.Err;
    EXPECT_FALSE(std::filesystem::exists(png));
  }
}

#ifdef VELKOR_ANALYZE_PICTURE
// The tool stopped mid-run by a signal: its picture program sees the stream
// end, draws nothing and goes, whatever it was doing.
TEST_F(PictureProgramTest, ThePictureProgramEndsWhenTheToolIsStopped) {
  const std::string wave = SoxSynth(Dir / "long.wav", 44100, 16, 1, "120 sine 100-8000 vol 0.7");
  const std::string png = Dir / "picture.png";
  // One thread and small transforms: a run of some seconds, stopped once the picture program is there.
  const std::string script = "VELKOR_INI=/dev/null QT_QPA_PLATFORM=offscreen " VELKOR_ANALYZE
                             " --jobs 1 --fft 128 --overlap 99 --json --png " + png + " " + wave +
                             " >/dev/null 2>&1 & tool=$!\n"
                             "for i in $(seq 200); do\n"
                             "  child=$(cat /proc/$tool/task/*/children 2>/dev/null | tr -d ' ')\n"
                             "  [ -n \"$child\" ] && break; sleep 0.01\n"
                             "done\n"
                             "[ -n \"$child\" ] || { echo 'no picture program'; exit 1; }\n"
                             "sleep 0.2; kill -TERM $tool; wait $tool\n"
                             // Gone, or a zombie nobody has reaped yet: either way it has ended.
                             "for i in $(seq 500); do\n"
                             "  state=$(sed 's/.*) //' /proc/$child/stat 2>/dev/null | cut -c1)\n"
                             "  [ -z \"$state\" ] || [ \"$state\" = Z ] && exit 0; sleep 0.01\n"
                             "done\n"
                             "echo \"the picture program is still running\"; kill -KILL $child; exit 1\n";
  std::ofstream(Dir / "stop.sh") << script;
  const TRun run = RunShell(Dir, "bash " + (Dir / "stop.sh"));
  EXPECT_EQ(run.Exit, 0) << run.Out << run.Err;
  EXPECT_FALSE(std::filesystem::exists(png));
}

// The picture program is the tool's alone: started by hand it says so, and
// it draws nothing from a stream that is not the tool's.
TEST_F(PictureProgramTest, ThePictureProgramTakesOnlyTheToolsStream) {
  const std::string garbage = Dir / "garbage";
  std::ofstream(garbage) << std::string(4096, 'x');
  const struct {
    std::string Args;
    int Exit;
    std::string Err;
  } cases[] = {
      {"", 2, "which starts it; run velkor-analyze"},
      {"--png x.png in.wav", 2, "which starts it; run velkor-analyze"},
      {"--stream 0 < " + garbage, 1, "is not of the same build as velkor-analyze"},
      {"--stream 0 < /dev/null", 1, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Args);
    const TRun run = RunShell(Dir, "cd " + Dir.Path + " && QT_QPA_PLATFORM=offscreen " VELKOR_ANALYZE_PICTURE " " + c.Args);
    EXPECT_EQ(run.Exit, c.Exit) << run.Err;
    EXPECT_NE(run.Err.find(c.Err), std::string::npos) << run.Err;
    EXPECT_FALSE(std::filesystem::exists(Dir / "x.png"));
  }
}
#endif

}  // namespace
