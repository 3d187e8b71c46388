// SPDX-License-Identifier: GPL-3.0-or-later
// The peak between bins: tones run through the whole analysis (window,
// transform, averaging) of a Post Process run, then the refined peak against
// the tone's frequency, on the bin centre, between bins and at the edges of
// the peak search.

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "acquisition/analyzer.h"
#include "analysis/peak_refinement.h"
#include "analysis/smoothing_window.h"
#include "platform/no_sound.h"
#include "support/recording_shell.h"

namespace {

constexpr int Rate = 44100;

// Post-processes one second of a tone at `hz` and returns the analyzer's state.
class RefinedPeak : public ::testing::Test {
 protected:
  void Analyse(double hz, int fftSize, int16_t window, int bits, double level = 0.7) {
    a.Construct("");
    a.Settings.FFTSize = static_cast<int16_t>(fftSize);
    a.Settings.SmoothingWindow = window;
    a.Settings.AverageBlocks = 4;
    a.Settings.SamplingRate = Rate;
    a.Settings.ApplySampleSize(bits);
    a.Settings.ShowSpectrum = 1;
    a.Settings.OpMode = ModePostProcess;
    const int bytes = bits / 8;
    const int samples = Rate;
    a.Document.Data.assign(static_cast<size_t>(samples) * bytes, 0);
    for (int i = 0; i < samples; ++i) {
      const double v = level * std::sin(2 * M_PI * hz * i / Rate + 0.3);
      if (bytes == 1) {
        a.Document.Data[i] = static_cast<uint8_t>(128 + std::lround(127 * v));
      } else {
        const auto s = static_cast<uint16_t>(static_cast<int16_t>(std::lround(32767 * v)));
        a.Document.Data[2 * i] = s & 0xFF;
        a.Document.Data[2 * i + 1] = s >> 8;
      }
    }
    a.Document.DataLength = a.Document.BufferSize = static_cast<uint32_t>(a.Document.Data.size());
    a.Document.DocLoaded = 1;
    a.ApplySettings();
    a.Run.StartRun();
    for (int tick = 0; a.Run.RunState != StateStopped && tick < 10000; ++tick) a.Run.OnTimer();
  }

  double BinHz(int fftSize) const { return static_cast<double>(Rate) / fftSize; }

  TRecordingShell shell;
  TNoSoundSystem sound;
  TAnalyzer a{shell, sound};
};

struct TToneCase {
  const char* What;
  double Bin;  // the tone's frequency in bins of 2048 points
};
const TToneCase ToneCases[] = {
    {"on a bin centre", 46.0},
    {"1000 Hz", 1000.0 / (44100.0 / 2048)},
    {"a quarter bin up", 300.25},
    {"just below half-way", 120.49},
    {"just above half-way", 120.51},
    {"near bin 5", 5.3},
    {"near the last bin", 1022.8},
};
constexpr int16_t Windows[] = {WindowUniform, WindowHanning, WindowHamming, WindowBlackman};

TEST_F(RefinedPeak, WithinHalfAHertzAt2048PointsForEveryWindowAndWidth) {
  const int n = 2048;
  for (int bits : {8, 16})
    for (int16_t window : Windows)
      for (const TToneCase& c : ToneCases) {
        const double hz = c.Bin * BinHz(n);
        Analyse(hz, n, window, bits);
        SCOPED_TRACE(testing::Message() << c.What << ", " << bits << "-bit, window " << window << ", " << hz << " Hz");
        EXPECT_EQ(a.Pipeline.PeakBin, std::lround(c.Bin));
        EXPECT_NEAR(a.Pipeline.RefinedPeakHz(), hz, 0.5);
      }
}

// Full scale at the largest size: the tone in its bin and the refined peak
// within a tenth of a bin, on every path (the test runs once more on the
// scalar paths).
TEST_F(RefinedPeak, FullScaleToneAtTheLargestSize) {
  for (int bits : {8, 16})
    for (int16_t window : {WindowUniform, WindowBlackman}) {
      SCOPED_TRACE(testing::Message() << bits << "-bit, window " << window);
      const double bin = 3001.3;
      Analyse(bin * BinHz(MaxFFTSize), MaxFFTSize, window, bits, 1.0);
      EXPECT_EQ(a.Pipeline.PeakBin, 3001);
      EXPECT_NEAR(a.Pipeline.PeakBinRefined, bin, 0.1);
    }
}

TEST(RefinedPeakBin, EdgesOfTheSearch) {
  //                           0  1  2    3    4    5    6   7
  const uint32_t avg[8] = {9000, 0, 0, 100, 800, 900, 300, 50};
  EXPECT_EQ(RefinedPeakBin(avg, 8, 0, 0, WindowHanning), 0.0);  // no peak
  // Bin 4 takes no part in the search but is bin 5's neighbour: the tone lies towards it.
  EXPECT_LT(RefinedPeakBin(avg, 8, 0, 5, WindowHanning), 5.0);
  EXPECT_GT(RefinedPeakBin(avg, 8, 0, 5, WindowHanning), 4.5);
  // A neighbour above the peak (bin 4 may be) places the tone half-way.
  const uint32_t rising[8] = {0, 0, 0, 0, 1000, 900, 0, 0};
  EXPECT_EQ(RefinedPeakBin(rising, 8, 0, 5, WindowUniform), 4.5);
  // The uniform window leaves nothing in the neighbours of a tone on a bin centre.
  const uint32_t centred[8] = {0, 0, 0, 0, 0, 900, 0, 0};
  EXPECT_EQ(RefinedPeakBin(centred, 8, 0, 5, WindowUniform), 5.0);
  // The last bin's upper neighbour is the Nyquist bin.
  const uint32_t top[8] = {0, 0, 0, 0, 0, 0, 500, 1000};
  EXPECT_LT(RefinedPeakBin(top, 8, 0, 7, WindowUniform), 7.0);
  EXPECT_GT(RefinedPeakBin(top, 8, 2000, 7, WindowUniform), 7.0);
  EXPECT_EQ(RefinedPeakBin(top, 8, 0, 9, WindowUniform), 0.0);  // outside the bins
}

}  // namespace
