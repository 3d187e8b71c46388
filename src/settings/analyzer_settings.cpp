/*
 * Works out the values that follow from the persisted settings: block advance, marker bins and
 * linear gain. The sample width and the plot range it permits have rules of their own, which
 * DeriveValues does not run.
 */
#include "settings/analyzer_settings.h"

#include <cmath>
#include <iterator>

void TAnalyzerSettings::DeriveValues() {
  CalcMarkerBins();
  CalcHop();
  CalcGainFactor();
}

int16_t* TAnalyzerSettings::ShownFlag(int viewKind) {
  // In the order of the view kinds.
  int16_t TAnalyzerSettings::*const flags[] = {&TAnalyzerSettings::ShowTimeSeries, &TAnalyzerSettings::ShowSpectrum,
                                               &TAnalyzerSettings::ShowSpectrogram, &TAnalyzerSettings::ShowSurface,
                                               &TAnalyzerSettings::ShowOverview};
  // View kinds count from 1 and the array from 0, hence the shift below.
  if (viewKind < 1 || viewKind > static_cast<int>(std::size(flags))) return nullptr;
  return &(this->*flags[viewKind - 1]);
}

void TAnalyzerSettings::CalcHop() {
  // With 512 points and 75 % overlap the hop is 25 * 512 / 100 = 128. A result that truncates to 0
  // becomes 1, so the analysis still advances.
  int hop = static_cast<int>((100 - OverlapPercent) * FFTSize / 100.0);
  HopSamples = static_cast<int16_t>(hop <= 0 ? 1 : hop);
}

void TAnalyzerSettings::CalcMarkerBins() {
  float resolution = static_cast<float>(SamplingRate) / static_cast<float>(FFTSize);
  // Adding 0.5 rounds to the nearest bin: at 11025 Hz and 512 points a bin is about 21.53 Hz, so
  // 1000 Hz gives 46.44 and bin 46.
  for (int k = 0; k < 3; ++k)
    MarkerBin[k] = static_cast<int16_t>(static_cast<int32_t>(MarkerFreq[k] / resolution + 0.5));
}

void TAnalyzerSettings::CalcGainFactor() { GainFactor = static_cast<float>(std::pow(10.0, GainDB / 20.0)); }

void TAnalyzerSettings::SetSampleWidth(int bits) {
  if (bits != 8 && bits != 16) return;
  const bool wide = bits == 16;
  BitsPerSample = wide ? 16 : 8;
  BytesPerSample = wide ? 2 : 1;
  FullScale = wide ? 65535 : 255;
}

void TAnalyzerSettings::FitPlotRange(int bits) {
  if (bits == 8 && PlotRangeDB > 48) PlotRangeDB = 48;
  if (bits == 16 && PlotRangeDB <= 48) PlotRangeDB = 96;
}
