/*
 * Maps a command number through a table to a handler that runs one modal dialog on the analyzer's
 * live settings. A handler whose follow-up depends on what changed copies the old values before
 * the dialog opens, because the dialog overwrites them. After a cancel the handlers skip their
 * follow-up work, which otherwise ranges from recomputing one derived value to applying the
 * settings anew.
 */
#include "settings/options_commands.h"

#include "acquisition/analyzer.h"
#include "settings/analysis_options_dialog.h"
#include "settings/device_dialog.h"
#include "settings/markers_dialog.h"
#include "settings/overlap_dialog.h"
#include "settings/scaling_dialog.h"
#include "settings/settings_dialog.h"
#include "settings/speed_dialog.h"
#include "settings/trigger_dialog.h"

namespace {

// Only a result of exactly 1 counts as OK; the dialog is destroyed before the caller looks at the
// settings.
template <class Dialog>
bool RunDialog(TAnalyzer& analyzer, QWidget* parent) {
  Dialog dialog(parent, analyzer);
  return dialog.Execute() == 1;
}

void CMSettingsCommand(TAnalyzer& a, QWidget* parent) {
  const int16_t fftSize = a.Settings.FFTSize;
  // Noted before the dialog opens, so it is refreshed even when the user cancels.
  a.Document.SavedSamplingRate = a.Settings.SamplingRate;
  if (!RunDialog<TSettingsDialog>(a, parent)) return;
  a.SettingsChanged();
  // Other edits stop at SettingsChanged; only a new transform size or rate needs the full apply.
  if (a.Settings.FFTSize != fftSize || a.Settings.SamplingRate != a.Document.SavedSamplingRate) {
    a.Document.SavedSamplingRate = a.Settings.SamplingRate;
    a.ApplySettings();
  }
}

void CMScalingCommand(TAnalyzer& a, QWidget* parent) {
  if (!RunDialog<TScalingDialog>(a, parent)) return;
  a.SettingsChanged();
  a.RefreshViews(3);
}

void CMMarkersCommand(TAnalyzer& a, QWidget* parent) {
  if (!RunDialog<TMarkersDialog>(a, parent)) return;
  // The bins come first, since the refresh that follows should draw from the new ones.
  a.Settings.CalcMarkerBins();
  a.RefreshViews(3);
}

void CMOverlapCommand(TAnalyzer& a, QWidget* parent) {
  if (RunDialog<TOverlapDialog>(a, parent)) a.Settings.CalcHop();
}

void CMTriggerCommand(TAnalyzer& a, QWidget* parent) { RunDialog<TTriggerDialog>(a, parent); }

void CMDeviceCommand(TAnalyzer& a, QWidget* parent) {
  const int16_t deviceId = a.Settings.DeviceID;
  const int16_t sampleSize = a.Settings.SampleSize;
  if (!RunDialog<TDeviceDialog>(a, parent)) return;
  // OK with the same device and sample size ends here, so the device is not probed again for
  // nothing.
  if (a.Settings.SampleSize == sampleSize && a.Settings.DeviceID == deviceId) return;
  a.Settings.FitPlotRange(a.Settings.SampleSize);
  a.Run.ProbeDevice();
  a.ApplySettings();
}

// Nothing to recompute: the next tick reads the new count.
void CMSpeedCommand(TAnalyzer& a, QWidget* parent) { RunDialog<TSpeedDialog>(a, parent); }
void CMAnalysisOptionsCommand(TAnalyzer& a, QWidget* parent) {
  if (!RunDialog<TAnalysisOptionsDialog>(a, parent)) return;
  // Without the larger sizes on offer, the largest classic size stands in for them.
  if (!a.Settings.LargeTransforms && a.Settings.FFTSize > LargestClassicFFTSize) {
    a.Settings.FFTSize = LargestClassicFFTSize;
    a.ApplySettings();
    return;
  }
  a.SettingsChanged();  // the status bar's peak field follows the precise-peak choice
}

struct TOptionsCommand {
  int Command;
  void (*Run)(TAnalyzer&, QWidget*);
};

constexpr TOptionsCommand Commands[] = {
    {CM_SETTINGS, CMSettingsCommand}, {CM_SCALING, CMScalingCommand}, {CM_MARKERS, CMMarkersCommand},
    {CM_OVERLAP, CMOverlapCommand},   {CM_TRIGGER, CMTriggerCommand}, {CM_DEVICE, CMDeviceCommand},
    {CM_SPEED, CMSpeedCommand},
    {CM_ANALYSISOPTIONS, CMAnalysisOptionsCommand},
};

}  // namespace

void RunOptionsCommand(int command, TAnalyzer& analyzer, QWidget* parent) {
  for (const TOptionsCommand& entry : Commands) {
    if (entry.Command != command) continue;
    // Stopped only once the number has matched, so an unknown command leaves a run going. A
    // cancelled dialog does not restart it.
    analyzer.Run.StopIfRunning();
    entry.Run(analyzer, parent);
    return;
  }
}
