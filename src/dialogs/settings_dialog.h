// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Processing Settings: FFT size, sampling rate (checked against what the
// input device accepts) and averaging depth; opens the smoothing-window dialog.
// While the analysis options offer the larger transforms, the FFT Size box
// has their three sizes below the written five.

#include <array>
#include <cstdint>

#include "dialogs/dialog_builder.h"

// The rates the input device takes, as the rate field is checked against them.
struct TRateLimits {
  int32_t MinRate = 0;
  int32_t MaxRate = 0;
  bool StandardRatesOnly = false;  // 11025, 22050 and 44100 up to MaxRate only
  bool IsSB16 = false;             // the nearest rate of the SB16's table is used
};

class TSettingsDialog : public TTemplateDialog {
 public:
  // With a document loaded the rate is the document's and cannot be edited.
  TSettingsDialog(QWidget* parent, const TAnalyzerSettings& settings, const TRateLimits& rates, bool documentLoaded,
                  TSettingsHandover handover);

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

  const TRateLimits Rates;
  const bool DocumentLoaded;
};

// Fills an averaging-depth list ("1" ... "20", "Infinite") and selects `averageBlocks`.
void FillAverageEntries(QComboBox* list, int averageBlocks);
// The AverageBlocks value of a list entry: entry + 1, above 20 Infinite (1000).
int16_t AverageBlocksOfEntry(int entry);
