// SPDX-License-Identifier: GPL-3.0-or-later
#include "views/colour_map.h"

#include <algorithm>
#include <cmath>

namespace {

// Polynomial fit (degree 6, lowest power first) of the red, green and blue
// curves of a viridis-like map.
constexpr double Coefficients[3][7] = {
    {0.2777273272234177, 0.1050930431085774, -0.3308618287255563, -4.634230498983486, 6.228269936347081,
     4.776384997670288, -5.435455855934631},
    {0.005407344544966578, 1.404613529898575, 0.214847559468213, -5.799100973351585, 14.17993336680509,
     -13.74514537774601, 4.645852612178535},
    {0.3340998053353061, 1.384590162594685, 0.09509516302823659, -19.33244095627987, 56.69055260068105,
     -65.35303263337234, 26.3124352495832},
};

// Evaluates the polynomial from the highest power down, multiplying by t and adding the next lower
// coefficient. At t = 0 only c[0] remains: for red 0.2777 x 255, rounded to 71.
int Channel(const double (&c)[7], double t) {
  double v = c[6];
  for (int k = 5; k >= 0; --k) v = v * t + c[k];
  // The limit comes before the scaling because a result above 255 or below 0 would spill into the
  // neighbouring channels when shifted into place.
  return static_cast<int>(std::lround(std::clamp(v, 0.0, 1.0) * 255.0));
}

}  // namespace

uint32_t PerceptualColour(double t) {
  // NaN needs its own test, since std::clamp would pass it through; it takes the lowest colour.
  t = std::isnan(t) ? 0.0 : std::clamp(t, 0.0, 1.0);
  return 0xFF000000u | static_cast<uint32_t>(Channel(Coefficients[0], t)) << 16 |
         static_cast<uint32_t>(Channel(Coefficients[1], t)) << 8 | static_cast<uint32_t>(Channel(Coefficients[2], t));
}

const std::array<uint32_t, ColourMapSteps>& PerceptualColourTable() {
  static const std::array<uint32_t, ColourMapSteps> table = [] {
    std::array<uint32_t, ColourMapSteps> t{};
    // Dividing by 255, not 256, puts the last entry exactly at t = 1.
    for (int i = 0; i < ColourMapSteps; ++i) t[i] = PerceptualColour(static_cast<double>(i) / (ColourMapSteps - 1));
    return t;
  }();
  return table;
}
