#pragma once
// Folding one transformed block into the running average per bin and finding the peak.

#include <cstdint>

#include "analysis/fft.h"

struct TAverageState {
  int16_t AvgCount = 0;
  uint32_t PeakValue = 1;
  int32_t PeakBin = 0;
};

// Reads fft[0 .. n/2), updates avg[0 .. n/2) and the state. bytesPerSample
// selects the 8-bit integer path (1) or the 16-bit floating path (2).
void AverageSpectrum(const TComplex32* fft, uint32_t* avg, int n, int averageBlocks, int bytesPerSample,
                     TAverageState& state);
