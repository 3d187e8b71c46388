// SPDX-License-Identifier: GPL-3.0-or-later
// Levels against full scale in the main window: sox-made tones at known
// levels read as those levels in the data, the markers and the readout, and
// the axis's round levels sit where bars of those levels end.

#include <QTest>

#include <cmath>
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
      EXPECT_NEAR(CsvLevel(SpectrumCsv(frame.Analyzer.ReadModel, true), 48), -peak, 0.2);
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
      const TPlotRect& r = spectrum->PlotRect;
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

}  // namespace
