// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A magnitude's step on a view's scale (colour band, trace height, map step)
// read from thresholds instead of a logarithm per bin: the thresholds are the
// smallest magnitudes that reach each step, found with the scale's own
// arithmetic, so a step read here is the step that arithmetic gives. They are
// built again only when the scale reference or the range changes.

#include <cstddef>
#include <climits>
#include <cstdint>
#include <vector>

#include "views/scale_reference.h"

class TLevelTable {
 public:
  // Steps of `scale` units on `ref`, limited to [lowest, highest]. On the
  // decibel scale a magnitude of 0, or a top at or below 0 dB, is `lowest`.
  void Prepare(const TScaleReference& ref, int scale, int lowest, int highest);

  int At(uint32_t magnitude) const {
    // Most bins of a spectrum lie at the floor; the others find their step
    // in their bucket: one load, one compare.
    if (magnitude < Floor) return Lowest;
    const TBucket& bucket = Buckets[BucketOf(magnitude)];
    if (bucket.Above != Crowded) return magnitude >= bucket.Threshold ? bucket.Above : bucket.Below;
    return Search(magnitude);
  }

 private:
  // Magnitudes in buckets: each below 64 its own, above that 64 to an octave,
  // each a range of consecutive magnitudes.
  static constexpr int BucketCount = 64 + 26 * 64;
  static int BucketOf(uint32_t magnitude) {
    if (magnitude < 64) return static_cast<int>(magnitude);
    const int octave = 31 - __builtin_clz(magnitude);  // 6 .. 31
    return (octave - 5) * 64 + static_cast<int>((magnitude >> (octave - 6)) & 63);
  }
  // The steps in a bucket: Below under Threshold, Above from it on; Above is
  // Crowded when the bucket holds two different thresholds.
  struct TBucket {
    uint32_t Threshold = 0;
    int16_t Below = 0, Above = 0;
  };
  static constexpr int16_t Crowded = INT16_MIN;

  int Search(uint32_t magnitude) const {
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
  void FillBuckets();

  // The step the scale gives, unlimited (before the range).
  int Units(uint32_t magnitude) const;
  uint64_t FirstReaching(int step) const;

  TScaleReference Ref;
  int Scale = -1, Lowest = 0, Highest = -1;
  bool Flat = false;  // every magnitude is Lowest
  std::vector<uint64_t> Thresholds;  // Thresholds[i]: first magnitude of step Lowest + 1 + i
  uint64_t Floor = 0;                // the first threshold (beyond every magnitude when there is none)
  std::vector<TBucket> Buckets = std::vector<TBucket>(BucketCount);
};
