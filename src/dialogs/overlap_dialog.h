// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Overlap Processing: how much successive blocks overlap in Post Process mode,
// with the time between block starts as a readout.

#include "dialogs/dialog_builder.h"

class TOverlapDialog : public TTemplateDialog {
 public:
  TOverlapDialog(QWidget* parent, const TAnalyzerSettings& settings, TSettingsHandover handover);

  void SetupWindow() override;
  void UpdateTimeResolution();

  QLineEdit* OverlapEdit;
  TSpinScrollBar* OverlapSpin;
  QLabel* TimeText;

 protected:
  void Ok() override;
  void HandleDefaults() override;
};
