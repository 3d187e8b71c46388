// SPDX-License-Identifier: GPL-3.0-or-later
#include "views/scale_reference.h"

#include <algorithm>
#include <cmath>

#include "acquisition/read_model.h"

// Works out which magnitude or level reaches the top of a plot and converts magnitudes to plot
// units against it. The overloads all end in the one taking a peak value, which counts only with
// automatic gain; manual gain starts from FFTSize times full scale instead. DecibelUnits and
// LinearUnits rely on the fields set there.
TScaleReference ComputeScaleReference(const TReadModel& a) { return ComputeScaleReference(a, a.LatestFrame()); }

TScaleReference ComputeScaleReference(const TReadModel& a, const TSpectrumFrame& frame) {
  return ComputeScaleReference(a, frame.PeakValue);
}

TScaleReference ComputeScaleReference(const TReadModel& a, uint32_t peakValue) {
  TScaleReference ref;
  const int32_t full = static_cast<int32_t>(a.Settings().FFTSize) * a.Settings().FullScale();
  ref.RangeOffset = static_cast<int16_t>(48 * a.Settings().BytesPerSample() - a.Settings().PlotRangeDB);
  ref.RangeDB = a.Settings().PlotRangeDB;
  ref.Logarithmic = a.Settings().ScaleType == ScaleLogarithmic;
  if (a.Settings().AutoScale) {
    ref.Divisor = peakValue;
    ref.TopDB = static_cast<float>(20.0 * std::log10(static_cast<double>(std::max<uint32_t>(peakValue, 1)))) -
                ref.RangeOffset;
  } else {
    const float quotient = static_cast<float>(full) / a.Settings().GainFactor();
    // Casting a float outside the 32-bit range is undefined, so large quotients are pinned;
    // negative ones and NaN become 0, which is raised to 1 below.
    ref.Divisor = quotient >= 4294967295.0f ? 4294967295u : quotient > 0.0f ? static_cast<uint32_t>(quotient) : 0u;
    ref.TopDB = static_cast<float>(20.0 * std::log10(static_cast<double>(std::max<int32_t>(full, 1)))) -
                ref.RangeOffset - a.Settings().GainDB;
  }
  // A gain far beyond the dialog's bound could leave no divisor: the top then means one unit.
  if (ref.Divisor == 0) ref.Divisor = 1;
  return ref;
}

int TScaleReference::DecibelUnits(uint32_t magnitude, int scale) const {
  if (RangeDB <= 0) return 0;  // a range of 0 dB from a hand-edited settings file shows nothing
  // With automatic gain the peak comes to RangeDB, hence `scale` units apart from float rounding;
  // 30 dB less in a 60 dB range gives half of that.
  const double level = 20.0 * std::log10(static_cast<double>(magnitude)) - RangeOffset - TopDB + RangeDB;
  const double units = std::trunc(level * scale / RangeDB);
  const double bound = 4.0 * scale + 4.0;
  return static_cast<int>(std::clamp(units, -bound, bound));
}

int TScaleReference::LinearUnits(uint32_t magnitude, int scale) const {
  const uint64_t units = static_cast<uint64_t>(magnitude) * static_cast<uint64_t>(std::max(scale, 0)) / Divisor;
  return static_cast<int>(std::min<uint64_t>(units, 4ull * std::max(scale, 0) + 4));
}
