// SPDX-License-Identifier: GPL-3.0-or-later
// The two backends that reach the sound server, side by side on the private
// server of scripts/pulse.sh (skipped without one): the device probe (about
// 15,000 format queries), and opening a Real Time capture until its first
// block is complete. The Qt Multimedia backend is the yardstick: compare the
// rows of one run, not times across machines.
//   eval "$(scripts/pulse.sh start)"; build/bench/sound_bench

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QThread>

#include <cstdlib>
#include <memory>
#include <string>

#include "acquisition/analyzer.h"
#include "sound/pulse_sound.h"
#include "sound/qt_sound.h"
#include "support/recording_shell.h"

namespace {

std::unique_ptr<TSoundSystem> Make(bool qt) {
  if (qt) return std::make_unique<TQtSoundSystem>(nullptr);
  return std::make_unique<TPulseSoundSystem>(nullptr);
}

int FirstInput(TSoundSystem& sound) {
  for (int id = 0, n = sound.WaveInGetNumDevs(); id < n; ++id) {
    TWaveCaps caps;
    if (sound.WaveInGetDevCaps(id, caps) && caps.Name == "Velkor-Null-Input") return id;
  }
  return -1;
}

void Probe(benchmark::State& state) {
  auto sound = Make(state.range(0) != 0);
  TRecordingShell shell;
  TAnalyzer a(shell, *sound);
  a.Settings.DeviceID = static_cast<int16_t>(FirstInput(*sound));
  if (a.Settings.DeviceID < 0) return state.SkipWithError("no private sound server");
  for (auto _ : state) {
    a.Settings.SampleSize = 16;
    a.Run.ProbeDevice();
    benchmark::DoNotOptimize(a.Run.MaxRate);
  }
  state.SetLabel(std::to_string(a.Run.MinRate) + ".." + std::to_string(a.Run.MaxRate) + " Hz");
}

// Run, then tick until the first block has been analysed.
void FirstBlock(benchmark::State& state) {
  auto sound = Make(state.range(0) != 0);
  TRecordingShell shell;
  TAnalyzer a(shell, *sound);
  a.Settings.DeviceID = static_cast<int16_t>(FirstInput(*sound));
  if (a.Settings.DeviceID < 0) return state.SkipWithError("no private sound server");
  a.Settings.ShowSpectrum = 1;
  a.Settings.SamplingRate = 11025;
  a.Settings.SampleSize = 16;
  a.Run.ProbeDevice();
  a.ApplySettings();
  a.Settings.OpMode = ModeRealTime;
  for (auto _ : state) {
    a.Run.ActionRun();
    while (a.Run.RunState == StateRunning && a.Pipeline.AvgCount == 0) {
      QCoreApplication::processEvents(QEventLoop::AllEvents, 1);
      a.Run.OnTimer();
      QThread::usleep(500);
    }
    a.Run.ActionStop();
  }
}

BENCHMARK(Probe)->ArgName("qt")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK(FirstBlock)->ArgName("qt")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(10);

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  if (!std::getenv("PULSE_SERVER")) std::fputs("sound_bench: no PULSE_SERVER; rows will be skipped\n", stderr);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  if (QtAudioWasUsed()) ExitWithoutAudioTeardown(0);
  return 0;
}
