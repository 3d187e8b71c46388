// SPDX-License-Identifier: GPL-3.0-or-later
// Loading a minute of sound into a document, from a mono 16-bit wave file
// (read byte for byte) and from files the decoder converts (stereo wave,
// FLAC, MP3), beside a plain fread of the wave file in this process. The
// closing table gives each load's time as a ratio to the fread, and its
// memory beyond the samples it keeps (heap in use with the source still open
// and the samples loaded, less the samples), which stays a bounded buffer.

#include <benchmark/benchmark.h>
#include <malloc.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "wavefile/sample_loader.h"
#include "wavefile/sample_source.h"

namespace {

struct TFiles {
  std::string Dir;
  std::map<std::string, std::string> Paths;
  TFiles() {
    char pattern[] = "/tmp/velkor-load-bench-XXXXXX";
    Dir = mkdtemp(pattern);
    const std::string tone = " synth 60 sine 1000 vol 0.5";
    const std::string format = " -r 44100 -c ";
    Make("wave", "sox -q -n" + format + "1 -b 16 " + Dir + "/mono.wav" + tone, Dir + "/mono.wav");
    Make("stereo wave", "sox -q -n" + format + "2 -b 16 " + Dir + "/stereo.wav" + tone, Dir + "/stereo.wav");
    Make("flac", "sox -q -n" + format + "2 -b 16 " + Dir + "/stereo.flac" + tone, Dir + "/stereo.flac");
    Make("mp3", "lame --quiet " + Dir + "/stereo.wav " + Dir + "/stereo.mp3", Dir + "/stereo.mp3");
  }
  ~TFiles() { std::filesystem::remove_all(Dir); }
  void Make(const std::string& name, const std::string& command, const std::string& path) {
    if (std::system(command.c_str()) == 0) Paths[name] = path;
  }
};

TFiles& Files() {
  static TFiles files;
  return files;
}

bool Grow(std::vector<uint8_t>& buffer, size_t bytes) {
  buffer.resize(bytes);
  return true;
}

struct TResult {
  double Seconds = 0;
  double ExtraBytes = 0;
  double SampleBytes = 0;
};
std::map<std::string, TResult>& Results() {
  static std::map<std::string, TResult> results;
  return results;
}

void Load(benchmark::State& state, const std::string& name) {
  auto found = Files().Paths.find(name);
  if (found == Files().Paths.end()) {
    state.SkipWithError("the file could not be made");
    return;
  }
  double extra = 0, kept = 0;
  for (auto _ : state) {
    const size_t before = mallinfo2().uordblks;
    TSourceOpen opened = OpenSampleSource(found->second);
    std::vector<uint8_t> samples;
    uint64_t needed = 0;
    if (opened.Status != TSourceStatus::Ok ||
        LoadAllSamples(*opened.Source, samples, Grow, needed) != TLoadResult::Ok) {
      state.SkipWithError("the file did not load");
      return;
    }
    const size_t during = mallinfo2().uordblks;
    kept = static_cast<double>(samples.size());
    extra = static_cast<double>(during - before) - kept;
    benchmark::DoNotOptimize(samples.data());
  }
  state.counters["extra_bytes"] = extra;
  Results()[name] = {0, extra, kept};
}

// The yardstick: the wave file's bytes read into memory in one call.
void ReadWhole(benchmark::State& state) {
  const std::string& path = Files().Paths["wave"];
  std::vector<uint8_t> bytes(std::filesystem::file_size(path));
  for (auto _ : state) {
    std::FILE* file = std::fopen(path.c_str(), "rb");
    if (!file || std::fread(bytes.data(), 1, bytes.size(), file) != bytes.size()) state.SkipWithError("fread");
    if (file) std::fclose(file);
    benchmark::DoNotOptimize(bytes.data());
  }
}

class TRatioReporter : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    for (const Run& run : runs) Times[run.benchmark_name()] = run.GetAdjustedRealTime();
    ConsoleReporter::ReportRuns(runs);
  }
  void Finalize() override {
    ConsoleReporter::Finalize();
    const double yardstick = Times["ReadWhole"];
    std::printf("\nload time / fread of the wave file, and memory beyond the samples kept:\n");
    for (const auto& [name, result] : Results()) {
      const double time = Times["Load/" + name];
      std::printf("  %-12s %6.1f x   %8.0f bytes beyond %9.0f\n", name.c_str(), yardstick > 0 ? time / yardstick : 0.0,
                  result.ExtraBytes, result.SampleBytes);
    }
  }

 private:
  std::map<std::string, double> Times;
};

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  benchmark::RegisterBenchmark("ReadWhole", ReadWhole)->Unit(benchmark::kMillisecond);
  for (const char* name : {"wave", "stereo wave", "flac", "mp3"})
    benchmark::RegisterBenchmark((std::string("Load/") + name).c_str(),
                                 [name](benchmark::State& state) { Load(state, name); })
        ->Unit(benchmark::kMillisecond);
  TRatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();
  return 0;
}
