// SPDX-License-Identifier: GPL-3.0-or-later
#include "dialogs/smoothing_dialog.h"

#include <QAbstractButton>

#include "acquisition/analyzer.h"

namespace {
constexpr int WindowIds[4] = {IdSmoothingUniform, IdSmoothingHanning, IdSmoothingHamming, IdSmoothingBlackman};
constexpr int16_t WindowValues[4] = {0, 2, 3, 4};  // SmoothingWindow of each button
constexpr int UniformEntry = 0;
constexpr int HanningEntry = 1;
}  // namespace

TSmoothingDialog::TSmoothingDialog(QWidget* parent, TAnalyzer& analyzer)
    : TTemplateDialog(parent, "DIALOG_SMOOTHING", analyzer) {
  for (int i = 0; i < 4; ++i) WindowButtons[i] = Button(WindowIds[i]);
}

void TSmoothingDialog::SetupWindow() {
  int entry = UniformEntry;
  for (int i = 0; i < 4; ++i)
    if (Analyzer.Settings.SmoothingWindow == WindowValues[i]) entry = i;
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
  SetChecked(WindowButtons[Analyzer.Settings.ScaleType != ScaleLinear ? HanningEntry : UniformEntry], true);
}
