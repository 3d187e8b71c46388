// SPDX-License-Identifier: GPL-3.0-or-later
#include "dialogs/smoothing_dialog.h"

#include <QAbstractButton>

#include <utility>


namespace {
// Ties four buttons to SmoothingWindow values through two tables that share one index. SetupWindow
// turns the setting into a checked button, and Ok turns the checked button back into a value in
// Edited before it closes the dialog. The tables must keep the same order, or a button would store
// another button's window.
constexpr int WindowIds[4] = {IdSmoothingUniform, IdSmoothingHanning, IdSmoothingHamming, IdSmoothingBlackman};
constexpr int16_t WindowValues[4] = {0, 2, 3, 4};  // SmoothingWindow of each button
constexpr int UniformEntry = 0;
constexpr int HanningEntry = 1;
}  // namespace

TSmoothingDialog::TSmoothingDialog(QWidget* parent, const TAnalyzerSettings& settings, TSettingsHandover handover)
    : TTemplateDialog(parent, "DIALOG_SMOOTHING", settings, std::move(handover)) {
  for (int i = 0; i < 4; ++i) WindowButtons[i] = Button(WindowIds[i]);
}

void TSmoothingDialog::SetupWindow() {
  // A stored value that the table lacks, such as 1, matches no button and leaves the uniform one
  // checked.
  int entry = UniformEntry;
  for (int i = 0; i < 4; ++i)
    if (Settings.SmoothingWindow == WindowValues[i]) entry = i;
  SetChecked(WindowButtons[entry], true);
}

void TSmoothingDialog::Ok() {
  for (int i = 0; i < 4; ++i)
    if (WindowButtons[i]->isChecked()) Edited.SmoothingWindow = WindowValues[i];
  accept();
}


void TSmoothingDialog::HandleDefaults() {
  for (QAbstractButton* button : WindowButtons) SetChecked(button, false);
  // A logarithmic amplitude scale shows the leakage of the uniform window.
  SetChecked(WindowButtons[Settings.ScaleType != ScaleLinear ? HanningEntry : UniformEntry], true);
}
