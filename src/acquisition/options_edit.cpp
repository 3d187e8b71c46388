// The engine's half of the Options commands: what each dialog's OK implies
// for the analysis, so that the dialogs themselves only edit values.

#include <array>

#include "acquisition/analyzer.h"

namespace {

struct TOptionsRule {
  TOptionsPage Page;
  // Before the dialog opens (may be null).
  void (*Before)(TAnalyzer& a);
  // After OK; `before` holds the settings as they were when the dialog opened.
  void (*Accepted)(TAnalyzer& a, const TAnalyzerSettings& before);
};

// The settings dialog compares the rate with the one noted here, so OK with
// a loaded file keeps the file's rate when the file is closed.
void NoteSamplingRate(TAnalyzer& a) { a.Document.SavedSamplingRate = a.Settings.SamplingRate; }

void AcceptSettings(TAnalyzer& a, const TAnalyzerSettings& before) {
  a.SettingsChanged();
  if (a.Settings.FFTSize == before.FFTSize && a.Settings.SamplingRate == a.Document.SavedSamplingRate) return;
  a.Document.SavedSamplingRate = a.Settings.SamplingRate;
  a.ApplySettings();
}

void AcceptScaling(TAnalyzer& a, const TAnalyzerSettings&) { a.Shell.SettingsApplied(TSettingsChange::Scaling); }

// Overlap, trigger and speed: nothing to recompute, the next tick reads the new values.
void AcceptAsTheyStand(TAnalyzer&, const TAnalyzerSettings&) {}

// Another device or width: the plot range follows the width and the device
// is asked again what it takes.
void AcceptDevice(TAnalyzer& a, const TAnalyzerSettings& before) {
  if (a.Settings.SampleSize == before.SampleSize && a.Settings.DeviceID == before.DeviceID) return;
  a.Settings.FitPlotRange(a.Settings.SampleSize);
  a.Run.ProbeDevice();
  a.ApplySettings();
}

void AcceptAnalysisOptions(TAnalyzer& a, const TAnalyzerSettings&) {
  // Without the larger sizes on offer, the largest classic size stands in for them.
  if (!a.Settings.LargeTransforms && a.Settings.FFTSize > LargestClassicFFTSize) {
    a.Settings.FFTSize = LargestClassicFFTSize;
    a.ApplySettings();
    return;
  }
  a.SettingsChanged();  // the status bar's peak field follows the precise-peak choice
}

constexpr std::array<TOptionsRule, 8> Rules{{
    {TOptionsPage::Settings, NoteSamplingRate, AcceptSettings},
    {TOptionsPage::Scaling, nullptr, AcceptScaling},
    {TOptionsPage::Markers, nullptr, AcceptScaling},
    {TOptionsPage::Overlap, nullptr, AcceptAsTheyStand},
    {TOptionsPage::Trigger, nullptr, AcceptAsTheyStand},
    {TOptionsPage::Device, nullptr, AcceptDevice},
    {TOptionsPage::Speed, nullptr, AcceptAsTheyStand},
    {TOptionsPage::AnalysisOptions, nullptr, AcceptAnalysisOptions},
}};

}  // namespace

bool TAnalyzer::EditOptions(TOptionsPage page, const std::function<bool()>& edit) {
  for (const TOptionsRule& rule : Rules) {
    if (rule.Page != page) continue;
    Run.StopIfRunning();
    const TAnalyzerSettings before = Settings;
    if (rule.Before) rule.Before(*this);
    if (!edit()) return false;
    rule.Accepted(*this, before);
    return true;
  }
  return false;
}
