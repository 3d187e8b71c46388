// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <cmath>

#include "views/colour_map.h"

namespace {

// Relative luminance of a 0xFFRRGGBB colour, 0 .. 1.
double Luminance(uint32_t rgb) {
  // Undoes the sRGB transfer curve: channel values up to 0.04045 of full scale lie on its straight
  // foot, the rest on the power part. Summing the raw bytes instead would not give a luminance.
  auto linear = [](int c) {
    const double v = c / 255.0;
    return v <= 0.04045 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4);
  };
  // The three weights add up to 1, so white gives 1 and black 0.
  return 0.2126 * linear((rgb >> 16) & 0xFF) + 0.7152 * linear((rgb >> 8) & 0xFF) + 0.0722 * linear(rgb & 0xFF);
}

TEST(ColourMap, LightnessRisesWithTheLevelFromDarkBlueToYellow) {
  const auto& table = PerceptualColourTable();
  // Rising steadily: never back by more than the 8-bit rounding, always up over eight steps.
  for (int i = 1; i < ColourMapSteps; ++i) EXPECT_GT(Luminance(table[i]), Luminance(table[i - 1]) - 1e-3) << i;
  // The check above tolerates flat or slightly falling neighbours; this one catches a table that
  // stays flat for long.
  for (int i = 8; i < ColourMapSteps; ++i) EXPECT_GT(Luminance(table[i]), Luminance(table[i - 8])) << i;
  const uint32_t low = table.front(), high = table.back();
  EXPECT_GT(low & 0xFF, (low >> 16) & 0xFF) << "the bottom is blue rather than red";
  EXPECT_LT(Luminance(low), 0.05);
  EXPECT_GT((high >> 16) & 0xFF, 200u);
  EXPECT_GT((high >> 8) & 0xFF, 200u);
  EXPECT_LT(high & 0xFF, 100u) << "the top is yellow";
  for (uint32_t colour : table) EXPECT_EQ(colour >> 24, 0xFFu);
}

TEST(ColourMap, LevelsOutsideTheRangeTakeTheEnds) {
  EXPECT_EQ(PerceptualColour(-3.0), PerceptualColour(0.0));
  EXPECT_EQ(PerceptualColour(7.0), PerceptualColour(1.0));
  // NaN compares false with everything, so a clamp has to send it to the low end by its own choice
  // of comparisons.
  EXPECT_EQ(PerceptualColour(NAN), PerceptualColour(0.0));
}

}  // namespace
