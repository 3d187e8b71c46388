// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The frequency of the spectral peak between bins. The peak bin and its
// larger neighbour keep the ratio the smoothing window's spectrum has at the
// tone's distance from them; inverting that ratio for the window in force
// places the tone within the bin. A tone's neighbouring bins differ in phase
// by about half a turn, so the |re| + |im| magnitudes keep the ratio of the
// true ones, and so do their averages.

#include <cstdint>

// The peak as a fractional bin: peakBin plus an offset within +-0.5 towards
// its larger neighbour. avg[0 .. bins) are the averaged magnitudes and
// `nyquist` the average of bin `bins`, the neighbour of the last. A peak bin
// of 0 (no peak) gives 0.
double RefinedPeakBin(const uint32_t* avg, int bins, uint32_t nyquist, int peakBin, int16_t window);
