// SPDX-License-Identifier: GPL-3.0-or-later
// The transform and the whole per-block analysis (the copy out of the
// document, window, transform, averaging with the peak search) beside FFTW (single precision, out of
// place, FFTW_MEASURE) and KissFFT (float), all in this one process. The
// table at the end gives each time as a ratio to FFTW's at the same size.
// Run it on one idle core: taskset -c <core> fft_bench

#include <benchmark/benchmark.h>
#include <fftw3.h>
#include <kiss_fft.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "analysis/analysis_frame.h"
#include "analysis/fft.h"
#include "analysis/smoothing_window.h"
#include "analysis/spectrum_average.h"

namespace {

constexpr int Sizes[] = {128, 512, 2048, 4096, 8192, 16384};

// A 16-bit tone with noise: what a block holds in practice. The integer
// kernels take the same time whatever the values.
std::vector<TComplex32> Block(int n) {
  std::mt19937 rng(n);
  std::uniform_int_distribution<int> noise(-2000, 2000);
  std::vector<TComplex32> x(n);
  for (int i = 0; i < n; ++i)
    x[i] = {static_cast<int32_t>(25000 * std::sin(2 * M_PI * 37.3 * i / n)) + noise(rng), 0};
  return x;
}

// The buffers are cache-line aligned, as the analyzer's are.
struct TVelkorSetup {
  explicit TVelkorSetup(int n) : N(n) {
    const auto block = Block(n);
    std::copy(block.begin(), block.end(), X.begin());
    // The same samples as a 16-bit document holds them, little-endian.
    for (int i = 0; i < n; ++i) {
      const auto v = static_cast<uint16_t>(block[i].re);
      Document[2 * i] = static_cast<uint8_t>(v & 0xFF);
      Document[2 * i + 1] = static_cast<uint8_t>(v >> 8);
    }
    BuildTwiddleTable(Twiddles, n);
    BuildFFTPlan(Plan, Twiddles, n);
    BuildWindowTable(Window.data(), WindowHanning, n);
  }
  int N;
  alignas(64) std::array<TComplex32, MaxFFTSize> X{};
  alignas(64) std::array<int32_t, MaxFFTSize> Window{};
  alignas(64) std::array<uint32_t, MaxFFTSize / 2> Avg{};
  std::array<uint8_t, 2 * MaxFFTSize> Document{};
  std::array<int16_t, MaxFFTSize> SampleBlock{};
  std::vector<TComplex32> Twiddles;
  TFFTPlan Plan;
  TAverageState State;
};

void VelkorFFT(benchmark::State& state) {
  TVelkorSetup s(static_cast<int>(state.range(0)));
  for (auto _ : state) {
    ComputeFFT(s.X.data(), s.Plan);
    benchmark::DoNotOptimize(s.X.data());
    benchmark::ClobberMemory();
  }
}

void VelkorFFTScalar(benchmark::State& state) {
  TVelkorSetup s(static_cast<int>(state.range(0)));
  for (auto _ : state) {
    ComputeFFTScalar(s.X.data(), s.Plan);
    benchmark::DoNotOptimize(s.X.data());
    benchmark::ClobberMemory();
  }
}

void VelkorBlock(benchmark::State& state) {
  TVelkorSetup s(static_cast<int>(state.range(0)));
  for (auto _ : state) {
    CopyBlock(s.Document.data(), s.N, 2, s.SampleBlock.data(), s.X.data());
    ApplyWindow(s.X.data(), s.Window.data(), s.N);
    ComputeFFT(s.X.data(), s.Plan);
    AverageSpectrum(s.X.data(), s.Avg.data(), s.N, 4, 2, s.State);
    benchmark::DoNotOptimize(s.State);
    benchmark::ClobberMemory();
  }
}

// The block copy alone: its share of the block path.
void VelkorCopy(benchmark::State& state) {
  TVelkorSetup s(static_cast<int>(state.range(0)));
  for (auto _ : state) {
    CopyBlock(s.Document.data(), s.N, 2, s.SampleBlock.data(), s.X.data());
    benchmark::DoNotOptimize(s.X.data());
    benchmark::ClobberMemory();
  }
}

void VelkorBlockScalar(benchmark::State& state) {
  TVelkorSetup s(static_cast<int>(state.range(0)));
  for (auto _ : state) {
    CopyBlock(s.Document.data(), s.N, 2, s.SampleBlock.data(), s.X.data());
    ApplyWindowScalar(s.X.data(), s.Window.data(), s.N);
    ComputeFFTScalar(s.X.data(), s.Plan);
    AverageSpectrumScalar(s.X.data(), s.Avg.data(), s.N, 4, 2, s.State);
    benchmark::DoNotOptimize(s.State);
    benchmark::ClobberMemory();
  }
}

void FFTW(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  fftwf_complex* in = fftwf_alloc_complex(n);
  fftwf_complex* out = fftwf_alloc_complex(n);
  fftwf_plan plan = fftwf_plan_dft_1d(n, in, out, FFTW_FORWARD, FFTW_MEASURE);
  const auto x = Block(n);  // after planning: MEASURE overwrites the input
  for (int i = 0; i < n; ++i) {
    in[i][0] = static_cast<float>(x[i].re);
    in[i][1] = 0;
  }
  for (auto _ : state) {
    fftwf_execute(plan);
    benchmark::DoNotOptimize(out);
    benchmark::ClobberMemory();
  }
  fftwf_destroy_plan(plan);
  fftwf_free(in);
  fftwf_free(out);
}

void KissFFT(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  kiss_fft_cfg cfg = kiss_fft_alloc(n, 0, nullptr, nullptr);
  std::vector<kiss_fft_cpx> in(n), out(n);
  const auto x = Block(n);
  for (int i = 0; i < n; ++i) in[i] = {static_cast<float>(x[i].re), 0};
  for (auto _ : state) {
    kiss_fft(cfg, in.data(), out.data());
    benchmark::DoNotOptimize(out.data());
    benchmark::ClobberMemory();
  }
  kiss_fft_free(cfg);
}

struct TEntry {
  const char* Name;
  void (*Function)(benchmark::State&);
};
// FFTW first: the yardstick.
constexpr TEntry Entries[] = {
    {"FFTW", FFTW},
    {"ComputeFFT", VelkorFFT},
    {"ComputeFFT/scalar", VelkorFFTScalar},
    {"BlockPath", VelkorBlock},
    {"BlockPath/scalar", VelkorBlockScalar},
    {"BlockCopy", VelkorCopy},
    {"KissFFT", KissFFT},
};

// Prints the aggregates of the repetitions and keeps, by name and size, the
// fastest repetition's ns per iteration: other work on the machine only ever
// adds time, so the fastest is the steadiest estimate, for FFTW as for us.
class TRatioReporter : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    std::vector<Run> aggregates;
    for (const auto& run : runs) {
      if (run.run_type != Run::RT_Iteration) {
        aggregates.push_back(run);
        continue;
      }
      if (run.error_occurred) continue;
      const std::string name = run.benchmark_name();
      const auto slash = name.rfind('/');
      double& best = Times[name.substr(0, slash)][std::stoi(name.substr(slash + 1))];
      const double t = run.GetAdjustedRealTime();
      if (best == 0 || t < best) best = t;
    }
    ConsoleReporter::ReportRuns(aggregates.empty() ? runs : aggregates);
  }
  std::map<std::string, std::map<int, double>> Times;
};

}  // namespace

