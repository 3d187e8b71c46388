// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Window Selection: the smoothing window applied to every block. OK hands
// the choice over at once, so it holds even when the Processing Settings
// dialog it was opened from is then cancelled.

#include <array>

#include "dialogs/dialog_builder.h"

class TSmoothingDialog : public TTemplateDialog {
 public:
  TSmoothingDialog(QWidget* parent, const TAnalyzerSettings& settings, TSettingsHandover handover);

  void SetupWindow() override;

  std::array<QAbstractButton*, 4> WindowButtons{};  // Uniform, Hanning, Hamming, Blackman

 protected:
  void Ok() override;
  void HandleDefaults() override;
};
