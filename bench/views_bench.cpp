// SPDX-License-Identifier: GPL-3.0-or-later
// One run-loop tick of drawing with all four views open in a 1280 x 800 MDI
// area: the block's event adds the spectrogram and surface lines, the tick's
// event redraws every view, and the window paints. The yardstick fills a QImage of the
// same area once. Set VELKOR_VIEWS_SNAPSHOT=file.png to keep a picture.
// The fitted tick draws with the display options on: logarithmic axis with
// every bin in the width, peak hold, marker levels and the continuous colours.

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QImage>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <cmath>
#include <map>
#include <memory>

#include "acquisition/analyzer.h"
#include "platform/no_sound.h"
#include "settings/display_options.h"
#include "views/drawing_objects.h"
#include "views/plot_base.h"
#include "views/view_factory.h"
#include "view_desk.h"

namespace {

struct TDesk {
  explicit TDesk(int fftSize, bool fitted = false) {
    if (fitted) {
      Options.LogFrequency = Options.PeakHold = Options.MarkerLevels = Options.ColourMap = 1;
      Context.Display = &Options;
      Analyzer.Settings.MarkerEnable[0] = 1;
      // The marker on bin fftSize / 20.
      Analyzer.Settings.MarkerFreq[0] = static_cast<int16_t>(std::lround(fftSize / 20 * 11025.0 / fftSize));
    }
    Analyzer.Settings.OpMode = ModeRealTime;
    Analyzer.Settings.FFTSize = static_cast<int16_t>(fftSize);
    Analyzer.Settings.ScaleType = ScaleLogarithmic;
    Analyzer.Settings.AutoScale = 1;
    Analyzer.Settings.ShowTimeSeries = Analyzer.Settings.ShowSpectrum = Analyzer.Settings.ShowSpectrogram = Analyzer.Settings.ShowSurface = 1;
    Shell.Attach(Analyzer);
    OpenFourViews(Shell, Context, Area);
  }

  // New data as a tick would bring: a slowly sweeping tone with two
  // harmonics over a sloping noise floor.
  void NextBlock() {
    ++Tick;
    const int bins = Analyzer.Settings.FFTSize / 2;
    const double tone = bins * (0.05 + 0.04 * std::sin(Tick * 0.02));
    uint32_t peak = 1;
    for (int i = 0; i < bins; ++i) {
      double v = 3000.0 * bins / (bins + 8.0 * i) * (1.0 + ((i * 7919u + Tick * 104729u) % 1000) / 500.0);
      for (int k = 1; k <= 3; ++k) {
        const double d = (i - k * tone) / (1.0 + bins / 512.0);
        v += 2.0e6 / (k * k) / (1.0 + d * d);
      }
      Analyzer.Pipeline.AvgSpectrum[i] = static_cast<uint32_t>(v);
      peak = std::max(peak, Analyzer.Pipeline.AvgSpectrum[i]);
    }
    Analyzer.Pipeline.PeakValue = peak;
    for (int i = 0; i < Analyzer.Settings.FFTSize; ++i)
      Analyzer.Pipeline.SampleBlock[i] = static_cast<int16_t>(128 + 60 * std::sin((i + Tick) * 2 * M_PI * tone / Analyzer.Settings.FFTSize) +
                                                     20 * std::sin((i + Tick) * 4 * M_PI * tone / Analyzer.Settings.FFTSize));
  }

  void RunTick() {
    NextBlock();
    Shell.BlockAnalysed(Analyzer.Pipeline.Frame());
    Shell.TickAnalysed();
    QApplication::processEvents();  // the paint events the redraw asked for
  }

  TViewShell Shell;
  TNoSoundSystem Sound;
  TAnalyzer Analyzer{Shell, Sound};
  TDrawingObjects Drawing = TDrawingObjects::Create();
  TDisplayOptions Options;
  TViewContext Context{Analyzer.ReadModel, Analyzer.Commands, Drawing, [](int) {}};
  QMdiArea Area;
  int Tick = 0;
};

void BM_RefreshTick(benchmark::State& state) {
  TDesk desk(static_cast<int>(state.range(0)));
  for (auto _ : state) desk.RunTick();
  if (const char* path = std::getenv("VELKOR_VIEWS_SNAPSHOT"); path && state.range(0) == 2048)
    desk.Area.grab().save(path);
}
BENCHMARK(BM_RefreshTick)->Arg(512)->Arg(2048)->Unit(benchmark::kMicrosecond);

void BM_RefreshTickFitted(benchmark::State& state) {
  TDesk desk(static_cast<int>(state.range(0)), true);
  for (auto _ : state) desk.RunTick();
}
BENCHMARK(BM_RefreshTickFitted)->Arg(2048)->Arg(MaxFFTSize)->Unit(benchmark::kMicrosecond);

void BM_FillYardstick(benchmark::State& state) {
  QImage area(1280, 800, QImage::Format_RGB32);
  int shade = 0;
  for (auto _ : state) {
    area.fill(qRgb(shade & 255, 0, 0));
    ++shade;
    benchmark::DoNotOptimize(area.constBits());
  }
}
BENCHMARK(BM_FillYardstick)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) { return RunViewBenchmarks(argc, argv); }
