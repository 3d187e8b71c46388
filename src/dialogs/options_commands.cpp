// SPDX-License-Identifier: GPL-3.0-or-later
#include "dialogs/options_commands.h"

#include <memory>
#include <utility>

#include "dialogs/analysis_options_dialog.h"
#include "dialogs/device_dialog.h"
#include "dialogs/display_dialog.h"
#include "dialogs/input_devices.h"
#include "dialogs/markers_dialog.h"
#include "dialogs/overlap_dialog.h"
#include "dialogs/scaling_dialog.h"
#include "dialogs/settings_dialog.h"
#include "dialogs/speed_dialog.h"
#include "dialogs/trigger_dialog.h"

namespace {

// What the dialogs are given, read when the command runs (after a run stopped).
struct TDialogInputs {
  // Settings and Sound are references, so this struct must not outlive the model and sound system
  // it was built from; it lives only while one dialog runs.
  const TAnalyzerSettings& Settings;
  TRateLimits Rates;
  bool DocumentLoaded;
  TSoundSystem& Sound;
  TSettingsHandover Handover;
};

using TMakeDialog = std::unique_ptr<TTemplateDialog> (*)(QWidget*, const TDialogInputs&);

// Serves the dialogs whose constructor takes just parent, settings and handover. A dialog that
// needs more gets a specialisation, which must be declared before the table below uses it.
template <class Dialog>
std::unique_ptr<TTemplateDialog> Make(QWidget* parent, const TDialogInputs& in) {
  return std::make_unique<Dialog>(parent, in.Settings, in.Handover);
}
template <>
std::unique_ptr<TTemplateDialog> Make<TSettingsDialog>(QWidget* parent, const TDialogInputs& in) {
  return std::make_unique<TSettingsDialog>(parent, in.Settings, in.Rates, in.DocumentLoaded, in.Handover);
}
template <>
std::unique_ptr<TTemplateDialog> Make<TDeviceDialog>(QWidget* parent, const TDialogInputs& in) {
  // The devices are read at each opening of the dialog, so the list reflects the system at that
  // moment, capped at MaxListedDevices.
  TInputDeviceList devices = ListInputDevices(in.Sound, TDeviceDialog::MaxListedDevices);
  return std::make_unique<TDeviceDialog>(parent, in.Settings, std::move(devices), in.Handover);
}

// Each command's dialog. The dialog hands over an edited copy; what that
// implies is the engine's (EditOptions, ApplySettingsChange).
struct TOptionsCommand {
  int Command;
  TOptionsPage Page;
  TMakeDialog MakeDialog;
};

// A new Options dialog needs one row here. RunOptionsCommand takes the first row whose command
// matches, so command numbers must be unique.
constexpr TOptionsCommand OptionsCommands[] = {
    {CM_SETTINGS, TOptionsPage::Settings, Make<TSettingsDialog>},
    {CM_SCALING, TOptionsPage::Scaling, Make<TScalingDialog>},
    {CM_MARKERS, TOptionsPage::Markers, Make<TMarkersDialog>},
    {CM_OVERLAP, TOptionsPage::Overlap, Make<TOverlapDialog>},
    {CM_TRIGGER, TOptionsPage::Trigger, Make<TTriggerDialog>},
    {CM_DEVICE, TOptionsPage::Device, Make<TDeviceDialog>},
    {CM_SPEED, TOptionsPage::Speed, Make<TSpeedDialog>},
    {CM_ANALYSISOPTIONS, TOptionsPage::AnalysisOptions, Make<TAnalysisOptionsDialog>},
    {CM_DISPLAY, TOptionsPage::Display, Make<TDisplayDialog>},
};

}  // namespace

TSettingsHandover SettingsHandover(const TReadModel& model, TAnalyzerCommands& commands) {
  return {model, commands};
}

// The values fill TRateLimits in the order of its fields; swapping the two rates or the two flags
// would still compile.
TRateLimits RateLimits(const TRunSummary& run) {
  return {run.MinRate(), run.MaxRate(), run.StandardRatesOnly(), run.IsSB16()};
}

void RunOptionsCommand(int command, const TReadModel& model, TAnalyzerCommands& commands, TSoundSystem& sound,
                       QWidget* parent) {
  for (const TOptionsCommand& entry : OptionsCommands) {
    if (entry.Command != command) continue;
    // The inputs are gathered inside the callback, not before the call, so that they describe the
    // state EditOptions has brought about, with a run already stopped. The reference captures rely
    // on the callback being run before EditOptions returns.
    commands.EditOptions(entry.Page, [&] {
      const TDialogInputs inputs{model.Settings(), RateLimits(model.Run()), model.Document().Loaded(), sound,
                                 SettingsHandover(model, commands)};
      // The temporary pointer keeps the dialog alive until Execute returns and then destroys it.
      // Only a result of 1, which is QDialog::Accepted, is reported as true.
      return entry.MakeDialog(parent, inputs)->Execute() == 1;
    });
    return;
  }
}
