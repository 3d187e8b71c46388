// SPDX-License-Identifier: GPL-3.0-or-later
// Levels against full scale in the main window: sox-made tones at known
// levels read as those levels in the data, the markers and the readout, and
// the axis's round levels sit where bars of those levels end.

#include <QTest>

#include <cmath>
#include <set>
#include <sstream>

#include "frame_fixture.h"
#include "resources/ids.h"
#include "views/data_csv.h"
#include "views/level_scale.h"
#include "views/scale_reference.h"
#include "views/spectrum_view.h"

namespace {

// The level of `bin` in the dbfs column of the spectrum's CSV data.
double CsvLevel(const std::string& csv, int bin) {
  std::istringstream lines(csv);
  std::string line;
  std::getline(lines, line);
  EXPECT_EQ(line, "bin,hz,magnitude,db,dbfs");
  for (int b = 0; std::getline(lines, line); ++b)
    if (b == bin) return std::stod(line.substr(line.rfind(',') + 1));
  return NAN;
}

class LevelsTest : public TFrameTest {
 protected:
  // A Post Process run over a 16-bit tone on bin 48 of 512 points at 11025 Hz,
  // normalised to `peakDB` below full scale.
  TMainFrame& RunTone(const std::string& window, int peakDB) {
    WriteSettings("[Mode]\nOpMode=2\n[Settings]\nSmoothingWindow=" + window +
                  "\n[Scaling]\nScaleType=1\nPlotRangeDB=96\n[Markers]\nMarkerEnable1=1\nMarkerFreq1=1034\n"
                  "[Display]\nLevelsDBFS=1\nMarkerLevels=1\n");
    const std::string wave = MakeWave("tone" + window + std::to_string(peakDB) + ".wav", "-r 11025 -b 16",
                                      "synth 1 sine 1033.59375 norm " + std::to_string(-peakDB));
    Frame.reset();
    TMainFrame& frame = StartFrame(wave);
    frame.show();
    frame.Analyzer.Settings.BlocksPerTick = BlocksAsFastAsPossible;
    frame.Command(CM_KEYRUN);
    frame.KillRunTimer();
    for (int i = 0; i < 1000 && frame.Analyzer.Run.RunState != StateStopped; ++i) frame.Analyzer.Run.OnTimer(RunTimerId);
    return frame;
  }
};

TEST_F(LevelsTest, AFullScaleSineReadsZeroDBFSInEveryWindowAndQuieterTonesTheirLevel) {
  for (const char* window : {"0", "2", "3", "4"}) {
    for (int peak : {0, 20, 60}) {
      SCOPED_TRACE(std::string("window ") + window + ", " + std::to_string(-peak) + " dBFS");
      TMainFrame& frame = RunTone(window, peak);
      ASSERT_EQ(frame.Analyzer.Pipeline.PeakBin, 48);
      EXPECT_NEAR(CsvLevel(SpectrumCsv(frame.Analyzer.ReadModel, frame.Analyzer.ReadModel.LatestFrame(), true), 48), -peak, 0.2);
      auto* spectrum = qobject_cast<TSpectrumPlot*>(frame.View(ViewSpectrum));
      ASSERT_NE(spectrum, nullptr);
      const uint32_t v = frame.Analyzer.Pipeline.AvgSpectrum[48];
      EXPECT_NEAR(spectrum->LevelDB(v), -peak, 0.2);
      const QString marker = spectrum->MarkerLevelText(v);
      EXPECT_TRUE(marker.endsWith(" dBFS")) << marker.toStdString();
      EXPECT_NEAR(marker.section(' ', 0, 0).toDouble(), -peak, 0.2);
    }
  }
}

// Ticks, bars and the readout agree: the bar of a magnitude at a tick's level
// ends on the tick, and the readout at the tick reads its level.
TEST_F(LevelsTest, AxisTicksBarsAndReadoutAgree) {
  TMainFrame& frame = RunTone("2", 20);
  auto* spectrum = qobject_cast<TSpectrumPlot*>(frame.View(ViewSpectrum));
  ASSERT_NE(spectrum, nullptr);
  TAnalyzer& a = frame.Analyzer;
  for (int16_t scale : {ScaleLogarithmic, ScaleLinear}) {
    for (int16_t gain : {0, 20, 37}) {
      SCOPED_TRACE("scale " + std::to_string(scale) + ", gain " + std::to_string(gain));
      a.Settings.ScaleType = scale;
      a.Settings.GainDB = gain;
      const TScaleReference ref = ComputeScaleReference(a.ReadModel);
      const TPlotRect& r = spectrum->Layout.PlotRect;
      const int plotHeight = r.B - r.T + 1;
      const auto ticks = LevelTicks(ref, a.Settings, plotHeight, 12);
      ASSERT_GE(ticks.size(), 3u);
      for (size_t i = 1; i < ticks.size(); ++i) {
        EXPECT_LT(ticks[i].DBFS, ticks[i - 1].DBFS);
        EXPECT_GE((ticks[i - 1].Height - ticks[i].Height) * plotHeight, 12.0) << "labels never pile up";
      }
      for (const TLevelTick& tick : ticks) {
        const double magnitude = FullScaleSineMagnitude(a.Settings) * std::pow(10.0, tick.DBFS / 20.0);
        const int bar = spectrum->BarHeight(static_cast<uint32_t>(std::lround(magnitude)), plotHeight, ref, true);
        EXPECT_NEAR(bar, tick.Height * plotHeight, 1.5) << tick.DBFS << " dBFS";
        const int y = r.B - static_cast<int>(std::lround(tick.Height * plotHeight));
        // Within a pixel and a half of the tick, in dB: the readout reads whole pixels.
        const double perPixel = scale == ScaleLinear ? 20.0 / std::log(10.0) / (tick.Height * plotHeight) : 96.0 / plotHeight;
        if (tick.Height > 0.05) {
          EXPECT_NEAR(spectrum->YValueAt(QPoint(r.L + 5, y)), tick.DBFS, 1.5 * perPixel);
        }
      }
    }
  }
}

// The level axis as it is read: the plot's top and bottom levels at its
// edges, and round levels between them, at one step on the decibel scale and
// every 6 dB on the linear one, twice a label's spacing apart; on short and
// tall plots, with the gain as set and automatic.
TEST_F(LevelsTest, AxisLabelsItsEdgesAndRoundLevelsBetween) {
  TMainFrame& frame = RunTone("2", 20);
  TAnalyzer& a = frame.Analyzer;
  constexpr int Spacing = 16;
  for (int16_t scale : {ScaleLogarithmic, ScaleLinear})
    for (int16_t autoScale : {0, 1})
      for (int plotHeight : {60, 150, 400}) {
        SCOPED_TRACE("scale " + std::to_string(scale) + ", auto " + std::to_string(autoScale) + ", " +
                     std::to_string(plotHeight) + " pixels");
        a.Settings.ScaleType = scale;
        a.Settings.AutoScale = autoScale;
        const TScaleReference ref = ComputeScaleReference(a.ReadModel);
        const auto ticks = LevelTicks(ref, a.Settings, plotHeight, Spacing);
        ASSERT_GE(ticks.size(), 3u);
        EXPECT_EQ(ticks.front().Height, 1.0);
        EXPECT_DOUBLE_EQ(ticks.front().DBFS, TopDBFS(ref, a.Settings));
        EXPECT_DOUBLE_EQ(ticks.back().DBFS, DBFSAtHeight(ref, a.Settings, 0.0));
        EXPECT_LT(ticks.back().Height * plotHeight, 1.0) << "the bottom's label at the bottom";
        std::set<double> steps;
        for (size_t i = 1; i < ticks.size(); ++i) {
          const double gap = (ticks[i - 1].Height - ticks[i].Height) * plotHeight;
          EXPECT_GE(gap, Spacing) << ticks[i].DBFS;
          if (i + 1 == ticks.size()) continue;
          EXPECT_EQ(std::fmod(ticks[i].DBFS, 6.0), 0.0) << ticks[i].DBFS << " is a round level";
          if (i == 1) continue;
          EXPECT_GE(gap, 2 * Spacing) << ticks[i].DBFS;
          steps.insert(ticks[i - 1].DBFS - ticks[i].DBFS);
        }
        if (scale == ScaleLinear) EXPECT_LE(steps, (std::set<double>{6.0}));
        else EXPECT_LE(steps.size(), 1u) << "one step";
      }

  // Painted: the top's and the bottom's labels beside the plot's edges in
  // whole decibels, the unit above the plot clear of them.
  a.Settings.ScaleType = ScaleLogarithmic;
  a.Settings.AutoScale = 0;
  auto* spectrum = qobject_cast<TSpectrumPlot*>(frame.View(ViewSpectrum));
  ASSERT_NE(spectrum, nullptr);
  spectrum->RedrawPlot(3);
  const QImage image = spectrum->grab().toImage();
  const TPlotRect& r = spectrum->Layout.PlotRect;
  auto inkIn = [&image](QRect box) {
    int ink = 0;
    for (int y = std::max(box.top(), 0); y <= std::min(box.bottom(), image.height() - 1); ++y)
      for (int x = std::max(box.left(), 0); x <= std::min(box.right(), image.width() - 1); ++x) ink += qGray(image.pixel(x, y)) < 96;
    return ink;
  };
  EXPECT_GT(inkIn(QRect(0, r.T - 4, r.L - 10, 9)), 5) << "the top labelled";
  EXPECT_GT(inkIn(QRect(0, r.B - 4, r.L - 10, 9)), 5) << "the bottom labelled";
  EXPECT_GT(inkIn(QRect(r.L, 0, 40, r.T - 1)), 5) << "the unit";
  EXPECT_EQ(LevelTickText({TopDBFS(ComputeScaleReference(a.ReadModel), a.Settings), 1.0}), "-8") << "12 dB over full scale less the 20 dB gain, in whole decibels";
}

}  // namespace
