// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The amplitude reference shared by the spectrum, spectrogram and surface
// views: what reaches the top of the plot (or the top colour) on the linear
// and the decibel scale, for automatic and manual gain.

#include <cstdint>

class TReadModel;
struct TSpectrumFrame;

struct TScaleReference {
  uint32_t Divisor = 1;   // linear: the magnitude that fills the plot (never 0)
  float TopDB = 0.0f;     // logarithmic: the level at the top, offset by -RangeOffset
  int RangeOffset = 0;    // 48 dB per byte of sample width minus PlotRangeDB
  int RangeDB = 0;        // PlotRangeDB
  bool Logarithmic = false;

  // Fraction of `scale` units for a magnitude on the decibel scale:
  // trunc((20 log10 v - RangeOffset - TopDB + RangeDB) * scale / RangeDB).
  // The caller handles v = 0 and TopDB <= 0. Limited to +-(4 * scale + 4).
  int DecibelUnits(uint32_t magnitude, int scale) const;
  // (v * scale) / Divisor in 64 bits, limited to 4 * scale + 4.
  int LinearUnits(uint32_t magnitude, int scale) const;
};

// The automatic gain scales to `peakValue`: the peak of the frame shown,
// or of the block a kept spectrum came from.
TScaleReference ComputeScaleReference(const TReadModel& model, uint32_t peakValue);
TScaleReference ComputeScaleReference(const TReadModel& model, const TSpectrumFrame& frame);
// At the analyzer's latest peak: for the overview, whose columns each keep
// their own and which is handed no frames.
TScaleReference ComputeScaleReference(const TReadModel& model);
