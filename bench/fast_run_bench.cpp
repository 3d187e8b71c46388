// A Post Process run "as fast as possible" with all four views open in a
// 1280 x 800 MDI area at 512 points: each iteration is one tick (as many
// blocks as fit in the tick's budget, each line added to the spectrogram and
// surface) and the paint that follows. Reported: blocks per second, and the
// time of one block against the yardstick, one fill of a 1280 x 800 image,
// measured in the same run.

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QImage>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <chrono>
#include <cmath>
#include <map>

#include "acquisition/analyzer.h"
#include "platform/no_sound.h"
#include "views/drawing_objects.h"
#include "views/plot_base.h"
#include "views/view_factory.h"
#include "view_desk.h"

namespace {

double YardstickSeconds() {
  QImage area(1280, 800, QImage::Format_RGB32);
  const auto start = std::chrono::steady_clock::now();
  constexpr int Fills = 200;
  for (int i = 0; i < Fills; ++i) {
    area.fill(qRgb(i & 255, 0, 0));
    benchmark::DoNotOptimize(area.constBits());
  }
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count() / Fills;
}

void BM_FastPostProcessTick(benchmark::State& state) {
  TViewShell shell;
  TNoSoundSystem sound;
  TAnalyzer analyzer{shell, sound};
  TDrawingObjects drawing = TDrawingObjects::Create();
  TViewContext context{analyzer, drawing, [](int) {}};
  analyzer.Settings.FFTSize = 512;
  analyzer.Settings.SamplingRate = 44100;
  analyzer.Settings.ApplySampleSize(16);
  analyzer.Settings.ScaleType = ScaleLogarithmic;
  analyzer.Settings.ShowTimeSeries = analyzer.Settings.ShowSpectrum = analyzer.Settings.ShowSpectrogram = analyzer.Settings.ShowSurface = 1;
  analyzer.Settings.OpMode = ModePostProcess;
  analyzer.Settings.BlocksPerTick = static_cast<int16_t>(state.range(0));
  // Ten minutes of a sweeping tone: the run never reaches the end here.
  const size_t samples = 600u * 44100u;
  analyzer.Document.Data.resize(samples * 2);
  for (size_t i = 0; i < samples; ++i) {
    const auto v = static_cast<int16_t>(12000 * std::sin(i * (0.05 + 0.04 * std::sin(i * 1e-5))));
    analyzer.Document.Data[2 * i] = static_cast<uint8_t>(v & 0xFF);
    analyzer.Document.Data[2 * i + 1] = static_cast<uint8_t>((v >> 8) & 0xFF);
  }
  analyzer.Document.DataLength = analyzer.Document.BufferSize = static_cast<uint32_t>(analyzer.Document.Data.size());
  analyzer.Document.DocLoaded = 1;

  QMdiArea area;
  shell.Attach(analyzer);
  OpenFourViews(shell, context, area);
  analyzer.ApplySettings();
  analyzer.Run.StartRun();

  const double yardstick = YardstickSeconds();
  const long startBlocks = shell.Blocks;
  const auto start = std::chrono::steady_clock::now();
  for (auto _ : state) {
    analyzer.Run.OnTimer(RunTimerId);
    QApplication::processEvents();
    if (analyzer.Run.RunState == StateStopped) analyzer.Run.StartRun();
  }
  const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  const double blocks = static_cast<double>(shell.Blocks - startBlocks);
  state.counters["blocks_per_s"] = blocks / seconds;
  state.counters["block_per_yardstick"] = seconds / blocks / yardstick;
  analyzer.Run.StopRun();
}
BENCHMARK(BM_FastPostProcessTick)->Arg(1)->Arg(BlocksAsFastAsPossible)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

int main(int argc, char** argv) { return RunViewBenchmarks(argc, argv); }
