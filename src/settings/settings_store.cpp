// SPDX-License-Identifier: GPL-3.0-or-later
#include "settings/settings_store.h"

#include <algorithm>
#include <climits>
#include <cstdio>
#include <iterator>
#include <vector>

#include "analysis/fft.h"
#include "platform/profile_file.h"
#include "settings/analyzer_settings.h"
#include "settings/settings_file.h"

namespace {

// The frame's keys are read through an 80-character buffer, the views' through 10.
constexpr size_t FrameBufferChars = 80;
constexpr size_t ViewKeyBuffer = 10;
constexpr size_t DisplayKeyBuffer = 12;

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
    {"LevelsDBFS", &TDisplayOptions::LevelsDBFS, nullptr, 1},
    {"HoverReadout", &TDisplayOptions::HoverReadout, nullptr, 1},
};

// Placement keys of each view kind with their defaults; the four plots in
// section Position, the overview in a section of its own.
struct TPlacementKeys {
  const char* Section;
  const char* Keys[5];      // scroll position, X, Y, W, H
  const char* Defaults[5];
};
constexpr TPlacementKeys PlacementKeys[] = {
    {"Position", {"TimeScrollPos", "TSeriesX", "TSeriesY", "TSeriesW", "TSeriesH"}, {"0", "0", "0", "400", "200"}},
    {"Position", {"VelkorScrollPos", "SpectrumX", "SpectrumY", "SpectrumW", "SpectrumH"}, {"0", "20", "20", "400", "200"}},
    {"Position", {"GramScrollPos", "SpectrogramX", "SpectrogramY", "SpectrogramW", "SpectrogramH"}, {"0", "40", "40", "400", "200"}},
    {"Position", {"SurfaceScrollPos", "SurfaceX", "SurfaceY", "SurfaceW", "SurfaceH"}, {"0", "60", "60", "400", "200"}},
    {"Overview", {"ScrollPos", "X", "Y", "W", "H"}, {"0", "80", "80", "560", "260"}},
};
int16_t TViewPlacement::*const PlacementFields[5] = {&TViewPlacement::ScrollPos, &TViewPlacement::X, &TViewPlacement::Y,
                                                     &TViewPlacement::W, &TViewPlacement::H};

const TPlacementKeys* KeysOf(int viewKind) {
  if (viewKind < 1 || viewKind > static_cast<int>(std::size(PlacementKeys))) return nullptr;
  return &PlacementKeys[viewKind - 1];
}

constexpr const char* ChannelSection = "Files";
constexpr const char* ChannelKey = "Channel";
constexpr const char* ChannelMix = "mix";
constexpr const char* LastFolderKey = "LastFolder";
// Room for any Linux path (PATH_MAX) and the terminator.
constexpr size_t LastFolderBuffer = 4097;

}  // namespace

TSettingsStore::TSettingsStore() : Path(SettingsFilePath()) {}

void TSettingsStore::Load(TAnalyzerSettings& settings) const {
  for (const TSettingKey* key = SettingKeysBegin(); key != SettingKeysEnd(); ++key) {
    const int32_t raw = ReadProfileInt(key->Section, key->Key, key->Default, FrameBufferChars, Path);
    if (key->Field16) {
      // The rule sees the stored number as it is, and only its result is
      // narrowed (within 16 bits): 100000 blocks per tick is the largest
      // speed, never a wrapped 0.
      *key->Field16(settings) =
          static_cast<int16_t>(std::clamp<int32_t>(ApplySettingRule(*key, raw), INT16_MIN, INT16_MAX));
    } else {
      *key->Field32(settings) = ApplySettingRule(*key, raw);
    }
  }
  // A device number saved before its kind was kept: what it named is settled
  // once the devices are known.
  constexpr const char* Absent = "\n";  // no stored value holds a line break
  if (settings.InputKind == InputKindUnknown &&
      ReadProfileString("Input", "Kind", Absent, FrameBufferChars, Path) == Absent &&
      ReadProfileString("Device", "DeviceID", Absent, FrameBufferChars, Path) != Absent)
    settings.InputKind = InputKindByNumber;
  // The larger sizes stay only while they are offered; otherwise anything but
  // 128 .. 2048 reads as 512.
  if (!settings.LargeTransforms && settings.FFTSize > LargestStandardFFTSize) settings.FFTSize = 512;
  settings.Display = LoadDisplay();
}

TSaveOutcome TSettingsStore::Save(TAnalyzerSettings& settings) const {
  // A window placed far off the screen comes back at the corner next time.
  if (settings.MainX < 0 || settings.MainX > 1000) settings.MainX = 0;
  if (settings.MainY < 0 || settings.MainY > 1000) settings.MainY = 0;
  // One rewrite of the file for all keys: a failure leaves it as it was and says why.
  std::vector<TProfileEntry> entries;
  for (const TSettingKey* key = SettingKeysBegin(); key != SettingKeysEnd(); ++key) {
    const int32_t value = key->Field16 ? *key->Field16(settings) : *key->Field32(settings);
    entries.push_back({key->Section, key->Key, std::to_string(value)});
  }
  return WriteProfileStrings(entries, Path);
}

