// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Scaling Control: automatic or manual display gain, and a linear or
// logarithmic amplitude axis with its plot range.

#include "dialogs/dialog_builder.h"

class TScalingDialog : public TTemplateDialog {
 public:
  TScalingDialog(QWidget* parent, const TAnalyzerSettings& settings, TSettingsHandover handover);

  void SetupWindow() override;

  QAbstractButton* AutoButton;
  QAbstractButton* ManualButton;
  QLabel* GainLabel;
  QLineEdit* GainField;
  TSpinScrollBar* GainFieldSpin;
  QAbstractButton* LinearButton;
  QAbstractButton* LogButton;
  QLineEdit* RangeField;
  TSpinScrollBar* RangeSpin;
  QLabel* RangeLabel;

 protected:
  void Ok() override;
  void HandleDefaults() override;
  void HandleAuto() { EnableGainControls(false); }
  void HandleManual() { EnableGainControls(true); }
  void HandleLinear() { EnableRangeControls(false); }
  void HandleLog() { EnableRangeControls(true); }

 private:
  void EnableGainControls(bool enabled);
  void EnableRangeControls(bool enabled);
};
