// SPDX-License-Identifier: GPL-3.0-or-later
// What the progress bar counts: each file's bytes on disk by the share of it
// read, whatever the reader makes of them. A converted file gives far more
// bytes than it holds, and must not fill the bar before it is read.

#include <gtest/gtest.h>
#include <stdlib.h>

#include <chrono>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "analysis_pool.h"
#include "file_analysis.h"
#include "support/scratch_dir.h"
#include "support/sox_tone.h"

namespace {

class AnalysisProgressTest : public ::testing::Test {
 protected:
  void SetUp() override { setenv("VELKOR_INI", (Dir / "velkor.ini").c_str(), 1); }
  void TearDown() override { unsetenv("VELKOR_INI"); }

  TAnalyzeOptions Options(const std::vector<std::string>& files) {
    TAnalyzeOptions options;
    options.Files = files;
    options.FFTSize = 2048;
    return options;
  }

  TScratchDir Dir{"velkor-progress"};
};

TEST_F(AnalysisProgressTest, AFileCountsByTheShareOfItsSamplesRead) {
  const std::string files[] = {SoxSynth(Dir / "stereo.flac", 44100, 16, 2, "30 sine 1000 sine 3000 vol 0.5"),
                               SoxSynth(Dir / "mono.wav", 8000, 16, 1, "60 sine 440 vol 0.5")};
  for (const std::string& path : files) {
    SCOPED_TRACE(path);
    const TAnalyzeOptions options = Options({path});
    TFileAnalysis file(path, options, false);
    ASSERT_TRUE(file.Open());
    EXPECT_EQ(file.ReadFraction(), 0);
    std::unique_ptr<TBlockChunk> chunk = file.ReadChunk();
    ASSERT_TRUE(chunk);
    // One chunk of a long file is a small part of it.
    EXPECT_GT(file.ReadFraction(), 0);
    EXPECT_LT(file.ReadFraction(), 0.1);
  }
}

TEST_F(AnalysisProgressTest, DoneFilesCountTheirBytesOnDiskOnce) {
  const std::vector<std::string> paths = {SoxSynth(Dir / "stereo.flac", 44100, 16, 2, "10 sine 1000 sine 3000 vol 0.5"),
                                          Dir / "missing.wav", SoxSynth(Dir / "mono.wav", 8000, 16, 1, "5 sine 440 vol 0.5")};
  const TAnalyzeOptions options = Options(paths);
  std::vector<std::unique_ptr<TFileAnalysis>> files;
  uint64_t onDisk = 0;
  for (const std::string& path : paths) {
    files.push_back(std::make_unique<TFileAnalysis>(path, options, true));
    std::error_code error;
    files.back()->FileBytes = std::filesystem::file_size(path, error);
    if (error) files.back()->FileBytes = 0;
    onDisk += files.back()->FileBytes;
  }
  TAnalysisPool pool(files, 3);
  for (size_t i = 0; i < files.size(); ++i) {
    pool.SetHead(i);
    while (!pool.WaitForFile(i, std::chrono::milliseconds(100))) {
      EXPECT_LE(pool.FileBytesRead(), onDisk);
    }
  }
  EXPECT_EQ(pool.FileBytesRead(), onDisk);
}

}  // namespace
