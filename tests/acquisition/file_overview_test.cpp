// SPDX-License-Identifier: GPL-3.0-or-later
// The file overview against the run it stands for: every column of a
// one-block-per-column overview is the averaged spectrum a Post Process run
// from the start shows after that block, for every width, size, window,
// overlap and averaging; narrower overviews keep the bin-wise maximum.

#include <algorithm>
#include <cmath>
#include <vector>

#include "analysis/file_overview.h"
#include "sim_fixture.h"

namespace {

// Keeps the averaged spectrum and the peak of every analysed block.
class TSpectrumShell : public TRecordingShell {
 public:
  // Takes a reference to the pointer, so the pointer itself must outlive the shell; the fixture
  // keeps it in Self.
  explicit TSpectrumShell(const TAnalyzer*& analyzer) : Analyzer(analyzer) {}
  void BlockAnalysed(const TSpectrumFrame& frame) override {
    TRecordingShell::BlockAnalysed(frame);
    // The values are copied out, Bins per block, so what a later block does to the frame's buffer
    // cannot change a spectrum already kept.
    Spectra.emplace_back(frame.AvgSpectrum, frame.AvgSpectrum + frame.Bins);
    Peaks.push_back(frame.PeakValue);
  }
  const TAnalyzer*& Analyzer;
  std::vector<std::vector<uint32_t>> Spectra;
  std::vector<uint32_t> Peaks;
};

// Samples counts samples, not bytes; Load multiplies by the sample width. Window and Average are
// the raw setting values, which Name puts into words.
struct TOverviewCase {
  const char* Name;
  int Bits;
  int16_t FFTSize;
  int16_t Window;
  int16_t Overlap;
  int16_t Average;
  uint32_t Samples;
};

const TOverviewCase Cases[] = {
    {"8-bit, 512, uniform, no overlap", 8, 512, 0, 0, 4, 11025},
    {"16-bit, 256, Hanning, 75 %, infinite", 16, 256, 2, 75, 1000, 9000},
    {"16-bit, 128, Blackman, 50 %, one block", 16, 128, 4, 50, 1, 3000},
    {"8-bit, 2048, Hamming, 99 %, 20 blocks", 8, 2048, 3, 99, 20, 4000},
};

class FileOverviewTest : public ::testing::Test {
 protected:
  // Builds the document in memory, without a file. Settings and data must both be in place before
  // ApplySettings at the end, and a second call replaces the whole document, so one test can go
  // through several cases.
  void Load(const TOverviewCase& c) {
    Analyzer.Settings.SamplingRate = 11025;
    Analyzer.Settings.ApplySampleSize(c.Bits);
    Analyzer.Settings.FFTSize = c.FFTSize;
    Analyzer.Settings.SmoothingWindow = c.Window;
    Analyzer.Settings.OverlapPercent = c.Overlap;
    Analyzer.Settings.AverageBlocks = c.Average;
    Analyzer.Settings.OpMode = ModePostProcess;
    Analyzer.Settings.ShowSpectrum = Analyzer.Settings.ShowSpectrogram = 1;
    const int bytes = c.Bits / 8;
    Analyzer.Document.Data.assign(static_cast<size_t>(c.Samples) * bytes, 0);
    // The signal is computed from the index alone, so each load of a case gives the same bytes. It
    // stays between -0.75 and about 0.85, which the scaling below turns into roughly 38 to 230 for
    // 8 bits and -22500 to 25470 for 16 bits: nothing wraps.
    for (uint32_t i = 0; i < c.Samples; ++i) {
      // Two tones, one sweeping, and a little rough noise.
      const double v = 0.45 * std::sin(i * 0.37) + 0.3 * std::sin(i * (0.05 + i * 2e-5)) + ((i * 7919u) % 97) / 970.0;
      if (bytes == 1) {
        Analyzer.Document.Data[i] = static_cast<uint8_t>(128 + std::lround(v * 120));
      } else {
        // Going through int16_t to uint16_t keeps the two's complement pattern and makes the shift
        // unsigned: -2 becomes 0xFFFE, stored as FE then FF, low byte first.
        const auto s = static_cast<uint16_t>(static_cast<int16_t>(std::lround(v * 30000)));
        Analyzer.Document.Data[2 * i] = static_cast<uint8_t>(s & 0xFF);
        Analyzer.Document.Data[2 * i + 1] = static_cast<uint8_t>(s >> 8);
      }
    }
    // Lengths are in bytes: 9000 samples of 16 bits give 18000.
    Analyzer.Document.DataLength = Analyzer.Document.BufferSize = static_cast<uint32_t>(Analyzer.Document.Data.size());
    Analyzer.Document.DocLoaded = 1;
    Analyzer.ApplySettings();
  }

