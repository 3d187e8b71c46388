// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// An analyzer wired to a recording shell and a simulated sound board on a
// manual clock: a test advances time and ticks, and sees what the user would.

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <vector>

#include "acquisition/analyzer.h"
#include "platform/sim_sound.h"
#include "resources/string_table.h"
#include "support/recording_shell.h"

class TSimRunTest : public ::testing::Test {
 protected:
  TSimRunTest() {
    Board.Inputs().front().Signal = {TSimWaveform::Sine, 1000.0, 0.5};
    Analyzer.Settings.OpMode = ModeRealTime;
    Analyzer.Settings.ShowSpectrum = 1;
    Analyzer.Run.TimeSource = [] { return int32_t{1000}; };
    UseFormat(11025, 8);
  }

  void UseFormat(int32_t rate, int bits) {
    Analyzer.Settings.SamplingRate = rate;
    Analyzer.Settings.SampleSize = static_cast<int16_t>(bits);
    Analyzer.Settings.ApplySampleSize(bits);
  }

  // Advances the clock by `ms` and runs one tick.
  void Tick(int ms = 10) {
    Clock->Advance(static_cast<uint64_t>(ms) * 1000);
    Analyzer.Run.OnTimer();
  }

  // Ticks until the run stops or `maxTicks` have passed; returns the ticks run.
  int TickUntilStopped(int maxTicks, int ms = 10) {
    int n = 0;
    while (Analyzer.Run.RunState != StateStopped && n < maxTicks) {
      Tick(ms);
      ++n;
    }
    return n;
  }

  // A loaded document of `bytes` bytes, every byte from `fill`.
  template <typename F>
  void LoadDocument(uint32_t bytes, F fill) {
    Analyzer.Document.Data.assign(bytes, 0);
    for (uint32_t i = 0; i < bytes; ++i) Analyzer.Document.Data[i] = fill(i);
    Analyzer.Document.DataLength = Analyzer.Document.BufferSize = bytes;
    Analyzer.Document.PlaceAt(0);
    Analyzer.Document.DocLoaded = 1;
  }

  // 16-bit samples, little-endian.
  void LoadSamples16(const std::vector<int16_t>& samples) {
    LoadDocument(static_cast<uint32_t>(samples.size() * 2), [&](uint32_t i) {
      uint16_t v = static_cast<uint16_t>(samples[i / 2]);
      return static_cast<uint8_t>(i % 2 ? v >> 8 : v & 0xFF);
    });
  }

  bool NothingOpen() const { return Board.OpenInputs() == 0 && Board.OpenOutputs() == 0; }

  // Peak frequency the status bar would show.
  int32_t PeakHz() const { return Analyzer.Pipeline.PeakBin * Analyzer.Settings.SamplingRate / Analyzer.Settings.FFTSize; }

  std::shared_ptr<TManualClock> Clock = std::make_shared<TManualClock>();
  TSimSoundSystem Board{Clock};
  TRecordingShell Shell;
  TAnalyzer Analyzer{Shell, Board};
};
