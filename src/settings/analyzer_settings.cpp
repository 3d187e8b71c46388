// SPDX-License-Identifier: GPL-3.0-or-later
#include "settings/analyzer_settings.h"

#include <cmath>
#include <iterator>

// Computes what follows from the settings and keeps width and plot range within their rules. View
// kinds count from 1, so kind 2 picks the second flag, ShowSpectrum; the pointer leads into this
// object.
int16_t* TAnalyzerSettings::ShownFlag(int viewKind) {
  // In the order of the view kinds.
  int16_t TAnalyzerSettings::*const flags[] = {&TAnalyzerSettings::ShowTimeSeries, &TAnalyzerSettings::ShowSpectrum,
                                               &TAnalyzerSettings::ShowSpectrogram, &TAnalyzerSettings::ShowSurface,
                                               &TAnalyzerSettings::ShowOverview};
  if (viewKind < 1 || viewKind > static_cast<int>(std::size(flags))) return nullptr;
  return &(this->*flags[viewKind - 1]);
}

int16_t TAnalyzerSettings::HopSamples() const {
  // 75 % overlap of 512 points gives 128; 99 % of 64 gives 0.64, cut to 0 and raised to 1 below,
  // so that a block advance still moves forward.
  const int hop = static_cast<int>((100 - OverlapPercent) * FFTSize / 100.0);
  return static_cast<int16_t>(hop <= 0 ? 1 : hop);
}

int16_t TAnalyzerSettings::MarkerBin(int k) const {
  // The resolution is a float, as the bins have been computed from it.
  const float resolution = static_cast<float>(SamplingRate) / static_cast<float>(FFTSize);
  // 1000 Hz at 11025 Hz and 512 points: 46.44 plus 0.5, truncated, is bin 46.
  return static_cast<int16_t>(static_cast<int32_t>(MarkerFreq[k] / resolution + 0.5));
}

float TAnalyzerSettings::GainFactor() const { return static_cast<float>(std::pow(10.0, GainDB / 20.0)); }

void TAnalyzerSettings::SetSampleWidth(int bits) {
  if (bits == 8 || bits == 16) SampleBits = static_cast<int16_t>(bits);
}

void TAnalyzerSettings::FitPlotRange(int bits) {
  if (bits == 8 && PlotRangeDB > 48) PlotRangeDB = 48;
  if (bits == 16 && PlotRangeDB <= 48) PlotRangeDB = 96;
}