  // Takes everything from the analyzer's current document and settings, so Load comes first. The
  // default column limit, 1048576, is far above the block count of any case, which leaves one
  // block per column.
  TOverviewRequest Request(int maxColumns = 1 << 20, int threads = 0) const {
    TOverviewRequest r;
    r.Samples = std::make_shared<const std::vector<uint8_t>>(Analyzer.Document.Data);
    r.DataLength = Analyzer.Document.DataLength;
    r.BytesPerSample = Analyzer.Settings.BytesPerSample();
    r.FFTSize = Analyzer.Settings.FFTSize;
    r.HopSamples = Analyzer.Settings.HopSamples();
    r.SmoothingWindow = Analyzer.Settings.SmoothingWindow;
    r.AverageBlocks = Analyzer.Settings.AverageBlocks;
    r.MaxColumns = maxColumns;
    r.Threads = threads;
    return r;
  }

  // Plays the timer by hand until the run stops by itself at the end of the data. The tick limit
  // keeps a run that never stops from hanging the test.
  void RunWholeFile() {
    Analyzer.Document.PlaceAt(0);
    Analyzer.Settings.BlocksPerTick = BlocksAsFastAsPossible;
    Analyzer.Run.StartRun();
    for (int i = 0; i < 100000 && Analyzer.Run.RunState != StateStopped; ++i) Analyzer.Run.OnTimer();
  }

