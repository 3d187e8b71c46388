// SPDX-License-Identifier: GPL-3.0-or-later
// A whole Post Process run "as fast as possible" in the real main window:
// four views tiled in a 1200 x 850 frame (offscreen), 2048 points, 50 %
// overlap, Hanning, on three minutes of a tone in noise that sox writes.
// Each iteration runs the file from the Run key until the run stops, on the
// frame's own timer, painting as the window does.
//
// Reported: the window's blocks per second, and its time against the tool's
// analysis core (velkor-analyze --jobs 1, the same file and settings) timed
// in the same process: window_per_tool = window seconds / tool seconds, and
// cpu_window_per_tool the same for the processor time the process took, which
// a machine shared with other work disturbs less.
//
//   build/bench/fast_run_bench --benchmark_min_time=1x
// VELKOR_BENCH_SECONDS sets the file's length (default 180).

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QDir>
#include <QTemporaryDir>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <fstream>
#include <memory>
#include <string>

#include "analyze_files.h"
#include "analyze_options.h"
#include "platform/sim_sound.h"
#include "resources/ids.h"
#include "shell/main_frame.h"

namespace {

using Clock = std::chrono::steady_clock;

// Processor time of the whole process (every thread), in seconds: on a
// shared machine it counts only the time this process ran.
double ProcessorSeconds() {
  timespec now{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
  return static_cast<double>(now.tv_sec) + 1e-9 * static_cast<double>(now.tv_nsec);
}

struct TSeconds {
  double Wall = 0, Processor = 0;
};

struct TBenchFiles {
  QTemporaryDir Dir;
  std::string Wave;
  std::string Settings;
  bool Made = false;

  TBenchFiles() {
    const char* seconds = std::getenv("VELKOR_BENCH_SECONDS");
    const std::string length = seconds && *seconds ? seconds : "180";
    Wave = QDir(Dir.path()).filePath("tone_in_noise.wav").toStdString();
    Settings = QDir(Dir.path()).filePath("velkor.ini").toStdString();
    // A 1 kHz tone at -12 dB over white noise at -30 dB.
    const std::string command = "sox -q -n -r 44100 -b 16 -c 1 '" + Wave + "' synth " + length +
                                " sine 1000 gain -12 synth " + length + " whitenoise mix gain -18";
    Made = std::system(command.c_str()) == 0;
    std::ofstream ini(Settings, std::ios::trunc);
    ini << "[Mode]\nOpMode=2\n"
           "[Settings]\nfft_size=2048\nSamplingRate=44100\nOverlapPercent=50\nSmoothingWindow=2\nAverageBlocks=4\n"
           "[Position]\nMainX=0\nMainY=0\nMainW=1200\nMainH=850\n"
           "[ViewStatus]\nTimeSeries=1\nVelkorPlot=1\nSpectrogram=1\nSurfacePlot=1\n"
           "[Speed]\nBlocksPerTick=0\n";
    qputenv("VELKOR_INI", QByteArray::fromStdString(Settings));
  }
};

TBenchFiles& Files() {
  static TBenchFiles files;
  return files;
}

// The tool's analysis of the file on one thread: seconds, and the blocks it counted.
TSeconds ToolSeconds(long& blocks) {
  TAnalyzeOptions options;
  options.Files = {Files().Wave};
  options.FFTSize = 2048;
  options.OverlapPercent = 50;
  options.SmoothingWindow = 2;
  options.Jobs = 1;
  options.Output = TOutputKind::Json;
  std::FILE* out = std::tmpfile();
  std::FILE* err = std::fopen("/dev/null", "w");
  const Clock::time_point start = Clock::now();
  const double processor = ProcessorSeconds();
  AnalyseFiles(options, out, err);
  const TSeconds seconds{std::chrono::duration<double>(Clock::now() - start).count(), ProcessorSeconds() - processor};
  std::rewind(out);
  char line[4096] = {};
  blocks = 0;
  if (std::fgets(line, sizeof line, out)) {
    const char* at = std::strstr(line, "\"blocks\":");
    if (at) blocks = std::strtol(at + 9, nullptr, 10);
  }
  std::fclose(out);
  std::fclose(err);
  return seconds;
}

// From the Run key to the end of the file, on the frame's timer.
TSeconds WindowSeconds(TMainFrame& frame) {
  frame.Command(CM_KEYREWIND);
  QApplication::processEvents();
  const Clock::time_point start = Clock::now();
  const double processor = ProcessorSeconds();
  frame.Command(CM_KEYRUN);
  while (frame.Analyzer.Run.RunState != StateStopped) QApplication::processEvents(QEventLoop::WaitForMoreEvents);
  // What the last tick left to paint.
  QApplication::processEvents();
  return {std::chrono::duration<double>(Clock::now() - start).count(), ProcessorSeconds() - processor};
}

void BM_WindowRunFourViews(benchmark::State& state) {
  if (!Files().Made) {
    state.SkipWithError("sox could not write the bench file");
    return;
  }
  auto frame = std::make_unique<TMainFrame>(Files().Wave, CreateSignalGeneratorSystem(TSimSignal{}));
  frame->SetupWindow();
  frame->setGeometry(0, 0, 1200, 850);
  frame->show();
  frame->Command(CM_TILECHILDREN);
  for (int i = 0; i < 3; ++i) QApplication::processEvents();

  double window = 0, tool = 0, windowProcessor = 0, toolProcessor = 0;
  long blocks = 0;
  for (auto _ : state) {
    const TSeconds w = WindowSeconds(*frame);
    const TSeconds t = ToolSeconds(blocks);
    window += w.Wall;
    tool += t.Wall;
    windowProcessor += w.Processor;
    toolProcessor += t.Processor;
  }
  const double runs = static_cast<double>(state.iterations());
  state.counters["blocks"] = static_cast<double>(blocks);
  state.counters["window_blocks_per_s"] = blocks * runs / window;
  state.counters["tool_blocks_per_s"] = blocks * runs / tool;
  state.counters["window_per_tool"] = window / tool;
  state.counters["cpu_window_per_tool"] = windowProcessor / toolProcessor;
  frame.reset();
}
BENCHMARK(BM_WindowRunFourViews)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

}  // namespace

int main(int argc, char** argv) {
  if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  Files();  // the settings file is named before the application starts
  QApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
