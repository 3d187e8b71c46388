// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Folding one transformed block into the running average per bin and finding the peak.

#include <cstdint>

#include "analysis/fft.h"

struct TAverageState {
  int16_t AvgCount = 0;
  uint32_t PeakValue = 1;
  int32_t PeakBin = 0;
};

// Reads fft[0 .. n/2), updates avg[0 .. n/2) and the state. The magnitude of
// a bin is |re| + |im| (mod 2^32). bytesPerSample selects the 8-bit integer
// path (1) or the 16-bit floating path (2); any other value leaves avg as it
// is. The intermediates are 64 bits wide, so the results are those of the
// 32-bit formulas wherever those do not overflow, and sane where they would.
// PeakValue is the largest average of bins 5 .. n/2-1 (lowest bin on ties),
// never 0; PeakBin is 0 when every candidate is 0.
void AverageSpectrum(const TComplex32* fft, uint32_t* avg, int n, int averageBlocks, int bytesPerSample,
                     TAverageState& state);

// The two paths AverageSpectrum chooses from; the vector one needs VectorPathAvailable().
void AverageSpectrumScalar(const TComplex32* fft, uint32_t* avg, int n, int averageBlocks, int bytesPerSample,
                           TAverageState& state);
void AverageSpectrumVector(const TComplex32* fft, uint32_t* avg, int n, int averageBlocks, int bytesPerSample,
                           TAverageState& state);

// The same from the magnitudes |re| + |im| (mod 2^32) of bins [0, n/2), as
// SpectrumMagnitudes gives them: a thread that transforms blocks can hand the
// averaging half the data, and the results are AverageSpectrum's bit for bit.
void AverageMagnitudes(const uint32_t* magnitudes, uint32_t* avg, int n, int averageBlocks, int bytesPerSample,
                       TAverageState& state);
void AverageMagnitudesScalar(const uint32_t* magnitudes, uint32_t* avg, int n, int averageBlocks, int bytesPerSample,
                             TAverageState& state);
void AverageMagnitudesVector(const uint32_t* magnitudes, uint32_t* avg, int n, int averageBlocks, int bytesPerSample,
                             TAverageState& state);
// AverageMagnitudes, and the new averages also taken into `column`, the
// bin-wise maximum of a run of blocks: copied there when `firstOfColumn`,
// else each bin the larger of the two. In the same pass over the bins.
void AverageMagnitudesIntoColumn(const uint32_t* magnitudes, uint32_t* avg, uint32_t* column, bool firstOfColumn, int n,
                                 int averageBlocks, int bytesPerSample, TAverageState& state);
void AverageMagnitudesIntoColumnScalar(const uint32_t* magnitudes, uint32_t* avg, uint32_t* column, bool firstOfColumn,
                                       int n, int averageBlocks, int bytesPerSample, TAverageState& state);
void AverageMagnitudesIntoColumnVector(const uint32_t* magnitudes, uint32_t* avg, uint32_t* column, bool firstOfColumn,
                                       int n, int averageBlocks, int bytesPerSample, TAverageState& state);
// magnitudes[i] = |fft[i].re| + |fft[i].im| (mod 2^32) for i in [0, bins).
void SpectrumMagnitudes(const TComplex32* fft, uint32_t* magnitudes, int bins);
void SpectrumMagnitudesScalar(const TComplex32* fft, uint32_t* magnitudes, int bins);
void SpectrumMagnitudesVector(const TComplex32* fft, uint32_t* magnitudes, int bins);

// One bin folded into its average as AverageSpectrum folds each of its bins,
// with the weight CountBlock gave the block.
uint32_t AverageBin(uint32_t average, TComplex32 bin, int weight, int bytesPerSample);

// The first step of AverageSpectrum: count one more block, at most
// averageBlocks (and at least 1, so that no setting can make it divide by 0).
// Returns the weight n of the new block.
int CountBlock(TAverageState& state, int averageBlocks);
