// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Markers: three frequencies marked on the spectrum plots, each switched on or off.

#include <array>

#include "dialogs/dialog_builder.h"

class QCheckBox;

class TMarkersDialog : public TTemplateDialog {
 public:
  TMarkersDialog(QWidget* parent, const TAnalyzerSettings& settings, TSettingsHandover handover);

  void SetupWindow() override;

  std::array<QAbstractButton*, 3> MarkerChecks{};
  std::array<QLineEdit*, 3> MarkerFields{};
  std::array<TSpinScrollBar*, 3> MarkerSpins{};

 protected:
  void Ok() override;
  void HandleDefaults() override;
  void HandleMarkerCheck(int marker);
};
