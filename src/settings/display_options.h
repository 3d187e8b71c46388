// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// How the frequency views draw, beyond their standard layout: all of it off
// by default, kept in the settings file's section [Display]. Standard C++ only.

#include <cstdint>
#include <string>

#include "platform/profile_file.h"

// A band of frequencies in Hz; High <= Low means the whole band.
struct TFrequencyBand {
  double Low = 0.0;
  double High = 0.0;
  bool Whole() const { return High <= Low; }
};

struct TDisplayOptions {
  int16_t LogFrequency = 0;   // frequency axis logarithmic (always fitted to the width)
  int16_t FitToWindow = 0;    // all bins of the band in the plot width, no scroll bar
  int32_t BandLowHz = 0;      // zoomed band; BandHighHz <= BandLowHz: the whole band
  int32_t BandHighHz = 0;
  int16_t MarkerLevels = 0;   // each enabled marker's level beside its bar
  int16_t BarReadout = 0;     // the cursor readout gives the bar under the pointer
  int16_t PeakHold = 0;       // max-hold trace over the spectrum bars
  int16_t ColourMap = 0;      // spectrogram colours: 0 the eight level colours, 1 continuous
  int16_t LevelsDBFS = 0;     // levels against full scale: 0 dBFS is a full-scale sine
  int16_t HoverReadout = 0;   // the pointer's frequency, note and level shown as it moves

  TFrequencyBand Band() const { return {static_cast<double>(BandLowHz), static_cast<double>(BandHighHz)}; }
  void SetBand(TFrequencyBand band);
  // The frequency views fit a band into the plot width instead of one bar per bin.
  bool MapsFrequencies() const { return LogFrequency || FitToWindow || BandHighHz > BandLowHz; }

  bool operator==(const TDisplayOptions&) const = default;
};

constexpr const char* DisplaySection = "Display";

// The settings store's reading and writing of [Display] (settings_store.h),
// for a file of the caller's choice. Reads [Display]; missing or unreadable keys keep their defaults, numbers
// out of range are brought into it.
TDisplayOptions LoadDisplayOptions(const std::string& path = SettingsFilePath());
// Writes every key of [Display]; false when the file could not be written.
bool SaveDisplayOptions(const TDisplayOptions& options, const std::string& path = SettingsFilePath());
