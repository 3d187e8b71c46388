// SPDX-License-Identifier: GPL-3.0-or-later
// The columns a picture is drawn from, gathered by the threaded run as it
// averages (block by block in order, or in stripes of bins side by side),
// against the overview computed from the whole file loaded at once: every
// column's magnitudes and peak, for any number of threads.

#include <gtest/gtest.h>
#include <stdlib.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <string>
#include <vector>

#include "acquisition/analyzer.h"
#include "analysis/file_overview.h"
#include "analyze_files.h"
#include "file_analysis.h"
#include "picture_gather.h"
#include "platform/no_sound.h"
#include "support/scratch_dir.h"
#include "support/sox_tone.h"
#include "support/whole_file_overview.h"

namespace {

// Keeps every column handed over, whichever thread hands it.
class TKeptColumns final : public TPictureGather {
 public:
  TOverviewLayout Layout;
  // Half the transform size, and so the length of one column's run in Magnitudes: 64 for a
  // 128-point transform.
  int Bins = 0;
  // Magnitudes is one flat array, column after column with Bins values each; Peaks holds one value
  // a column.
  std::vector<uint32_t> Magnitudes, Peaks;
  // Counts the hand-overs of each column, so that one left out (0) or given twice (2) shows even
  // when the values kept look right.
  std::vector<int> TimesGiven;

 protected:
  // Sizes the arrays from the layout before columns are stored; assign also clears what an earlier
  // start left, so the counts begin at zero.
  void Start(const TAnalyzerSettings& settings, const TOverviewLayout& layout) override {
    Layout = layout;
    Bins = settings.FFTSize / 2;
    Magnitudes.assign(static_cast<size_t>(layout.Columns) * static_cast<size_t>(Bins), 0);
    Peaks.assign(static_cast<size_t>(layout.Columns), 0);
    TimesGiven.assign(static_cast<size_t>(layout.Columns), 0);
  }
  // The lock covers the checks and all three writes, as several threads may hand over columns at
  // once. A failed ASSERT returns from this method only: the bad index is never written and the
  // run goes on.
  void TakeColumn(int index, const uint32_t* magnitudes, uint32_t peak) override {
    std::lock_guard lock(Mutex);
    ASSERT_GE(index, 0);
    ASSERT_LT(index, Layout.Columns);
    // The index is widened before multiplying so that a large picture can't overflow int. With 64
    // bins, column 3 fills elements 192 to 255.
    std::copy_n(magnitudes, Bins, Magnitudes.begin() + static_cast<std::ptrdiff_t>(index) * Bins);
    Peaks[static_cast<size_t>(index)] = peak;
    ++TimesGiven[static_cast<size_t>(index)];
  }

 private:
  std::mutex Mutex;
};

// Uses EXPECT because ASSERT can't return from a function that gives a value; the caller therefore
// checks for itself that there are columns.
TOverviewResult WholeFileOverview(const TAnalyzeOptions& options) {
  TConsoleShell shell("test");
  TNoSoundSystem sound;
  TAnalyzer a(shell, sound);
  TOverviewResult result;
  EXPECT_TRUE(LoadWholeFileOverview(a, options, result)) << shell.Messages;
  return result;
}

class PictureColumnsTest : public ::testing::Test {
 protected:
  // The variable belongs to the whole process, so TearDown removes it again. No test here writes
  // the file it names.
  void SetUp() override { setenv("VELKOR_INI", (Dir / "velkor.ini").c_str(), 1); }
  void TearDown() override { unsetenv("VELKOR_INI"); }
  TScratchDir Dir{"velkor-columns"};
};

TEST_F(PictureColumnsTest, EveryColumnIsTheWholeFileOverviewsWhicheverWayTheRunAverages) {
  const std::string sweep16 = SoxSynth(Dir / "sweep16.wav", 11025, 16, 1, "30 sine 100-5000 synth 30 pinknoise mix vol 0.7");
  const std::string tone8 = SoxSynth(Dir / "tone8.wav", 8000, 8, 1, "5 sine 440 vol 0.5 : synth 5 whitenoise vol 0.3");
  const struct {
    std::string File;
    int16_t FFT, Window, Average, Overlap;
  } cases[] = {
      // Two blocks a column, the last column one block short.
      {sweep16, 128, 0, 4, 75},
      {sweep16, 2048, 2, 4, 90},
      // One block a column, a chunk over many columns.
      {tone8, 1024, 3, 1000, 99},
      {tone8, 512, 4, 1, 50},
  };
  for (const auto& c : cases) {
    TAnalyzeOptions options;
    options.Files = {c.File};
    options.FFTSize = c.FFT;
    options.SmoothingWindow = c.Window;
    options.AverageBlocks = c.Average;
    options.OverlapPercent = c.Overlap;
    options.Output = TOutputKind::Json;
    // Computed once a case, before Jobs and Averaging are set, so all six runs are held against
    // the same reference.
    const TOverviewResult whole = WholeFileOverview(options);
    // With no columns the comparing loop below would pass without having compared anything.
    ASSERT_GT(whole.Columns, 0);
    for (int jobs : {1, 3, 8}) {
      for (auto averaging : {TAnalyzeOptions::TAveraging::InStripes, TAnalyzeOptions::TAveraging::InBlockOrder}) {
        SCOPED_TRACE(c.File + ", " + std::to_string(c.FFT) + " points, overlap " + std::to_string(c.Overlap) + ", " +
                     std::to_string(jobs) + " threads, averaging " +
                     (averaging == TAnalyzeOptions::TAveraging::InStripes ? "in stripes" : "in block order"));
        options.Jobs = jobs;
        options.Averaging = averaging;
        // A new collector for each run, so no column or count carries over from the last one.
        TKeptColumns kept;
        std::FILE* nowhere = std::fopen("/dev/null", "w");
        ASSERT_NE(nowhere, nullptr);
        EXPECT_EQ(RunAnalysis(options, nowhere, nowhere, &kept), ExitAnalysed);
        std::fclose(nowhere);
        ASSERT_TRUE(kept.Complete());
        // Must hold before the loop, which indexes the kept arrays by the reference's column
        // count.
        ASSERT_EQ(kept.Layout.Columns, whole.Columns);
        ASSERT_EQ(kept.Layout.BlocksPerColumn, whole.BlocksPerColumn);
        for (int column = 0; column < whole.Columns; ++column) {
          SCOPED_TRACE("column " + std::to_string(column));
          ASSERT_EQ(kept.TimesGiven[static_cast<size_t>(column)], 1);
          ASSERT_EQ(kept.Peaks[static_cast<size_t>(column)], whole.Peaks[static_cast<size_t>(column)]);
          const uint32_t* got = kept.Magnitudes.data() + static_cast<size_t>(column) * whole.Bins;
          // Compared as exact integers with no tolerance: the order of averaging may not change
          // even the last bit.
          ASSERT_EQ(std::vector<uint32_t>(got, got + whole.Bins),
                    std::vector<uint32_t>(whole.Column(column), whole.Column(column) + whole.Bins));
        }
      }
    }
  }
}

}  // namespace
