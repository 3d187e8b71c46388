// SPDX-License-Identifier: GPL-3.0-or-later
// The file overview of a 10-minute 44.1 kHz 16-bit file at 2048 points and
// 50 % overlap, Hanning: computed on one thread and on every processor, and
// coloured and drawn at 1280 x 400. Reported besides the time: the ratio to
// the yardstick, one copy of the file's bytes measured in the same run.

#include <benchmark/benchmark.h>

#include <QGuiApplication>

#include <chrono>
#include <cmath>
#include <cstring>
#include <memory>
#include <thread>

#include "acquisition/analyzer.h"
#include "analysis/file_overview.h"
#include "platform/no_sound.h"
#include "views/overview_picture.h"

namespace {

// Times the building of a file overview and the drawing of one against a single copy of the
// samples. Both benchmarks take their input from Request, which points at one buffer filled on
// first use and shared after that, 26,460,000 samples or 52,920,000 bytes. Each takes its
// yardstick from CopySeconds before its loop, adds up its own clock readings, and reports their
// mean in seconds and in copies.
std::shared_ptr<const std::vector<uint8_t>> TenMinutes() {
  static auto samples = [] {
    const size_t count = 600u * 44100u;
    auto bytes = std::make_shared<std::vector<uint8_t>>(count * 2);
    for (size_t i = 0; i < count; ++i) {
      // The cast through int16_t keeps the two's complement bits of negative samples: -2 becomes
      // 0xFFFE, stored as FE then FF. The peak of 12000 stays within 16 bits.
      const auto v = static_cast<uint16_t>(static_cast<int16_t>(12000 * std::sin(i * (0.05 + 0.04 * std::sin(i * 1e-5)))));
      (*bytes)[2 * i] = static_cast<uint8_t>(v & 0xFF);
      (*bytes)[2 * i + 1] = static_cast<uint8_t>(v >> 8);
    }
    return std::shared_ptr<const std::vector<uint8_t>>(bytes);
  }();
  return samples;
}

// HopSamples must agree with the overlap: 50 % of 2048 points is a step of 1024.
TOverviewRequest Request(int threads) {
  TOverviewRequest r;
  r.Samples = TenMinutes();
  r.DataLength = static_cast<uint32_t>(r.Samples->size());
  r.BytesPerSample = 2;
  r.FFTSize = 2048;
  r.HopSamples = 1024;
  r.SmoothingWindow = 2;
  r.AverageBlocks = 4;
  r.Threads = threads;
  return r;
}

// The vector's constructor has already written zeros to the whole target, so the clock covers the
// copy and not the first touch of its pages.
double CopySeconds() {
  const auto& source = *TenMinutes();
  std::vector<uint8_t> copy(source.size());
  const auto start = std::chrono::steady_clock::now();
  std::memcpy(copy.data(), source.data(), source.size());
  benchmark::DoNotOptimize(copy.data());
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

void BM_OverviewCompute(benchmark::State& state) {
  const TOverviewRequest request = Request(static_cast<int>(state.range(0)));
  const double yardstick = CopySeconds();
  // Nothing sets this flag, so no computation is cut short.
  std::atomic<bool> cancel{false};
  double seconds = 0;
  for (auto _ : state) {
    TOverviewResult result;
    const auto start = std::chrono::steady_clock::now();
    ComputeFileOverview(request, result, cancel);
    seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    benchmark::DoNotOptimize(result.Magnitudes.data());
  }
  seconds /= static_cast<double>(state.iterations());
  state.counters["seconds"] = seconds;
  // A mean of 0.4 s against a copy of 0.02 s would give 20.
  state.counters["per_copy"] = seconds / yardstick;
}
// 0: one thread per processor.
BENCHMARK(BM_OverviewCompute)->Arg(1)->Arg(2)->Arg(4)->Arg(0)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_OverviewColourAndDraw(benchmark::State& state) {
  TQuietShell shell;
  TNoSoundSystem sound;
  TAnalyzer analyzer(shell, sound);
  analyzer.Settings.FFTSize = 2048;
  analyzer.Settings.SamplingRate = 44100;
  analyzer.Settings.ApplySampleSize(16);
  analyzer.Settings.ScaleType = ScaleLogarithmic;
  TOverviewResult result;
  std::atomic<bool> cancel{false};
  // Computed once, outside the loop: only the colouring and the drawing are timed.
  ComputeFileOverview(Request(0), result, cancel);
  const double yardstick = CopySeconds();
  double seconds = 0;
  for (auto _ : state) {
    const auto start = std::chrono::steady_clock::now();
    const std::vector<uint8_t> levels = OverviewLevels(analyzer.ReadModel, result);
    TOverviewScene scene;
    // The scene holds bare pointers, so result and levels must outlive the drawing call.
    scene.Result = &result;
    scene.Levels = &levels;
    scene.VisibleColumns = result.Columns;
    const QImage plot = RenderOverviewPlot(scene, QSize(1280, 400));
    seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    benchmark::DoNotOptimize(plot.constBits());
  }
  seconds /= static_cast<double>(state.iterations());
  state.counters["seconds"] = seconds;
  state.counters["per_copy"] = seconds / yardstick;
}
BENCHMARK(BM_OverviewColourAndDraw)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

int main(int argc, char** argv) {
  // Qt picks its platform when the application object is constructed, so this must come first; a
  // value already in the environment is kept.
  if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QGuiApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
