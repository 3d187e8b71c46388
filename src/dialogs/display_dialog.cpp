// SPDX-License-Identifier: GPL-3.0-or-later
#include "dialogs/display_dialog.h"

#include <QAbstractButton>
#include <QLineEdit>

#include <algorithm>
#include <utility>

#include "settings/display_options.h"

namespace {
// Moves the display options between a settings struct and eight check boxes plus two band fields.
// SetupWindow fills the controls from Settings, and Ok writes them into Edited and accepts the
// dialog. HandleDefaults changes only the controls, so the defaults reach Edited only through a
// later Ok. Flags are written as 0 or 1, though a stored value other than 0 also shows as checked.
constexpr int32_t MaxBandHz = 500000;  // half the highest sampling rate
}  // namespace

// The methods below use these pointers without a null check, so DIALOG_DISPLAY must contain every
// one of these ids.
TDisplayDialog::TDisplayDialog(QWidget* parent, const TAnalyzerSettings& settings, TSettingsHandover handover)
    : TTemplateDialog(parent, "DIALOG_DISPLAY", settings, std::move(handover)),
      LogCheck(Button(IdDisplayLog)),
      FitCheck(Button(IdDisplayFit)),
      BandLowField(Edit(IdDisplayBandLow)),
      BandHighField(Edit(IdDisplayBandHigh)),
      MarkerLevelsCheck(Button(IdDisplayMarkerLevels)),
      BarReadoutCheck(Button(IdDisplayBarReadout)),
      PeakHoldCheck(Button(IdDisplayPeakHold)),
      ColourMapCheck(Button(IdDisplayColourMap)),
      LevelsDBFSCheck(Button(IdDisplayLevelsDBFS)),
      HoverReadoutCheck(Button(IdDisplayHoverReadout)) {}

void TDisplayDialog::SetupWindow() {
  const TDisplayOptions& options = Settings.Display;
  LogCheck->setChecked(options.LogFrequency != 0);
  FitCheck->setChecked(options.FitToWindow != 0);
  BandLowField->setText(QString::number(options.BandLowHz));
  BandHighField->setText(QString::number(options.BandHighHz));
  MarkerLevelsCheck->setChecked(options.MarkerLevels != 0);
  BarReadoutCheck->setChecked(options.BarReadout != 0);
  PeakHoldCheck->setChecked(options.PeakHold != 0);
  ColourMapCheck->setChecked(options.ColourMap != 0);
  LevelsDBFSCheck->setChecked(options.LevelsDBFS != 0);
  HoverReadoutCheck->setChecked(options.HoverReadout != 0);
}

void TDisplayDialog::Ok() {
  TDisplayOptions& options = Edited.Display;
  options.LogFrequency = LogCheck->isChecked() ? 1 : 0;
  options.FitToWindow = FitCheck->isChecked() ? 1 : 0;
  // A band whose top is not above its bottom is the whole band; the views
  // bring any other band inside what the bins cover.
  const int32_t low = std::clamp(ReadFieldNumber(BandLowField), int32_t{0}, MaxBandHz);
  // Clamping comes before the comparison: a typed 500000 to 600000 becomes 500000 to 500000, which
  // then counts as the whole band.
  const int32_t high = std::clamp(ReadFieldNumber(BandHighField), int32_t{0}, MaxBandHz);
  // Both ends test the same condition, so they are reset together: 300 to 200 is stored as 0 and
  // 0, while 300 to 8000 is kept.
  options.BandLowHz = high > low ? low : 0;
  options.BandHighHz = high > low ? high : 0;
  options.MarkerLevels = MarkerLevelsCheck->isChecked() ? 1 : 0;
  options.BarReadout = BarReadoutCheck->isChecked() ? 1 : 0;
  options.PeakHold = PeakHoldCheck->isChecked() ? 1 : 0;
  options.ColourMap = ColourMapCheck->isChecked() ? 1 : 0;
  options.LevelsDBFS = LevelsDBFSCheck->isChecked() ? 1 : 0;
  options.HoverReadout = HoverReadoutCheck->isChecked() ? 1 : 0;
  accept();
}

void TDisplayDialog::HandleDefaults() {
  for (QAbstractButton* check : {LogCheck, FitCheck, MarkerLevelsCheck, BarReadoutCheck, PeakHoldCheck, ColourMapCheck,
                                 LevelsDBFSCheck, HoverReadoutCheck})
    check->setChecked(false);
  // Equal ends are what Ok stores as the whole band, 0 and 0.
  BandLowField->setText(QStringLiteral("0"));
  BandHighField->setText(QStringLiteral("0"));
}
