// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The analyzer's configuration as one value: the settings the file keeps, the
// display options, the view flags and the sample width in force. What follows
// from them (hop, marker bins, gain factor, bytes per sample, full scale) is
// computed from the value when asked, so it can never be out of step. No Qt.

#include <cstdint>

#include "platform/safe_file.h"
#include "settings/display_options.h"

enum : int16_t { ModeRealTime = 1, ModePostProcess = 2, ModeRecorder = 3 };
enum : int16_t { ScaleLinear = 0, ScaleLogarithmic = 1 };
// Unknown: DeviceID is a list position and nothing more (no input chosen yet,
// or chosen only while no server answered). ByNumber: DeviceID comes from a
// file written before the kind was kept; the first look at the devices
// decides what it named.
enum : int16_t { InputKindUnknown = 0, InputKindServer = 1, InputKindGenerator = 2, InputKindByNumber = 3 };

struct TAnalyzerSettings {
  // ---- Persisted ----
  int16_t DeviceID = 0;
  int16_t SampleSize = 8;
  int16_t OpMode = ModeRecorder;
  int16_t FFTSize = 512;
  int32_t SamplingRate = 11025;
  int16_t AverageBlocks = 4;           // 1..20, or 1000 = "Infinite"
  int16_t OverlapPercent = 0;          // 0..99
  int16_t SmoothingWindow = 0;         // 0 Uniform, 2 Hanning, 3 Hamming, 4 Blackman
  int16_t MarkerEnable[3] = {0, 0, 0};
  int16_t MarkerFreq[3] = {1000, 2000, 3000};
  int16_t ScaleType = ScaleLinear;
  int16_t AutoScale = 0;
  int16_t GainDB = 20;
  int16_t PlotRangeDB = 48;
  int16_t TriggerEnable = 0;
  int16_t TriggerAutoReset = 0;
  int32_t TriggerThreshold = 0;
  int16_t ShowTimeSeries = 0;
  int16_t ShowSpectrum = 1;
  int16_t ShowSpectrogram = 0;
  int16_t ShowSurface = 0;
  int16_t MainX = 20, MainY = 20, MainW = 500, MainH = 400;
  // Each in a section of its own: Post Process blocks per tick (1 = one
  // block per tick, the default; 0 = as fast as possible) and the whole-file
  // overview window.
  int16_t BlocksPerTick = 1;
  int16_t ShowOverview = 0;

  // ---- Analysis options of our own (section [Analysis]); all off by default ----
  int16_t LargeTransforms = 0;   // 4096, 8192 and 16384 points are offered and kept
  int16_t PrecisePeak = 0;       // the status bar shows the peak refined between bins
  int16_t GaplessRealTime = 0;   // Real Time captures without pause and analyses every sample

  // What DeviceID names (section [Input]), so that a server input saved while
  // no server answers is never taken for the generator now at its number.
  int16_t InputKind = InputKindUnknown;

  // Measuring defaults (section [Measuring]): Hanning, fit to window, precise
  // peak, dBFS, the hover readout and the continuous colour map together, and
  // Enter as Ok in every dialog. Off by default.
  int16_t MeasuringDefaults = 0;

  // How the frequency views draw (section [Display]).
  TDisplayOptions Display;

  // ---- In force, not persisted ----
  // The width of the samples being analysed, 8 or 16: the document's, else the device's.
  int16_t SampleBits = 8;

  // ---- Derived ----
  int16_t BitsPerSample() const { return SampleBits; }
  int16_t BytesPerSample() const { return SampleBits == 16 ? 2 : 1; }
  int32_t FullScale() const { return SampleBits == 16 ? 65535 : 255; }
  // Block advance: (100 - OverlapPercent) % of FFTSize, truncated, at least 1.
  int16_t HopSamples() const;
  // The FFT bin of marker `k` (0..2), enabled or not, rounded to the nearest bin.
  int16_t MarkerBin(int k) const;
  // 10^(GainDB/20).
  float GainFactor() const;

  // The sample width in force: `bits` (8 or 16; anything else changes nothing).
  void SetSampleWidth(int bits);
  // The plot range a width allows: 8-bit caps it at 48 dB, 16-bit opens a
  // range of 48 dB or less to 96 dB. Any other width changes nothing.
  void FitPlotRange(int bits);
  // Both: a new width and the plot range it allows.
  void ApplySampleSize(int bits) {
    SetSampleWidth(bits);
    FitPlotRange(bits);
  }
  // The largest gain and plot range the current width allows, in dB.
  int MaxGainDB() const { return BytesPerSample() * 48; }

  bool operator==(const TAnalyzerSettings&) const = default;

  bool FrequencyViewShown() const { return ShowSpectrum || ShowSpectrogram || ShowSurface; }
  // The shown flag of a view kind (1 time series .. 5 overview); null for any other.
  int16_t* ShownFlag(int viewKind);
  const int16_t* ShownFlag(int viewKind) const { return const_cast<TAnalyzerSettings*>(this)->ShownFlag(viewKind); }
  // Successive blocks overlap by OverlapPercent: in Post Process, and in gapless Real Time.
  bool OverlapInForce() const { return OpMode == ModePostProcess || (OpMode == ModeRealTime && GaplessRealTime); }

  // The settings file, through the settings store: every persisted key of
  // the frame and the display options are read; saving writes the frame's keys.
  void LoadSettings();
  TSaveOutcome SaveSettings();
};
