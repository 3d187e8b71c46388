// SPDX-License-Identifier: GPL-3.0-or-later
// The step tables the history views colour and raise their lines with give
// the step the scale's own arithmetic gives, for every magnitude, on both
// scales, at the edges of the range and far outside it.

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <random>
#include <vector>

#include "views/colour_map.h"
#include "views/level_table.h"
#include "views/scale_reference.h"
#include "views/spectrogram_view.h"
#include "views/surface_view.h"

namespace {

// Every magnitude up to a few thousand, each power of 1.01 and its
// neighbours up to the largest, and random ones.
std::vector<uint32_t> Magnitudes() {
  std::vector<uint32_t> values;
  for (uint32_t v = 0; v < 4096; ++v) values.push_back(v);
  for (double v = 4096; v < 4294967295.0; v *= 1.01)
    for (int d = -2; d <= 2; ++d) values.push_back(static_cast<uint32_t>(v) + d);
  std::mt19937 random(7);
  for (int i = 0; i < 20000; ++i) values.push_back(static_cast<uint32_t>(random()));
  values.push_back(std::numeric_limits<uint32_t>::max());
  return values;
}

std::vector<TScaleReference> References() {
  std::vector<TScaleReference> refs;
  for (int rangeDB : {0, 6, 48, 60, 96})
    for (int offset : {0, 36, 48, 90})
      for (float top : {-3.0f, 0.0f, 0.25f, 17.3f, 42.1f, 66.0f, 96.7f, 150.0f}) {
        TScaleReference ref;
        ref.Logarithmic = true;
        ref.RangeDB = rangeDB;
        ref.RangeOffset = offset - rangeDB;
        ref.TopDB = top;
        refs.push_back(ref);
      }
  for (uint32_t divisor : {1u, 3u, 1000u, 65535u, 123456789u, 4294967295u}) {
    TScaleReference ref;
    ref.Divisor = divisor;
    refs.push_back(ref);
  }
  return refs;
}

}  // namespace

TEST(LevelTableTest, StepsEqualTheScaleArithmetic) {
  const std::vector<uint32_t> magnitudes = Magnitudes();
  struct TUse {
    const char* Name;
    int Scale, Lowest, Highest;
    int (*Exact)(uint32_t, const TScaleReference&);
  };
  const TUse uses[] = {
      {"spectrogram band", 8, 0, 7, &TSpectrogramPlot::Level},
      {"colour map step", ColourMapSteps, 0, ColourMapSteps - 1, &TSpectrogramPlot::MapStep},
      {"surface height", 60, 1, 60, &TSurfacePlot::TraceHeight},
  };
  TLevelTable table;
  for (const TScaleReference& ref : References())
    for (const TUse& use : uses) {
      SCOPED_TRACE(testing::Message() << use.Name << " log " << ref.Logarithmic << " range " << ref.RangeDB << " offset "
                                      << ref.RangeOffset << " top " << ref.TopDB << " divisor " << ref.Divisor);
      table.Prepare(ref, use.Scale, use.Lowest, use.Highest);
      int wrong = 0;
      for (uint32_t v : magnitudes)
        if (table.At(v) != use.Exact(v, ref) && ++wrong <= 3)
          ADD_FAILURE() << "magnitude " << v << ": " << table.At(v) << " instead of " << use.Exact(v, ref);
    }
}

// One table serves line after line: a new reference (the automatic gain
// following the peak) or range takes effect at once.
TEST(LevelTableTest, ANewReferenceOrRangeRebuildsTheSteps) {
  TScaleReference ref;
  ref.Logarithmic = true;
  ref.RangeDB = 48;
  ref.TopDB = 60.0f;
  TLevelTable table;
  table.Prepare(ref, 60, 1, 60);
  EXPECT_EQ(table.At(1000), TSurfacePlot::TraceHeight(1000, ref));
  ref.TopDB = 40.0f;
  table.Prepare(ref, 60, 1, 60);
  EXPECT_EQ(table.At(1000), TSurfacePlot::TraceHeight(1000, ref));
  table.Prepare(ref, 8, 0, 7);
  EXPECT_EQ(table.At(1000), TSpectrogramPlot::Level(1000, ref));
  ref.Logarithmic = false;
  ref.Divisor = 2000;
  table.Prepare(ref, 8, 0, 7);
  EXPECT_EQ(table.At(1000), 4);
}
