// SPDX-License-Identifier: GPL-3.0-or-later
#include "settings/measuring_defaults.h"

#include "analysis/smoothing_window.h"

namespace {

// The display options the switch sets, on together.
int16_t TDisplayOptions::*const DisplayFlags[] = {&TDisplayOptions::FitToWindow, &TDisplayOptions::LevelsDBFS,
                                                 &TDisplayOptions::HoverReadout, &TDisplayOptions::ColourMap};

}  // namespace

// Works on its own copy, so the caller's settings change only once the result is stored.
TAnalyzerSettings WithMeasuringDefaults(TAnalyzerSettings s, bool on) {
  const int16_t flag = on ? 1 : 0;
  s.MeasuringDefaults = flag;
  // Off always gives the uniform window, not the one in use before the switch went on.
  s.SmoothingWindow = on ? WindowHanning : WindowUniform;
  s.PrecisePeak = flag;
  // Written in both directions, so switching off also clears flags the user had set by hand.
  for (int16_t TDisplayOptions::*option : DisplayFlags) s.Display.*option = flag;
  return s;
}
