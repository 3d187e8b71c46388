// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A magnitude's step on a view's scale (colour band, trace height, map step)
// read from thresholds instead of a logarithm per bin: the thresholds are the
// smallest magnitudes that reach each step, found with the scale's own
// arithmetic, so a step read here is the step that arithmetic gives. They are
// built again only when the scale reference or the range changes.

#include <cstddef>
#include <cstdint>
#include <vector>

#include "views/scale_reference.h"

class TLevelTable {
 public:
  // Steps of `scale` units on `ref`, limited to [lowest, highest]. On the
  // decibel scale a magnitude of 0, or a top at or below 0 dB, is `lowest`.
  void Prepare(const TScaleReference& ref, int scale, int lowest, int highest);

  int At(uint32_t magnitude) const {
    // Thresholds rise; the step is the lowest plus the thresholds reached,
    // counted by halving without branches (neighbouring bins jump about).
    const uint64_t* base = Thresholds.data();
    std::size_t n = Thresholds.size();
    // Most bins of a spectrum lie at the floor.
    if (n == 0 || magnitude < base[0]) return Lowest;
    while (n > 1) {
      const std::size_t half = n / 2;
      base = base[half - 1] <= magnitude ? base + half : base;
      n -= half;
    }
    return Lowest + static_cast<int>(base - Thresholds.data()) + (*base <= magnitude ? 1 : 0);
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
