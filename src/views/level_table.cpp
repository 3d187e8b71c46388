// SPDX-License-Identifier: GPL-3.0-or-later
#include "views/level_table.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

constexpr uint64_t Beyond = uint64_t{std::numeric_limits<uint32_t>::max()} + 1;  // no magnitude reaches it

bool SameReference(const TScaleReference& a, const TScaleReference& b) {
  return a.Divisor == b.Divisor && a.TopDB == b.TopDB && a.RangeOffset == b.RangeOffset && a.RangeDB == b.RangeDB &&
         a.Logarithmic == b.Logarithmic;
}

}  // namespace

int TLevelTable::Units(uint32_t magnitude) const {
  return Ref.Logarithmic ? Ref.DecibelUnits(magnitude, Scale) : Ref.LinearUnits(magnitude, Scale);
}

uint64_t TLevelTable::FirstReaching(int step) const {
  if (!Ref.Logarithmic) {
    // v * scale / divisor >= step exactly when v >= ceil(step * divisor / scale).
    if (Scale <= 0) return Beyond;
    const uint64_t v = (static_cast<uint64_t>(step) * Ref.Divisor + static_cast<uint64_t>(Scale) - 1) / static_cast<uint64_t>(Scale);
    return std::min(v, Beyond);
  }
  // A first guess from the inverse of the decibel formula, then the exact
  // boundary by stepping with the formula itself (it rises with the magnitude).
  const double db = static_cast<double>(step) * Ref.RangeDB / Scale - Ref.RangeDB + Ref.RangeOffset + Ref.TopDB;
  const double guess = std::pow(10.0, db / 20.0);
  uint64_t v = guess >= static_cast<double>(Beyond) ? Beyond : guess < 1.0 ? 1 : static_cast<uint64_t>(guess);
  // Bracket: lo does not reach the step (or is 0), hi does (or is Beyond).
  uint64_t lo = v, hi = v;
  for (uint64_t stride = 1; lo > 0 && Units(static_cast<uint32_t>(std::min(lo, Beyond - 1))) >= step; stride *= 2)
    lo = lo > stride ? lo - stride : 0;
  for (uint64_t stride = 1; hi < Beyond && Units(static_cast<uint32_t>(hi)) < step; stride *= 2)
    hi = std::min(hi + stride, Beyond);
  if (lo == 0 && Units(0) >= step) return 0;
  // Units(lo) < step <= Units(hi) (hi = Beyond counts as reaching).
  while (hi - lo > 1) {
    const uint64_t mid = lo + (hi - lo) / 2;
    if (Units(static_cast<uint32_t>(mid)) >= step) hi = mid;
    else lo = mid;
  }
  return hi;
}

void TLevelTable::Prepare(const TScaleReference& ref, int scale, int lowest, int highest) {
  if (scale == Scale && lowest == Lowest && highest == Highest && SameReference(ref, Ref)) return;
  Ref = ref;
  Scale = scale;
  Lowest = lowest;
  Highest = highest;
  Thresholds.clear();
  Flat = Ref.Logarithmic && Ref.TopDB <= 0.0f;
  if (!Flat && highest > lowest) {
    for (int step = lowest + 1; step <= highest; ++step) Thresholds.push_back(FirstReaching(step));
    // The decibel scale takes magnitude 0 to the lowest step whatever the formula says.
    if (Ref.Logarithmic)
      for (uint64_t& t : Thresholds) t = std::max<uint64_t>(t, 1);
  }
  FillBuckets();
}

void TLevelTable::FillBuckets() {
  Floor = Thresholds.empty() ? Beyond : Thresholds.front();
  const auto reached = [this](uint64_t magnitude) {
    return static_cast<int>(std::upper_bound(Thresholds.begin(), Thresholds.end(), magnitude) - Thresholds.begin());
  };
  for (int index = 0; index < BucketCount; ++index) {
    uint64_t first = static_cast<uint64_t>(index), last = first;
    if (index >= 64) {
      const int octave = index / 64 + 5, width = octave - 6;
      first = static_cast<uint64_t>(64 + index % 64) << width;
      last = first + (uint64_t{1} << width) - 1;
    }
    const int below = reached(first), above = reached(last);
    TBucket& bucket = Buckets[static_cast<size_t>(index)];
    bucket.Below = static_cast<int16_t>(Lowest + below);
    bucket.Above = static_cast<int16_t>(Lowest + above);
    // Thresholds[below .. above) lie in (first, last].
    bucket.Threshold = above > below ? static_cast<uint32_t>(Thresholds[static_cast<size_t>(below)]) : 0;
    if (above > below && Thresholds[static_cast<size_t>(above - 1)] != Thresholds[static_cast<size_t>(below)])
      bucket.Above = Crowded;
  }
}
