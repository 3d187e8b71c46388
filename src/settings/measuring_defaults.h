// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The measuring defaults: one switch for the options a measurement wants
// (Hanning, all bins fitted to the window, the precise peak, levels in dBFS,
// the hover readout, the continuous colour map, and Enter as Ok in every
// dialog). Each stays changeable on its own afterwards. Standard C++ only.

#include "settings/analyzer_settings.h"

// `settings` with the switch on (those options on) or off (those options
// back at their standard values); everything else as it was.
TAnalyzerSettings WithMeasuringDefaults(TAnalyzerSettings settings, bool on);
