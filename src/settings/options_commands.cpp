#include "settings/options_commands.h"

#include "acquisition/analyzer.h"
#include "settings/device_dialog.h"
#include "settings/markers_dialog.h"
#include "settings/overlap_dialog.h"
#include "settings/scaling_dialog.h"
#include "settings/settings_dialog.h"
#include "settings/trigger_dialog.h"

namespace {

template <class Dialog>
bool RunDialog(TAnalyzer& analyzer, QWidget* parent) {
  Dialog dialog(parent, analyzer);
  return dialog.Execute() == 1;
}

void CMSettingsCommand(TAnalyzer& a, QWidget* parent, const TControlsChanged& controlsChanged) {
  const int16_t fftSize = a.FFTSize;
  a.SavedSamplingRate = a.SamplingRate;
  if (!RunDialog<TSettingsDialog>(a, parent)) return;
  if (controlsChanged) controlsChanged();
  if (a.FFTSize != fftSize || a.SamplingRate != a.SavedSamplingRate) {
    a.SavedSamplingRate = a.SamplingRate;
    a.ApplySettings();
  }
}

void CMScalingCommand(TAnalyzer& a, QWidget* parent, const TControlsChanged& controlsChanged) {
  if (!RunDialog<TScalingDialog>(a, parent)) return;
  if (controlsChanged) controlsChanged();
  a.RefreshViews(3);
}

void CMMarkersCommand(TAnalyzer& a, QWidget* parent, const TControlsChanged&) {
  if (!RunDialog<TMarkersDialog>(a, parent)) return;
  a.CalcMarkerBins();
  a.RefreshViews(3);
}

void CMOverlapCommand(TAnalyzer& a, QWidget* parent, const TControlsChanged&) {
  if (RunDialog<TOverlapDialog>(a, parent)) a.CalcHop();
}

void CMTriggerCommand(TAnalyzer& a, QWidget* parent, const TControlsChanged&) { RunDialog<TTriggerDialog>(a, parent); }

void CMDeviceCommand(TAnalyzer& a, QWidget* parent, const TControlsChanged&) {
  const int16_t deviceId = a.DeviceID;
  const int16_t sampleSize = a.SampleSize;
  if (!RunDialog<TDeviceDialog>(a, parent)) return;
  if (a.SampleSize == sampleSize && a.DeviceID == deviceId) return;
  if (a.SampleSize == 8 && a.PlotRangeDB > 48) a.PlotRangeDB = 48;
  if (a.SampleSize == 16 && a.PlotRangeDB <= 48) a.PlotRangeDB = 96;
  a.ProbeDevice();
  a.ApplySettings();
}

struct TOptionsCommand {
  int Command;
  void (*Run)(TAnalyzer&, QWidget*, const TControlsChanged&);
};

constexpr TOptionsCommand Commands[] = {
    {CM_SETTINGS, CMSettingsCommand}, {CM_SCALING, CMScalingCommand}, {CM_MARKERS, CMMarkersCommand},
    {CM_OVERLAP, CMOverlapCommand},   {CM_TRIGGER, CMTriggerCommand}, {CM_DEVICE, CMDeviceCommand},
};

}  // namespace

void RunOptionsCommand(int command, TAnalyzer& analyzer, QWidget* parent, const TControlsChanged& controlsChanged) {
  for (const TOptionsCommand& entry : Commands) {
    if (entry.Command != command) continue;
    analyzer.StopIfRunning();
    entry.Run(analyzer, parent, controlsChanged);
    return;
  }
}
