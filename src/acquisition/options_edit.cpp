// SPDX-License-Identifier: GPL-3.0-or-later
// An Options dialog as one change: a run stops, the dialog edits a copy of
// the configuration and hands it over, and what it handed over takes effect
// through the one writer when it closes.

#include "acquisition/analyzer.h"

bool TAnalyzer::EditOptions(TOptionsPage page, const std::function<bool()>& edit) {
  Run.StopIfRunning();
  // The Settings dialog compares the rate with the one noted here, so OK with
  // a loaded file keeps the file's rate when the file is closed.
  if (page == TOptionsPage::Settings) Document.SavedSamplingRate = Settings.SamplingRate;
  const TAnalyzerSettings before = Settings;
  ++DialogDepth;
  const bool accepted = edit();
  --DialogDepth;
  if (accepted && page == TOptionsPage::Settings) Document.SavedSamplingRate = Settings.SamplingRate;
  // What the dialog handed over (also before a Cancel that followed a refused
  // OK) takes effect as one change.
  const TAnalyzerSettings edited = Settings;
  Settings = before;
  ApplySettingsChange(edited);
  return accepted;
}
