// SPDX-License-Identifier: GPL-3.0-or-later
#include "dialogs/options_commands.h"

#include "acquisition/analyzer.h"
#include "dialogs/analysis_options_dialog.h"
#include "dialogs/device_dialog.h"
#include "dialogs/display_dialog.h"
#include "dialogs/markers_dialog.h"
#include "dialogs/overlap_dialog.h"
#include "dialogs/scaling_dialog.h"
#include "dialogs/settings_dialog.h"
#include "dialogs/speed_dialog.h"
#include "dialogs/trigger_dialog.h"

namespace {

template <class Dialog>
bool RunDialog(TAnalyzer& analyzer, QWidget* parent) {
  Dialog dialog(parent, analyzer);
  return dialog.Execute() == 1;
}

// Each command's dialog. The dialog hands over an edited copy; what that
// implies is the engine's (EditOptions, ApplySettingsChange).
struct TOptionsCommand {
  int Command;
  TOptionsPage Page;
  bool (*Run)(TAnalyzer&, QWidget*);
};

constexpr TOptionsCommand Commands[] = {
    {CM_SETTINGS, TOptionsPage::Settings, RunDialog<TSettingsDialog>},
    {CM_SCALING, TOptionsPage::Scaling, RunDialog<TScalingDialog>},
    {CM_MARKERS, TOptionsPage::Markers, RunDialog<TMarkersDialog>},
    {CM_OVERLAP, TOptionsPage::Overlap, RunDialog<TOverlapDialog>},
    {CM_TRIGGER, TOptionsPage::Trigger, RunDialog<TTriggerDialog>},
    {CM_DEVICE, TOptionsPage::Device, RunDialog<TDeviceDialog>},
    {CM_SPEED, TOptionsPage::Speed, RunDialog<TSpeedDialog>},
    {CM_ANALYSISOPTIONS, TOptionsPage::AnalysisOptions, RunDialog<TAnalysisOptionsDialog>},
    {CM_DISPLAY, TOptionsPage::Display, RunDialog<TDisplayDialog>},
};

}  // namespace

void RunOptionsCommand(int command, TAnalyzer& analyzer, QWidget* parent) {
  for (const TOptionsCommand& entry : Commands) {
    if (entry.Command != command) continue;
    analyzer.EditOptions(entry.Page, [&] { return entry.Run(analyzer, parent); });
    return;
  }
}
