// The analysis steps of a run: twiddles, transform, window, block fetch,
// trigger and averaging, on the analyzer's own buffers.

#include <algorithm>
#include <thread>

#include "acquisition/analyzer.h"
#include "analysis/analysis_frame.h"
#include "analysis/smoothing_window.h"
#include "resources/string_table.h"

namespace {

// The block length when FFTSize is one of the five sizes, else 0: no step
// may index past the fixed buffers, whatever a settings file said.
int BlockLength(int16_t fftSize) { return FFTStageCount(fftSize) != 0 ? fftSize : 0; }

void YieldToOthers() { std::this_thread::yield(); }

}  // namespace

bool TAnalyzer::BuildTwiddles(int n) {
  Twiddles.clear();
  Twiddles.shrink_to_fit();
  FFTPlan = TFFTPlan{};
  if (FFTStageCount(n) == 0) return false;
  const size_t bytes = static_cast<size_t>(n) * sizeof(TComplex32);
  if (bytes > AllocationLimit || !BuildTwiddleTable(Twiddles, n) || !BuildFFTPlan(FFTPlan, Twiddles, n)) {
    Twiddles.clear();
    FFTPlan = TFFTPlan{};
    Shell.MessageBox(LoadResString(StrInsufficientMemory), "Warning", MB_OK);
    return false;
  }
  return true;
}

void TAnalyzer::ComputeFFT() {
  // No transform without a table for this very size.
  if (Twiddles.empty() || !FFTPlan.Valid() || FFTPlan.N != FFTSize) return;
  ::ComputeFFT(FFTBuffer.data(), FFTPlan, YieldInFFT ? YieldToOthers : nullptr);
}

void TAnalyzer::BuildWindowTable() {
  const int n = BlockLength(FFTSize);
  if (!WindowIsApplied(SmoothingWindow) || n == 0) return;
  Shell.BeginBusy();
  ::BuildWindowTable(WindowTable.data(), SmoothingWindow, n);
  Shell.EndBusy();
}

void TAnalyzer::ApplyWindowToBlock() {
  const int n = BlockLength(FFTSize);
  if (WindowIsApplied(SmoothingWindow) && n != 0) ApplyWindow(FFTBuffer.data(), WindowTable.data(), n);
}

void TAnalyzer::FetchBlock(int16_t* dest) {
  const int n = BlockLength(FFTSize);
  const int b = BytesPerSample;
  if (n == 0 || (b != 1 && b != 2)) return;
  const uint32_t blockBytes = static_cast<uint32_t>(n * b);
  const uint8_t* src = nullptr;
  switch (OpMode) {
    case ModeRealTime: {
      const size_t lead = static_cast<size_t>(CaptureLeadSamples) * b;
      if (CaptureBuffer.size() >= lead + blockBytes) src = CaptureBuffer.data() + lead;
      break;
    }
    case ModePostProcess: {
      const uint64_t valid = std::min<uint64_t>(DataLength, Data.size());
      if (static_cast<uint64_t>(Position) + blockBytes <= valid) src = Data.data() + Position;
      break;
    }
    case ModeRecorder: {
      // The most recent block, ending at the position; below one block the
      // start wraps and the unsigned comparison rejects it.
      const uint32_t start = Position - blockBytes;
      const uint64_t valid = std::min<uint64_t>(DataLength, Data.size());
      if (DataLength > start && static_cast<uint64_t>(start) + blockBytes <= valid) src = Data.data() + start;
      break;
    }
    default:
      break;
  }
  if (src) CopyBlock(src, n, b, dest, FFTBuffer.data());
}

int TAnalyzer::TriggerTest() {
  FetchBlock(TriggerBlock.data());
  const int n = BlockLength(FFTSize);
  if (!BlockMeetsTrigger(TriggerBlock.data(), n, BitsPerSample, TriggerThreshold)) return 0;
  if (TriggerAutoReset == 0) TriggerArmed = 0;
  return 1;
}

void TAnalyzer::AverageSpectrum() {
  const int n = BlockLength(FFTSize);
  if (n == 0) return;
  TAverageState state{AvgCount, PeakValue, PeakBin};
  ::AverageSpectrum(FFTBuffer.data(), AvgSpectrum.data(), n, AverageBlocks, BytesPerSample, state);
  AvgCount = state.AvgCount;
  PeakValue = state.PeakValue;
  PeakBin = state.PeakBin;
}

void TAnalyzer::ResetAverages() {
  AvgCount = 0;
  std::fill_n(AvgSpectrum.begin(), BlockLength(FFTSize) / 2, 0u);
}

void TAnalyzer::ClearSampleBlock() { std::fill_n(SampleBlock.begin(), BlockLength(FFTSize), int16_t{0}); }
