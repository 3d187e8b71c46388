// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Display Options: how the spectrum, spectrogram and surface draw their
// frequency axis, readouts, peak hold and colours. Everything it offers is
// off by default.

#include "dialogs/dialog_builder.h"

class TDisplayDialog : public TTemplateDialog {
 public:
  // OK writes the display options of the edited copy.
  TDisplayDialog(QWidget* parent, const TAnalyzerSettings& settings, TSettingsHandover handover);

  void SetupWindow() override;

  QAbstractButton* LogCheck;
  QAbstractButton* FitCheck;
  QLineEdit* BandLowField;
  QLineEdit* BandHighField;
  QAbstractButton* MarkerLevelsCheck;
  QAbstractButton* BarReadoutCheck;
  QAbstractButton* PeakHoldCheck;
  QAbstractButton* ColourMapCheck;
  QAbstractButton* LevelsDBFSCheck;
  QAbstractButton* HoverReadoutCheck;

 protected:
  void Ok() override;
  void HandleDefaults() override;
};
