// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Analysis Options, the program's own: offer the larger transforms in
// Processing Settings, show the peak refined between bins, and capture Real
// Time input without pause. Each is off until the user turns it on.

#include "dialogs/dialog_builder.h"

class TAnalysisOptionsDialog : public TTemplateDialog {
 public:
  TAnalysisOptionsDialog(QWidget* parent, const TAnalyzerSettings& settings, TSettingsHandover handover);

  void SetupWindow() override;

  QAbstractButton* LargeTransformsCheck;
  QAbstractButton* PrecisePeakCheck;
  QAbstractButton* GaplessCheck;

 protected:
  void Ok() override;
  void HandleDefaults() override;
};
