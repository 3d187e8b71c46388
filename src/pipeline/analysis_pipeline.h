// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The analysis pipeline: the fixed buffers, the transform plan and the window
// table, and the steps that turn one block of samples into a spectrum frame:
// load, window, transform, average, peak. It computes with the values it was
// last configured with and tells nobody anything; the run control around it
// does. No Qt.

#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "analysis/fft.h"
#include "platform/memory_budget.h"

// What the steps compute with, handed over whenever one of them changes.
struct TPipelineConfig {
  int16_t FFTSize = 512;
  int16_t SmoothingWindow = 0;   // 0 Uniform, 2 Hanning, 3 Hamming, 4 Blackman
  int16_t AverageBlocks = 4;     // 1..20, or 1000 = "Infinite"
  int16_t BytesPerSample = 1;    // 1 or 2
  int32_t SamplingRate = 11025;  // only for the peak in hertz

  bool operator==(const TPipelineConfig&) const = default;
};

// What one analysed block leaves for views and tools: the averaged spectrum
// and its peak, and the block of samples it came from.
struct TSpectrumFrame {
  const uint32_t* AvgSpectrum = nullptr;  // Bins values
  int Bins = 0;                           // FFTSize / 2
  uint32_t PeakValue = 1;
  int32_t PeakBin = 0;
  double PeakBinRefined = 0.0;            // the peak between bins (0 = none)
  double RefinedPeakHz = 0.0;             // the same in hertz
  int16_t AvgCount = 0;
  const int16_t* SampleBlock = nullptr;   // FFTSize samples
  int BlockLength = 0;
  uint32_t Position = 0;                  // where the block was read (document modes)
};

class TAnalysisPipeline {
 public:
  // `memory` is the analyzer's budget (tests lower it to make allocations fail).
  explicit TAnalysisPipeline(const TMemoryBudget& memory) : Memory(memory) {}
  TAnalysisPipeline(const TAnalysisPipeline&) = delete;
  TAnalysisPipeline& operator=(const TAnalysisPipeline&) = delete;

  // ---- Buffers: fixed, alive as long as the analyzer ----
  std::array<int16_t, MaxFFTSize> SampleBlock{};
  std::array<int16_t, MaxFFTSize> TriggerBlock{};
  // Cache-line aligned: the vector paths read and write them 32 bytes at a time.
  alignas(64) std::array<TComplex32, MaxFFTSize> FFTBuffer{};
  alignas(64) std::array<uint32_t, MaxFFTSize> AvgSpectrum{};
  alignas(64) std::array<int32_t, MaxFFTSize> WindowTable{};
  std::vector<TComplex32> Twiddles;    // rebuilt at every start; empty = none
  TFFTPlan FFTPlan;                    // reordering and stage twiddles, built with Twiddles
  int16_t AvgCount = 0;
  uint32_t PeakValue = 1;
  int32_t PeakBin = 0;
  double PeakBinRefined = 0.0;         // the peak between bins, set with PeakBin (0 = none)
  uint32_t NyquistAverage = 0;         // averaged like AvgSpectrum: bin FFTSize/2, the last bin's neighbour
  int16_t YieldInFFT = 0;              // let other threads run between transform stages

  // The values the steps compute with from now on. The caller restarts the
  // analysis or rebuilds the window table where the change needs it.
  void Configure(const TPipelineConfig& config) { Config = config; }
  const TPipelineConfig& Configuration() const { return Config; }

  // The block length when FFTSize is one of FFTSizes, else 0: no step
  // may index past the fixed buffers, whatever a settings file said.
  int BlockLength() const;

  // False, with no table, when n is not a size or memory ran out.
  bool BuildTwiddles(int n);
  void BuildWindowTable();
  // Copies one block of BytesPerSample samples into `dest` and the transform buffer.
  void LoadBlock(const uint8_t* src, int16_t* dest);
  void ApplyWindowToBlock();
  void ComputeFFT();
  void AverageSpectrum();
  // The frequency steps for the block loaded last (read at `position`):
  // window (unless Uniform), transform, average and peak. Returns the frame
  // they computed, valid until the next block.
  TSpectrumFrame AnalyseLoadedBlock(uint32_t position = 0);
  void ResetAverages();
  void ClearSampleBlock();

  // After AvgSpectrum and the peak took a block whose transform had `nyquist`
  // in bin FFTSize/2: folds that bin into its average and refines the peak.
  void RefinePeak(TComplex32 nyquist);
  // The refined peak in hertz: PeakBinRefined x SamplingRate / FFTSize (0 without a size).
  double RefinedPeakHz() const;

  // The frame of the block analysed last, read at `position`.
  TSpectrumFrame Frame(uint32_t position = 0) const;

 private:
  TPipelineConfig Config;
  const TMemoryBudget& Memory;
};
