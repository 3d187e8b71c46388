#pragma once
// The analyzer's settings: the values the settings file keeps, and the values
// derived from them. Whoever changes a persisted value calls DeriveValues (or
// the one rule it touched) before the next block is analysed. No Qt.

#include <cstdint>

enum : int16_t { ModeRealTime = 1, ModePostProcess = 2, ModeRecorder = 3 };
enum : int16_t { ScaleLinear = 0, ScaleLogarithmic = 1 };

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
  // Beyond the classic program, each in a section of its own: Post Process
  // blocks per tick (1 = one per tick as always, 0 = as fast as possible)
  // and the whole-file overview window.
  int16_t BlocksPerTick = 1;
  int16_t ShowOverview = 0;

  // ---- Analysis options of our own (section [Analysis]); all off by default ----
  int16_t LargeTransforms = 0;   // 4096, 8192 and 16384 points are offered and kept
  int16_t PrecisePeak = 0;       // the status bar shows the peak refined between bins
  int16_t GaplessRealTime = 0;   // Real Time captures without pause and analyses every sample

  // ---- Derived ----
  // The width of the samples being analysed: the document's, else the device's.
  int16_t BitsPerSample = 8;
  int16_t BytesPerSample = 1;
  int32_t FullScale = 255;
  int16_t HopSamples = 512;
  int16_t MarkerBin[3] = {0, 0, 0};
  float GainFactor = 10.0f;

  // Every value derived from the persisted ones alone: hop, marker bins, gain factor.
  void DeriveValues();
  void CalcHop();
  void CalcMarkerBins();
  void CalcGainFactor();

  // The sample width: `bits` (8 or 16; anything else changes nothing) gives
  // BitsPerSample, BytesPerSample and FullScale.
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
  int MaxGainDB() const { return BytesPerSample * 48; }

  bool operator==(const TAnalyzerSettings&) const = default;

  bool FrequencyViewShown() const { return ShowSpectrum || ShowSpectrogram || ShowSurface; }
  // The shown flag of a view kind (1 time series .. 5 overview); null for any other.
  int16_t* ShownFlag(int viewKind);
  const int16_t* ShownFlag(int viewKind) const { return const_cast<TAnalyzerSettings*>(this)->ShownFlag(viewKind); }
  // Successive blocks overlap by OverlapPercent: in Post Process, and in gapless Real Time.
  bool OverlapInForce() const { return OpMode == ModePostProcess || (OpMode == ModeRealTime && GaplessRealTime); }

  // The settings file (settings_file.cpp): every persisted value, then DeriveValues.
  void LoadSettings();
  void SaveSettings();
};
