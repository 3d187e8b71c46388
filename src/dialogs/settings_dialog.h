// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Processing Settings: FFT size, sampling rate (checked against what the
// input device accepts) and averaging depth; opens the smoothing-window dialog.
// While the analysis options offer the larger transforms, the FFT Size box
// has their three sizes below the written five.

#include <array>

#include "dialogs/dialog_builder.h"

class TSettingsDialog : public TTemplateDialog {
 public:
  TSettingsDialog(QWidget* parent, TAnalyzer& analyzer);

  void SetupWindow() override;
  void UpdateResolution();

  // 128, 256, 512, 1024, 2048 points, then 4096, 8192, 16384 (null unless the larger sizes are offered)
  std::array<QAbstractButton*, 8> FFTSizeButtons{};
  QLineEdit* RateEdit;
  TSpinScrollBar* RateSpin;
  QComboBox* AverageCombo;
  QLabel* ResolutionText;

 protected:
  void Ok() override;
  void HandleDefaults() override;
  void HandleSmoothing();

 private:
  // The size of the checked radio button, or 0 when none is checked.
  int CheckedFFTSize() const;
  bool AcceptRate();
};

// Fills an averaging-depth list ("1" ... "20", "Infinite") and selects `averageBlocks`.
void FillAverageEntries(QComboBox* list, int averageBlocks);
// The AverageBlocks value of a list entry: entry + 1, above 20 Infinite (1000).
int16_t AverageBlocksOfEntry(int entry);
