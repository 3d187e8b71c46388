/*
 * Keeps the display options in the settings file through one table that pairs each key with the
 * member holding it. Loading and saving walk the same rows and make the same choice: a row with a
 * Flag pointer is a 16-bit switch, and otherwise its Hz pointer is used, so a row must set exactly
 * one of the two.
 */
#include "settings/display_options.h"

#include <algorithm>
#include <cmath>
#include <string>

namespace {

struct TDisplayKey {
  const char* Key;
  int16_t TDisplayOptions::*Flag;   // or
  int32_t TDisplayOptions::*Hz;
  int32_t Max;
};

// Write order. The band is whole hertz up to the highest rate's half.
constexpr TDisplayKey DisplayKeys[] = {
    {"LogFrequency", &TDisplayOptions::LogFrequency, nullptr, 1},
    {"FitToWindow", &TDisplayOptions::FitToWindow, nullptr, 1},
    {"BandLowHz", nullptr, &TDisplayOptions::BandLowHz, 500000},
    {"BandHighHz", nullptr, &TDisplayOptions::BandHighHz, 500000},
    {"MarkerLevels", &TDisplayOptions::MarkerLevels, nullptr, 1},
    {"BarReadout", &TDisplayOptions::BarReadout, nullptr, 1},
    {"PeakHold", &TDisplayOptions::PeakHold, nullptr, 1},
    {"ColourMap", &TDisplayOptions::ColourMap, nullptr, 1},
};

constexpr size_t KeyBuffer = 12;

}  // namespace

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

TDisplayOptions LoadDisplayOptions(const std::string& path) {
  TDisplayOptions options;
  for (const TDisplayKey& key : DisplayKeys) {
    // No earlier row has touched this member, so it still holds its in-class default. The clamp
    // then turns a stored 7 for a switch into 1, and 600000 for a band edge into 500000.
    const int32_t fallback = key.Flag ? options.*key.Flag : options.*key.Hz;
    const int32_t value = std::clamp(
        ReadProfileInt(DisplaySection, key.Key, std::to_string(fallback), KeyBuffer, path), int32_t{0}, key.Max);
    if (key.Flag) options.*key.Flag = static_cast<int16_t>(value);
    else options.*key.Hz = value;
  }
  return options;
}

bool SaveDisplayOptions(const TDisplayOptions& options, const std::string& path) {
  bool written = true;
  for (const TDisplayKey& key : DisplayKeys) {
    const int32_t value = key.Flag ? options.*key.Flag : options.*key.Hz;
    // The write stands left of && so that it still runs after an earlier key has failed; swapped
    // round, the first failure would skip the remaining keys.
    written = WriteProfileString(DisplaySection, key.Key, std::to_string(value), path) && written;
  }
  return written;
}
