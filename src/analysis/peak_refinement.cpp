// SPDX-License-Identifier: GPL-3.0-or-later
#include "analysis/peak_refinement.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "analysis/smoothing_window.h"

namespace {

// Neighbour-to-peak ratios of a tone at offsets 0 .. 1/2 bin towards the
// neighbour, for one window: the ratio rises steadily from its value on the
// bin centre to 1 half-way between the bins.
constexpr int RatioSteps = 256;
using TRatioTable = std::array<double, RatioSteps + 1>;

TRatioTable RatioTableFor(int16_t window) {
  TRatioTable table{};
  for (int i = 0; i <= RatioSteps; ++i) {
    const double offset = 0.5 * i / RatioSteps;
    table[i] = std::abs(WindowKernel(window, 1.0 - offset)) / std::abs(WindowKernel(window, offset));
  }
  return table;
}

const TRatioTable& RatioTable(int16_t window) {
  static const TRatioTable uniform = RatioTableFor(WindowUniform);
  static const TRatioTable hanning = RatioTableFor(WindowHanning);
  static const TRatioTable hamming = RatioTableFor(WindowHamming);
  static const TRatioTable blackman = RatioTableFor(WindowBlackman);
  switch (window) {
    case WindowHanning: return hanning;
    case WindowHamming: return hamming;
    case WindowBlackman: return blackman;
    default: return uniform;  // nothing is multiplied in
  }
}

// The offset (0 .. 1/2 bin) at which the window gives `ratio`.
double OffsetOfRatio(const TRatioTable& table, double ratio) {
  if (ratio <= table.front()) return 0.0;
  if (ratio >= table.back()) return 0.5;
  const auto above = std::upper_bound(table.begin(), table.end(), ratio);
  const int i = static_cast<int>(above - table.begin()) - 1;
  const double t = (ratio - table[i]) / (table[i + 1] - table[i]);
  return 0.5 * (i + t) / RatioSteps;
}

}  // namespace

double RefinedPeakBin(const uint32_t* avg, int bins, uint32_t nyquist, int peakBin, int16_t window) {
  if (peakBin <= 0 || peakBin >= bins) return 0.0;
  const double peak = avg[peakBin];
  const double below = avg[peakBin - 1];
  const double above = peakBin + 1 < bins ? avg[peakBin + 1] : nyquist;
  if (peak <= 0.0) return peakBin;
  const int side = above > below ? 1 : -1;
  const double offset = OffsetOfRatio(RatioTable(window), std::max(above, below) / peak);
  return peakBin + side * offset;
}
