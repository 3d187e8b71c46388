// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Trigger Setup: the level a sample must cross before analysis starts, and
// whether the trigger re-arms after each firing.

#include "dialogs/dialog_builder.h"

class TTriggerDialog : public TTemplateDialog {
 public:
  TTriggerDialog(QWidget* parent, const TAnalyzerSettings& settings, TSettingsHandover handover);

  void SetupWindow() override;

  QAbstractButton* EnableCheck;
  QAbstractButton* ReArmCheck;
  QLineEdit* ThresholdField;
  TSpinScrollBar* ThresholdSpin;

 protected:
  void Ok() override;
  void HandleDefaults() override;
};
