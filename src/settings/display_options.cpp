// SPDX-License-Identifier: GPL-3.0-or-later
#include "settings/display_options.h"

#include <algorithm>
#include <cmath>

// A whole band is stored as 0 and 0, which Band() gives back as whole again.
void TDisplayOptions::SetBand(TFrequencyBand band) {
  if (band.Whole()) {
    BandLowHz = BandHighHz = 0;
    return;
  }
  // Nearest whole hertz: moving a band keeps its width.
  BandLowHz = static_cast<int32_t>(std::lround(std::clamp(band.Low, 0.0, 500000.0)));
  BandHighHz = static_cast<int32_t>(std::lround(std::clamp(band.High, 0.0, 500000.0)));
}
