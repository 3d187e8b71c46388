// SPDX-License-Identifier: GPL-3.0-or-later
#include "views/level_scale.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>

#include "acquisition/read_model.h"
#include "settings/analyzer_settings.h"
#include "views/scale_reference.h"

namespace {

// Tick steps in dB, the smallest first.
constexpr int DecibelSteps[] = {3, 6, 12, 24, 48};

}  // namespace

// FFTSize becomes a double before the product, so the multiplication is done in floating point.
// With FFTSize 1024 and a FullScale() of 256 the reference is 65536.
double FullScaleSineMagnitude(const TAnalyzerSettings& s) {
  return static_cast<double>(s.FFTSize) * s.FullScale() / 4.0;
}

double MagnitudeDBFS(uint32_t magnitude, const TAnalyzerSettings& s) {
  const double reference = FullScaleSineMagnitude(s);
  // The negated comparison also catches a reference that is NaN. Callers that need a finite number
  // must handle the -infinity themselves, as ShownLevelDB does.
  if (magnitude == 0 || !(reference > 0)) return -std::numeric_limits<double>::infinity();
  return 20.0 * std::log10(magnitude / reference);
}

double TopDBFS(const TScaleReference& ref, const TAnalyzerSettings& s) {
  const double reference = FullScaleSineMagnitude(s);
  if (!(reference > 0)) return 0.0;
  // TopDB + RangeOffset is the top in dB of raw magnitude. If that is 90 dB and the reference is
  // 65536 (96.33 dB), the top reads -6.33 dBFS.
  if (ref.Logarithmic) return ref.TopDB + ref.RangeOffset - 20.0 * std::log10(reference);
  return 20.0 * std::log10(ref.Divisor / reference);
}

double DBFSAtHeight(const TScaleReference& ref, const TAnalyzerSettings& s, double height) {
  const double top = TopDBFS(ref, s);
  if (ref.Logarithmic) return top - ref.RangeDB * (1.0 - height);
  // A linear plot reaches no level at its bottom: there it reads 48 dB per byte below the top.
  const double floor = top - 48.0 * s.BytesPerSample();
  // The test on height keeps 0 out of the logarithm, and std::max stops tiny heights from reading
  // below the floor.
  return height > 0 ? std::max(floor, top + 20.0 * std::log10(height)) : floor;
}

std::vector<TLevelTick> LevelTicks(const TScaleReference& ref, const TAnalyzerSettings& s, int plotHeight, int minSpacing) {
  std::vector<TLevelTick> ticks;
  if (plotHeight <= 0 || (ref.Logarithmic && !(ref.RangeDB > 0))) return ticks;
  const double top = TopDBFS(ref, s);
  const double bottom = DBFSAtHeight(ref, s, 0.0);
  // The inverse of DBFSAtHeight; a change to either formula must be made in both, or ticks and
  // readings part.
  auto heightOf = [&](double db) {
    if (ref.Logarithmic) return 1.0 - (top - db) / ref.RangeDB;
    return std::pow(10.0, (db - top) / 20.0);
  };
  const double roundSpacing = 2.0 * minSpacing;
  int step = 6;
  if (ref.Logarithmic) {
    // Takes the first step wide enough, or 48 dB when none is. With 300 pixels, a range of 96 dB
    // and minSpacing 20, 12 dB gives 37.5 pixels, short of 40, so the step is 24 dB.
    for (int candidate : DecibelSteps) {
      step = candidate;
      if (candidate * static_cast<double>(plotHeight) / ref.RangeDB >= roundSpacing - 1e-6) break;
    }
  }
  ticks.push_back({top, 1.0});
  double lastPixels = plotHeight;
  // Floor, not truncation, keeps the first round level at or below a negative top: -6.33 with step
  // 6 starts at -12.
  const int first = static_cast<int>(std::floor(top / step)) * step;
  for (int db = first; db > bottom && ticks.size() < 64; db -= step) {
    const double pixels = heightOf(db) * plotHeight;
    // The first round level may lie too near the top's label: the next may not.
    if (ticks.size() == 1 && plotHeight - pixels < minSpacing) continue;
    if (ticks.size() > 1 && lastPixels - pixels < roundSpacing - 1e-6) break;  // only the linear scale crowds
    ticks.push_back({static_cast<double>(db), heightOf(db)});
    lastPixels = pixels;
  }
  // The bottom's label takes the place of a round level too near it.
  const double bottomHeight = ref.Logarithmic ? 0.0 : heightOf(bottom);
  if (ticks.size() > 1 && (ticks.back().Height - bottomHeight) * plotHeight < minSpacing) ticks.pop_back();
  // On a plot lower than minSpacing the top's label stands alone.
  if ((ticks.back().Height - bottomHeight) * plotHeight >= minSpacing) ticks.push_back({bottom, bottomHeight});
  return ticks;
}

std::string LevelTickText(const TLevelTick& tick) {
  char text[16];
  std::snprintf(text, sizeof text, "%.0f", tick.DBFS);
  return text;
}

float ShownLevelDB(uint32_t v, const TReadModel& model, uint32_t peakValue, bool dbfs) {
  const TScaleReference ref = ComputeScaleReference(model, peakValue);
  // A magnitude of 0 takes the axis's bottom, since MagnitudeDBFS would give -infinity.
  if (dbfs) return static_cast<float>(v == 0 ? DBFSAtHeight(ref, model.Settings(), 0.0) : MagnitudeDBFS(v, model.Settings()));
  if (ref.Logarithmic) {
    if (v == 0) return static_cast<float>(-model.Settings().PlotRangeDB);
    return static_cast<float>(20.0 * std::log10(static_cast<double>(v)) - ref.RangeOffset - ref.TopDB);
  }
  if (v == 0) return static_cast<float>(-48 * model.Settings().BytesPerSample());
  return static_cast<float>(20.0 * std::log10(static_cast<double>(v) / ref.Divisor));
}
