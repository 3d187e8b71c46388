// SPDX-License-Identifier: GPL-3.0-or-later
#include "views/level_scale.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "settings/analyzer_settings.h"
#include "views/scale_reference.h"

namespace {

// Tick steps in dB, the smallest first.
constexpr int DecibelSteps[] = {3, 6, 12, 24, 48};

}  // namespace

double FullScaleSineMagnitude(const TAnalyzerSettings& s) {
  return static_cast<double>(s.FFTSize) * s.FullScale() / 4.0;
}

double MagnitudeDBFS(uint32_t magnitude, const TAnalyzerSettings& s) {
  const double reference = FullScaleSineMagnitude(s);
  if (magnitude == 0 || !(reference > 0)) return -std::numeric_limits<double>::infinity();
  return 20.0 * std::log10(magnitude / reference);
}

double TopDBFS(const TScaleReference& ref, const TAnalyzerSettings& s) {
  const double reference = FullScaleSineMagnitude(s);
  if (!(reference > 0)) return 0.0;
  if (ref.Logarithmic) return ref.TopDB + ref.RangeOffset - 20.0 * std::log10(reference);
  return 20.0 * std::log10(ref.Divisor / reference);
}

double DBFSAtHeight(const TScaleReference& ref, const TAnalyzerSettings& s, double height) {
  const double top = TopDBFS(ref, s);
  if (ref.Logarithmic) return top - ref.RangeDB * (1.0 - height);
  // A linear plot reaches no level at its bottom: there it reads 48 dB per byte below the top.
  const double floor = top - 48.0 * s.BytesPerSample();
  return height > 0 ? std::max(floor, top + 20.0 * std::log10(height)) : floor;
}

std::vector<TLevelTick> LevelTicks(const TScaleReference& ref, const TAnalyzerSettings& s, int plotHeight, int minSpacing) {
  std::vector<TLevelTick> ticks;
  if (plotHeight <= 0) return ticks;
  const double top = TopDBFS(ref, s);
  auto heightOf = [&](double db) {
    if (ref.Logarithmic) return ref.RangeDB > 0 ? 1.0 - (top - db) / ref.RangeDB : -1.0;
    return std::pow(10.0, (db - top) / 20.0);
  };
  int step = DecibelSteps[0];
  if (ref.Logarithmic) {
    for (int candidate : DecibelSteps) {
      step = candidate;
      if (ref.RangeDB > 0 && candidate * static_cast<double>(plotHeight) / ref.RangeDB >= minSpacing) break;
    }
  } else {
    step = 6;
  }
  const int first = static_cast<int>(std::floor(top / step)) * step;
  double lastPixels = std::numeric_limits<double>::infinity();
  for (int db = first; ticks.size() < 64; db -= step) {
    const double h = heightOf(db);
    if (h < -1e-9) break;
    const double pixels = h * plotHeight;
    if (lastPixels - pixels < minSpacing) {
      if (!ref.Logarithmic) break;  // the linear scale only crowds further down
      continue;
    }
    ticks.push_back({db, h});
    lastPixels = pixels;
  }
  return ticks;
}
