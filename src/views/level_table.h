#pragma once
// A magnitude's step on a view's scale (colour band, trace height, map step)
// read from thresholds instead of a logarithm per bin: the thresholds are the
// smallest magnitudes that reach each step, found with the scale's own
// arithmetic, so a step read here is the step that arithmetic gives. They are
// built again only when the scale reference or the range changes.

#include <cstdint>
#include <vector>

#include "views/scale_reference.h"

class TLevelTable {
 public:
  // Steps of `scale` units on `ref`, limited to [lowest, highest]. On the
  // decibel scale a magnitude of 0, or a top at or below 0 dB, is `lowest`.
  void Prepare(const TScaleReference& ref, int scale, int lowest, int highest);

  int At(uint32_t magnitude) const {
    // Thresholds rise; the step is lowest plus the thresholds reached.
    int step = Lowest;
    const uint64_t* t = Thresholds.data();
    const int n = static_cast<int>(Thresholds.size());
    int lo = 0, hi = n;  // the count of thresholds <= magnitude lies in [lo, hi]
    while (lo < hi) {
      const int mid = (lo + hi) / 2;
      if (t[mid] <= magnitude) lo = mid + 1;
      else hi = mid;
    }
    return step + lo;
  }

 private:
  // The step the scale gives, unlimited (before the range).
  int Units(uint32_t magnitude) const;
  uint64_t FirstReaching(int step) const;

  TScaleReference Ref;
  int Scale = -1, Lowest = 0, Highest = -1;
  bool Flat = false;  // every magnitude is Lowest
  std::vector<uint64_t> Thresholds;  // Thresholds[i]: first magnitude of step Lowest + 1 + i
};
