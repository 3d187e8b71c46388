// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The one reader and writer of the settings file. The frame's keys, the
// display options, each view's placement and the channel choice all go
// through here; nothing else opens the file. Writes update a key in place and
// append a missing one, so a new file gets its keys in the order written.
// Standard C++ only.

#include <cstdint>
#include <string>
#include <vector>

#include "platform/safe_file.h"
#include "settings/display_options.h"

struct TAnalyzerSettings;

// Where a view window sat and how far its scroll bar was, as its keys store it.
struct TViewPlacement {
  int16_t ScrollPos = 0;
  int16_t X = 0, Y = 0, W = 0, H = 0;
};

class TSettingsStore {
 public:
  // The settings file named by SettingsFilePath() at the moment of construction.
  TSettingsStore();
  explicit TSettingsStore(std::string path) : Path(std::move(path)) {}

  // Every key of the frame in the order of its table, each by its rule, and
  // [Display]; missing keys give the defaults.
  void Load(TAnalyzerSettings& settings) const;
  // Every key of the frame, in its table's order. A main window placed far off
  // the screen is brought back to the corner, in `settings` and in the file.
  // The outcome says why the file could not be written.
  TSaveOutcome Save(TAnalyzerSettings& settings) const;

  // [Display]: missing or unreadable keys keep their defaults, numbers out of
  // range are brought into it. Saving writes every key; false when the file
  // could not be written.
  TDisplayOptions LoadDisplay() const;
  bool SaveDisplay(const TDisplayOptions& options) const;

  // The placement keys of view kind 1..5 (others read as zeros and write nothing).
  TViewPlacement LoadPlacement(int viewKind) const;
  void SavePlacement(int viewKind, const TViewPlacement& placement) const;

  // The channel last chosen for a file of several: 0 the mix, else 1..channels
  // (a stored channel the file does not have reads as the mix).
  int LoadChannelChoice(int channels) const;
  void SaveChannelChoice(int choice) const;

  // The folder the file dialogs last opened or saved in; empty when none.
  std::string LoadLastFolder() const;
  void SaveLastFolder(const std::string& folder) const;

  // [Measuring] Offered: the first start's offer of the measuring defaults was
  // answered or dismissed, and is not made again.
  bool LoadMeasuringOffered() const;
  void SaveMeasuringOffered() const;

  // [RecentFiles]: the files last opened, newest first, at most RecentFileCount.
  static constexpr int RecentFileCount = 8;
  std::vector<std::string> LoadRecentFiles() const;
  void SaveRecentFiles(const std::vector<std::string>& files) const;

 private:
  std::string Path;
};
