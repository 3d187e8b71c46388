// SPDX-License-Identifier: GPL-3.0-or-later
// One whole run-loop tick in Post Process (fetch, window, transform, average
// and peak; the views are left out with a quiet shell) beside the bare FFTW
// transform of the same size in this process. The closing table gives the
// tick's time as a ratio to FFTW's.

#include <benchmark/benchmark.h>
#include <fftw3.h>

#include <cmath>
#include <cstdio>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "acquisition/analyzer.h"
#include "platform/analyzer_shell.h"
#include "platform/sim_sound.h"

namespace {

// Measures an analyzer's timer tick on a document built in memory, and the FFTW transform, at each
// of these sizes. main registers both benchmarks per size, TRatioReporter files their times by
// name and size as the runs are reported, and main then looks up the same sizes to print the
// ratios.
constexpr int Sizes[] = {512, 2048};

// A loaded document of a minute of a 16-bit tone at 44100 Hz, ready to run.
struct TTickSetup {
  // The settings and the document are filled in before ApplySettings, and StartRun comes last, so
  // the first OnTimer finds a run in progress. The document holds 2,646,000 samples in 5,292,000
  // bytes.
  explicit TTickSetup(int n) : Board(std::make_shared<TManualClock>()), Analyzer(Shell, Board) {
    Analyzer.Settings.OpMode = ModePostProcess;
    Analyzer.Settings.FFTSize = static_cast<int16_t>(n);
    Analyzer.Settings.SamplingRate = 44100;
    Analyzer.Settings.SampleSize = 16;
    Analyzer.Settings.ApplySampleSize(16);
    Analyzer.Settings.SmoothingWindow = 2;  // Hanning
    Analyzer.Settings.OverlapPercent = 50;
    Analyzer.Settings.ShowSpectrum = 1;
    const uint32_t samples = 44100 * 60;
    Analyzer.Document.Data.resize(samples * 2);
    for (uint32_t i = 0; i < samples; ++i) {
      auto v = static_cast<int16_t>(20000 * std::sin(2 * M_PI * 1000.0 * i / 44100));
      Analyzer.Document.Data[2 * i] = static_cast<uint8_t>(v & 0xFF);
      // The mask drops the sign bits the shift brings in: -2 >> 8 is -1, stored as FF.
      Analyzer.Document.Data[2 * i + 1] = static_cast<uint8_t>((v >> 8) & 0xFF);
    }
    Analyzer.Document.DataLength = Analyzer.Document.BufferSize = samples * 2;
    Analyzer.Document.DocLoaded = 1;
    Analyzer.ApplySettings();
    Analyzer.Run.StartRun();
  }
  // Members are constructed in this order, so Shell and Board exist before Analyzer is given them
  // and are destroyed after it.
  TQuietShell Shell;
  TSimSoundSystem Board;
  TAnalyzer Analyzer;
};

void Tick(benchmark::State& state) {
  TTickSetup s(static_cast<int>(state.range(0)));
  for (auto _ : state) {
    s.Analyzer.Run.OnTimer();
    if (s.Analyzer.Run.RunState != StateRunning) {  // the end of the data: start over, untimed
      state.PauseTiming();
      s.Analyzer.Run.StartRun();
      state.ResumeTiming();
    }
  }
  benchmark::DoNotOptimize(s.Analyzer.Pipeline.PeakBin);
}

void FFTW(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  fftwf_complex* in = fftwf_alloc_complex(n);
  fftwf_complex* out = fftwf_alloc_complex(n);
  fftwf_plan plan = fftwf_plan_dft_1d(n, in, out, FFTW_FORWARD, FFTW_MEASURE);
  // Filled after planning, because FFTW_MEASURE overwrites the arrays. The transform is out of
  // place and leaves its input intact, so each iteration works on the same samples.
  for (int i = 0; i < n; ++i) {
    in[i][0] = static_cast<float>(20000 * std::sin(2 * M_PI * 1000.0 * i / 44100));
    in[i][1] = 0;
  }
  for (auto _ : state) {
    fftwf_execute(plan);
    benchmark::DoNotOptimize(out[0][0]);
    benchmark::ClobberMemory();
  }
  fftwf_destroy_plan(plan);
  fftwf_free(in);
  fftwf_free(out);
}

class TRatioReporter : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    ConsoleReporter::ReportRuns(runs);
    for (const auto& run : runs) {
      // Aggregates such as mean and median are passed over. With repetitions, the last one
      // reported replaces those before it.
      if (run.run_type != Run::RT_Iteration || run.error_occurred) continue;
      const std::string name = run.benchmark_name();
      const auto slash = name.rfind('/');
      // "PostProcessTick/2048" is split at the last slash into the name and the number 2048.
      Times[name.substr(0, slash)][std::stoi(name.substr(slash + 1))] = run.GetAdjustedRealTime();
    }
  }
  std::map<std::string, std::map<int, double>> Times;
};

}  // namespace

int main(int argc, char** argv) {
  for (int n : Sizes) {
    // Both use nanoseconds because the adjusted time comes in the benchmark's own unit, and the
    // table is headed ns.
    benchmark::RegisterBenchmark("PostProcessTick", Tick)->Arg(n)->Unit(benchmark::kNanosecond);
    benchmark::RegisterBenchmark("FFTW", FFTW)->Arg(n)->Unit(benchmark::kNanosecond);
  }
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  TRatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();

  std::printf("\nOne Post Process tick against the bare FFTW transform (ns):\n");
  std::printf("%8s %12s %12s %10s\n", "points", "tick", "FFTW", "x FFTW");
  for (int n : Sizes) {
    auto tick = reporter.Times["PostProcessTick"].find(n);
    auto fftw = reporter.Times["FFTW"].find(n);
    // A size filtered out on the command line has no entry, so its row is left out. Otherwise 9000
    // ns against 3000 ns prints 3.00.
    if (tick == reporter.Times["PostProcessTick"].end() || fftw == reporter.Times["FFTW"].end()) continue;
    std::printf("%8d %12.0f %12.0f %10.2f\n", n, tick->second, fftw->second, tick->second / fftw->second);
  }
  return 0;
}
