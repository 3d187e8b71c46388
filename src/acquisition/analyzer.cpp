#include "acquisition/analyzer.h"

#include <cmath>
#include <new>

TAnalyzer::TAnalyzer(TAnalyzerShell& shell, TSoundSystem& sound) : Shell(shell), Sound(sound) {}

// Devices close before the buffers they write into go away.
TAnalyzer::~TAnalyzer() {
  CloseCapture();
  ClosePlayback();
}

void TAnalyzer::Construct(const std::string& commandLineFile) {
  // Kept whole: a path cut short would open (or later overwrite) another file.
  FileName = commandLineFile;
  LoadSettings();
  CalcMarkerBins();
  CalcHop();
  SavedSamplingRate = SamplingRate;
  SavedBytesPerSample = 1;
  Position = DataLength = BufferSize = CaptureBase = 0;
  DocLoaded = DocUntitled = DocModified = 0;
  RunState = StateStopped;
  StandardRatesOnly = IsSB16 = 0;
  WaveInActive = WaveOutActive = 0;
  TriggerArmed = 0;
  ApplySampleSize(SampleSize);
  YieldInFFT = 0;
  Twiddles.clear();
  StartTime = StopTime = 0;
  PeakBin = 0;
  SavedTitle.clear();
}

void TAnalyzer::CalcHop() {
  int hop = static_cast<int>((100 - OverlapPercent) * FFTSize / 100.0);
  HopSamples = static_cast<int16_t>(hop <= 0 ? 1 : hop);
}

void TAnalyzer::CalcMarkerBins() {
  float resolution = static_cast<float>(SamplingRate) / FFTSize;
  for (int k = 0; k < 3; ++k)
    MarkerBin[k] = static_cast<int16_t>(static_cast<int32_t>(MarkerFreq[k] / resolution + 0.5));
}

void TAnalyzer::CalcGainFactor() { GainFactor = static_cast<float>(std::pow(10.0, GainDB / 20.0)); }

void TAnalyzer::ApplySampleSize(int bits) {
  if (bits == 8) {
    BitsPerSample = 8;
    BytesPerSample = 1;
    FullScale = 255;
    if (PlotRangeDB > 48) PlotRangeDB = 48;
  } else if (bits == 16) {
    BitsPerSample = 16;
    BytesPerSample = 2;
    FullScale = 65535;
    if (PlotRangeDB <= 48) PlotRangeDB = 96;
  }
}

bool TAnalyzer::AllocateBytes(std::vector<uint8_t>& buffer, size_t bytes) {
  if (bytes > AllocationLimit) return false;
  try {
    buffer.resize(bytes);
    // A block that shrinks a lot gives its memory back.
    if (buffer.capacity() > 2 * bytes + 4096) buffer.shrink_to_fit();
  } catch (const std::bad_alloc&) {
    return false;
  } catch (const std::length_error&) {
    return false;
  }
  return true;
}
