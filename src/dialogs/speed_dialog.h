// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Post Process Speed: how many blocks one tick of a Post Process run
// analyses, from one (the default) to as many as fit in a tick.

#include "dialogs/dialog_builder.h"

class TSpeedDialog : public TTemplateDialog {
 public:
  TSpeedDialog(QWidget* parent, const TAnalyzerSettings& settings, TSettingsHandover handover);

  void SetupWindow() override;

  // The list's entries as BlocksPerTick values, in list order.
  static const int16_t Choices[];
  QComboBox* SpeedList;

 protected:
  void Ok() override;
  void HandleDefaults() override;
};