TDisplayOptions TSettingsStore::LoadDisplay() const {
  TDisplayOptions options;
  for (const TDisplayKey& key : DisplayKeys) {
    const int32_t fallback = key.Flag ? options.*key.Flag : options.*key.Hz;
    const int32_t value = std::clamp(
        ReadProfileInt(DisplaySection, key.Key, std::to_string(fallback), DisplayKeyBuffer, Path), int32_t{0}, key.Max);
    if (key.Flag) options.*key.Flag = static_cast<int16_t>(value);
    else options.*key.Hz = value;
  }
  return options;
}

bool TSettingsStore::SaveDisplay(const TDisplayOptions& options) const {
  bool written = true;
  for (const TDisplayKey& key : DisplayKeys) {
    const int32_t value = key.Flag ? options.*key.Flag : options.*key.Hz;
    written = WriteProfileString(DisplaySection, key.Key, std::to_string(value), Path) && written;
  }
  return written;
}

TViewPlacement TSettingsStore::LoadPlacement(int viewKind) const {
  TViewPlacement placement;
  const TPlacementKeys* keys = KeysOf(viewKind);
  if (!keys) return placement;
  // Stored values are 16-bit: the low 16 bits are kept.
  for (int i = 0; i < 5; ++i)
    placement.*PlacementFields[i] =
        static_cast<int16_t>(ReadProfileInt(keys->Section, keys->Keys[i], keys->Defaults[i], ViewKeyBuffer, Path));
  return placement;
}

void TSettingsStore::SavePlacement(int viewKind, const TViewPlacement& placement) const {
  const TPlacementKeys* keys = KeysOf(viewKind);
  if (!keys) return;
  for (int i = 0; i < 5; ++i) {
    char text[ViewKeyBuffer];
    std::snprintf(text, sizeof text, "%d", placement.*PlacementFields[i]);
    WriteProfileString(keys->Section, keys->Keys[i], text, Path);
  }
}

int TSettingsStore::LoadChannelChoice(int channels) const {
  const std::string stored = ReadProfileString(ChannelSection, ChannelKey, ChannelMix, 16, Path);
  if (stored == ChannelMix) return 0;
  const int32_t channel = ParseLeadingInt(stored);
  return channel >= 1 && channel <= channels ? channel : 0;
}

void TSettingsStore::SaveChannelChoice(int choice) const {
  WriteProfileString(ChannelSection, ChannelKey, choice == 0 ? std::string(ChannelMix) : std::to_string(choice), Path);
}

std::string TSettingsStore::LoadLastFolder() const {
  return ReadProfileString(ChannelSection, LastFolderKey, "", LastFolderBuffer, Path);
}

void TSettingsStore::SaveLastFolder(const std::string& folder) const {
  WriteProfileString(ChannelSection, LastFolderKey, folder, Path);
}

bool TSettingsStore::LoadMeasuringOffered() const {
  return ReadProfileInt("Measuring", "Offered", "0", DisplayKeyBuffer, Path) != 0;
}

void TSettingsStore::SaveMeasuringOffered() const { WriteProfileString("Measuring", "Offered", "1", Path); }

constexpr const char* RecentSection = "RecentFiles";

std::vector<std::string> TSettingsStore::LoadRecentFiles() const {
  std::vector<std::string> files;
  for (int i = 1; i <= RecentFileCount; ++i) {
    std::string file = ReadProfileString(RecentSection, "File" + std::to_string(i), "", LastFolderBuffer, Path);
    if (!file.empty()) files.push_back(std::move(file));
  }
  return files;
}

void TSettingsStore::SaveRecentFiles(const std::vector<std::string>& files) const {
  for (int i = 1; i <= RecentFileCount; ++i) {
    const size_t at = static_cast<size_t>(i - 1);
    const std::string key = "File" + std::to_string(i);
    // Only keys that held something are blanked, so the file gains no empty ones.
    if (at < files.size()) WriteProfileString(RecentSection, key, files[at], Path);
    else if (!ReadProfileString(RecentSection, key, "", 2, Path).empty()) WriteProfileString(RecentSection, key, "", Path);
  }
}

// ---- The names the rest of the program calls ----

void TAnalyzerSettings::LoadSettings() { TSettingsStore().Load(*this); }
TSaveOutcome TAnalyzerSettings::SaveSettings() { return TSettingsStore().Save(*this); }

TDisplayOptions LoadDisplayOptions(const std::string& path) { return TSettingsStore(path).LoadDisplay(); }
bool SaveDisplayOptions(const TDisplayOptions& options, const std::string& path) {
  return TSettingsStore(path).SaveDisplay(options);
}