int main(int argc, char** argv) {
  for (const auto& e : Entries)
    for (int n : Sizes) benchmark::RegisterBenchmark(e.Name, e.Function)->Arg(n)->Unit(benchmark::kNanosecond);
  // Repetitions interleaved at random, so that a busy spell on the machine
  // falls on every entry alike; flags on the command line come later and win.
  std::vector<char*> args{argv[0]};
  char repetitions[] = "--benchmark_repetitions=9";
  char interleave[] = "--benchmark_enable_random_interleaving=true";
  char minTime[] = "--benchmark_min_time=0.05";
  for (char* flag : {repetitions, interleave, minTime}) args.push_back(flag);
  for (int i = 1; i < argc; ++i) args.push_back(argv[i]);
  int count = static_cast<int>(args.size());
  benchmark::Initialize(&count, args.data());
  if (benchmark::ReportUnrecognizedArguments(count, args.data())) return 1;
  TRatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();

  const auto& fftw = reporter.Times["FFTW"];
  std::printf("\n%s paths. ns per block (fastest repetition), and the ratio to FFTW's time at the same size:\n",
              VectorPathsEnabled() ? "AVX2" : "Scalar");
  std::printf("%-20s", "");
  for (int n : Sizes) std::printf("%10d %7s", n, "x FFTW");
  std::printf("\n");
  for (const auto& e : Entries) {
    const auto it = reporter.Times.find(e.Name);
    if (it == reporter.Times.end()) continue;
    std::printf("%-20s", e.Name);
    for (int n : Sizes) {
      const auto t = it->second.find(n);
      const auto f = fftw.find(n);
      if (t == it->second.end()) {
        std::printf("%10s %7s", "-", "-");
      } else if (f == fftw.end()) {
        std::printf("%10.0f %7s", t->second, "-");
      } else {
        std::printf("%10.0f %7.2f", t->second, t->second / f->second);
      }
    }
    std::printf("\n");
  }
  return 0;
}