  // The order of these members matters: Shell binds to Self, and Analyzer takes Shell and Board,
  // so each must be constructed before its user. Self only stores the address of Analyzer, which
  // is not constructed yet.
  const TAnalyzer* Self = &Analyzer;
  TSpectrumShell Shell{Self};
  TSimSoundSystem Board{std::make_shared<TManualClock>()};
  TAnalyzer Analyzer{Shell, Board};
  std::atomic<bool> Cancel{false};
};

TEST_F(FileOverviewTest, EachColumnIsTheRunsSpectrumAfterThatBlock) {
  for (const TOverviewCase& c : Cases) {
    SCOPED_TRACE(c.Name);
    // One fixture serves all the cases, so the blocks of the previous case must go before the next
    // run.
    Shell.Spectra.clear();
    Shell.Peaks.clear();
    Load(c);
    RunWholeFile();
    ASSERT_GT(Shell.Spectra.size(), 2u);

    TOverviewResult result;
    ASSERT_TRUE(ComputeFileOverview(Request(), result, Cancel));
    EXPECT_EQ(result.Blocks, static_cast<int64_t>(Shell.Spectra.size()));
    EXPECT_EQ(OverviewBlockCount(Analyzer.Document.DataLength, Analyzer.Settings.BytesPerSample(), Analyzer.Settings.FFTSize, Analyzer.Settings.HopSamples()),
              result.Blocks);
    // Fatal on a mismatch, because the loop below uses the column number as an index into the
    // shell's lists.
    ASSERT_EQ(result.Columns, static_cast<int>(Shell.Spectra.size()));
    EXPECT_EQ(result.BlocksPerColumn, 1);
    EXPECT_EQ(result.Bins, c.FFTSize / 2);
    for (int k = 0; k < result.Columns; ++k) {
      // The magnitudes are integers and must match exactly, with no tolerance for rounding.
      ASSERT_TRUE(std::equal(Shell.Spectra[k].begin(), Shell.Spectra[k].end(), result.Column(k))) << "block " << k;
      EXPECT_EQ(result.Peaks[k], Shell.Peaks[k]) << "block " << k;
    }
  }
}

// Case 1 averages over up to 1000 blocks, so a column depends on the blocks before it and not just
// on its own. That makes it a demanding case for work split between threads: one and seven must
// agree in every value.
TEST_F(FileOverviewTest, ThreadCountChangesNothing) {
  Load(Cases[1]);
  TOverviewResult one, many;
  ASSERT_TRUE(ComputeFileOverview(Request(1 << 20, 1), one, Cancel));
  ASSERT_TRUE(ComputeFileOverview(Request(1 << 20, 7), many, Cancel));
  EXPECT_EQ(one.Magnitudes, many.Magnitudes);
  EXPECT_EQ(one.Peaks, many.Peaks);
}

TEST_F(FileOverviewTest, FewerColumnsKeepTheLargestOfTheirBlocks) {
  Load(Cases[1]);
  TOverviewResult full, narrow;
  ASSERT_TRUE(ComputeFileOverview(Request(), full, Cancel));
  ASSERT_TRUE(ComputeFileOverview(Request(10), narrow, Cancel));
  // The limit need not be reached, since blocks per column is a whole number: 12 blocks in at most
  // 10 columns make 2 per column and only 6 columns.
  ASSERT_LE(narrow.Columns, 10);
  const int64_t per = narrow.BlocksPerColumn;
  // Both divisions round up. With 137 blocks, (137 + 9) / 10 gives 14 per column, and (137 + 13) /
  // 14 gives 10 columns.
  EXPECT_EQ(per, (full.Blocks + 9) / 10);
  EXPECT_EQ(narrow.Columns, static_cast<int>((full.Blocks + per - 1) / per));
  for (int c = 0; c < narrow.Columns; ++c)
    for (int b = 0; b < full.Bins; ++b) {
      uint32_t largest = 0;
      uint32_t peak = 0;
      // The last column may hold fewer blocks than the others, so its range stops at the block
      // count: with 137 blocks at 14 per column it covers 126 to 136.
      for (int64_t k = c * per; k < std::min<int64_t>((c + 1) * per, full.Blocks); ++k) {
        largest = std::max(largest, full.Column(static_cast<int>(k))[b]);
        peak = std::max(peak, full.Peaks[k]);
      }
      ASSERT_EQ(narrow.Column(c)[b], largest) << c << " " << b;
      ASSERT_EQ(narrow.Peaks[c], peak);
    }
}

// A block counts only if at least one sample follows it, so its start plus FFTSize must be below
// the sample count. For 1024 samples the block at 512 ends exactly at the end and is left out; one
// more sample brings it in.
TEST_F(FileOverviewTest, BlockCountFollowsTheRunsEndRule) {
  const struct {
    // In bytes, so it is divided by Bytes before it is compared with FFTSize and Hop, which are in
    // samples.
    uint32_t Length;
    int Bytes, FFTSize, Hop;
    int64_t Blocks;
  } cases[] = {
      {512, 1, 512, 512, 0},   // exactly one block: the run analyses nothing
      {513, 1, 512, 512, 1},  {1024, 1, 512, 512, 1}, {1025, 1, 512, 512, 2},
      {3600, 2, 512, 256, 6},  // 1800 samples: starts 0 .. 1280
      {0, 2, 128, 1, 0},      {100, 1, 128, 64, 0},   {129, 1, 128, 1, 1},
  };
  for (const auto& c : cases)
    EXPECT_EQ(OverviewBlockCount(c.Length, c.Bytes, c.FFTSize, c.Hop), c.Blocks) << c.Length << " " << c.Hop;
}

TEST_F(FileOverviewTest, CancelledOrImpossibleRequestsGiveNothing) {
  Load(Cases[0]);
  TOverviewResult result;
  Cancel = true;
  EXPECT_FALSE(ComputeFileOverview(Request(), result, Cancel));
  EXPECT_EQ(result.Columns, 0);
  // Must be cleared, or the requests below would be refused for the cancellation and not for their
  // own fault.
  Cancel = false;
  TOverviewRequest bad = Request();
  // Not a power of two, unlike the sizes in Cases. Each bad request starts from a fresh valid one,
  // so a single field is wrong at a time.
  bad.FFTSize = 1000;
  EXPECT_FALSE(ComputeFileOverview(bad, result, Cancel));
  bad = Request();
  bad.DataLength = static_cast<uint32_t>(bad.Samples->size() + 1);  // longer than the samples there are
  EXPECT_FALSE(ComputeFileOverview(bad, result, Cancel));
  bad = Request();
  bad.BytesPerSample = 3;
  EXPECT_FALSE(ComputeFileOverview(bad, result, Cancel));
}

}  // namespace
