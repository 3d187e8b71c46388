// SPDX-License-Identifier: GPL-3.0-or-later
#include "pipeline/analysis_pipeline.h"

#include <algorithm>
#include <thread>

#include "analysis/analysis_frame.h"
#include "analysis/peak_refinement.h"
#include "analysis/smoothing_window.h"
#include "analysis/spectrum_average.h"

namespace {

// Turns a block of samples into a spectrum frame with averaged bins and a refined peak. The
// twiddle and window tables must be built for the current Config first. LoadBlock then fills
// FFTBuffer, and AnalyseLoadedBlock windows it, transforms it in place and averages the result. A
// size without FFT stages gives a block length of 0, which makes these steps do nothing.
void YieldToOthers() { std::this_thread::yield(); }

}  // namespace

int TAnalysisPipeline::BlockLength() const {
  return FFTStageCount(Config.FFTSize) != 0 ? Config.FFTSize : 0;
}

bool TAnalysisPipeline::BuildTwiddles(int n) {
  // The old table and plan go first, so a failed build leaves none and ComputeFFT skips its work.
  Twiddles.clear();
  Twiddles.shrink_to_fit();
  FFTPlan = TFFTPlan{};
  if (FFTStageCount(n) == 0) return false;
  const size_t bytes = static_cast<size_t>(n) * sizeof(TComplex32);
  if (!Memory.Fits(bytes) || !BuildTwiddleTable(Twiddles, n) || !BuildFFTPlan(FFTPlan, Twiddles, n)) {
    Twiddles.clear();
    FFTPlan = TFFTPlan{};
    return false;
  }
  return true;
}

void TAnalysisPipeline::ComputeFFT() {
  // No transform without a table for this very size.
  if (Twiddles.empty() || !FFTPlan.Valid() || FFTPlan.N != Config.FFTSize) return;
  ::ComputeFFT(FFTBuffer.data(), FFTPlan, YieldInFFT ? YieldToOthers : nullptr);
}

void TAnalysisPipeline::BuildWindowTable() {
  const int n = BlockLength();
  if (!WindowIsApplied(Config.SmoothingWindow) || n == 0) return;
  ::BuildWindowTable(WindowTable.data(), Config.SmoothingWindow, n);
}

void TAnalysisPipeline::ApplyWindowToBlock() {
  // Tests the same conditions as BuildWindowTable, so a window that got no table is not applied.
  const int n = BlockLength();
  if (WindowIsApplied(Config.SmoothingWindow) && n != 0) ApplyWindow(FFTBuffer.data(), WindowTable.data(), n);
}

void TAnalysisPipeline::LoadBlock(const uint8_t* src, int16_t* dest) {
  const int n = BlockLength();
  const int b = Config.BytesPerSample;
  if (n == 0 || (b != 1 && b != 2) || !src) return;
  CopyBlock(src, n, b, dest, FFTBuffer.data());
}

void TAnalysisPipeline::AverageSpectrum() {
  const int n = BlockLength();
  if (n == 0) return;
  TAverageState state{AvgCount, PeakValue, PeakBin};
  ::AverageSpectrum(FFTBuffer.data(), AvgSpectrum.data(), n, Config.AverageBlocks, Config.BytesPerSample, state);
  // These go back before RefinePeak runs, because it reads the new AvgCount and PeakBin.
  AvgCount = state.AvgCount;
  PeakValue = state.PeakValue;
  PeakBin = state.PeakBin;
  RefinePeak(FFTBuffer[n / 2]);
}

void TAnalysisPipeline::RefinePeak(TComplex32 nyquist) {
  const int n = BlockLength();
  if (n == 0) return;
  // AvgSpectrum is used for n / 2 bins, so the Nyquist bin needs its own average: with 1024
  // points, bins 0 to 511 are in the array and bin 512 is kept here.
  NyquistAverage = AverageBin(NyquistAverage, nyquist, AvgCount, Config.BytesPerSample);
  PeakBinRefined = RefinedPeakBin(AvgSpectrum.data(), n / 2, NyquistAverage, PeakBin, Config.SmoothingWindow);
}

double TAnalysisPipeline::RefinedPeakHz() const {
  // Bin 10.5 at 11025 Hz and 1024 points gives about 113.05 Hz.
  return Config.FFTSize > 0 ? PeakBinRefined * Config.SamplingRate / Config.FFTSize : 0.0;
}

TSpectrumFrame TAnalysisPipeline::AnalyseLoadedBlock(uint32_t position) {
  if (Config.SmoothingWindow != 0) ApplyWindowToBlock();
  ComputeFFT();
  AverageSpectrum();
  return Frame(position);
}

void TAnalysisPipeline::ResetAverages() {
  // PeakValue and PeakBin keep their last values until the next block is averaged.
  AvgCount = 0;
  NyquistAverage = 0;
  std::fill_n(AvgSpectrum.begin(), BlockLength() / 2, 0u);
}

void TAnalysisPipeline::ClearSampleBlock() { std::fill_n(SampleBlock.begin(), BlockLength(), int16_t{0}); }

TSpectrumFrame TAnalysisPipeline::Frame(uint32_t position) const {
  const int n = BlockLength();
  return {AvgSpectrum.data(), n / 2, PeakValue, PeakBin, PeakBinRefined, RefinedPeakHz(), AvgCount,
          SampleBlock.data(), n, position};
}
