/*
 * Edits the display options, which live in a TDisplayOptions of the caller's and not in the
 * analyzer's settings. SetupWindow copies them into the controls and Ok copies them back, so
 * Edited stays untouched and HandleOk has nothing to hand to the analyzer. Input is corrected
 * rather than refused: Ok accepts every time.
 */
#include "settings/display_dialog.h"

#include <QAbstractButton>
#include <QLineEdit>

#include <algorithm>

#include "settings/display_options.h"

namespace {
constexpr int32_t MaxBandHz = 500000;  // half the highest sampling rate
}  // namespace

TDisplayDialog::TDisplayDialog(QWidget* parent, TAnalyzer& analyzer, TDisplayOptions& options)
    : TTemplateDialog(parent, "DIALOG_DISPLAY", analyzer),
      LogCheck(Button(IdDisplayLog)),
      FitCheck(Button(IdDisplayFit)),
      BandLowField(Edit(IdDisplayBandLow)),
      BandHighField(Edit(IdDisplayBandHigh)),
      MarkerLevelsCheck(Button(IdDisplayMarkerLevels)),
      BarReadoutCheck(Button(IdDisplayBarReadout)),
      PeakHoldCheck(Button(IdDisplayPeakHold)),
      ColourMapCheck(Button(IdDisplayColourMap)),
      Options(options) {}

// The controls are used without a null check, so the template must hold each id looked up in the
// constructor, with the matching widget type.
void TDisplayDialog::SetupWindow() {
  LogCheck->setChecked(Options.LogFrequency != 0);
  FitCheck->setChecked(Options.FitToWindow != 0);
  BandLowField->setText(QString::number(Options.BandLowHz));
  BandHighField->setText(QString::number(Options.BandHighHz));
  MarkerLevelsCheck->setChecked(Options.MarkerLevels != 0);
  BarReadoutCheck->setChecked(Options.BarReadout != 0);
  PeakHoldCheck->setChecked(Options.PeakHold != 0);
  ColourMapCheck->setChecked(Options.ColourMap != 0);
}

void TDisplayDialog::Ok() {
  Options.LogFrequency = LogCheck->isChecked() ? 1 : 0;
  Options.FitToWindow = FitCheck->isChecked() ? 1 : 0;
  // A band whose top is not above its bottom is the whole band; the views
  // bring any other band inside what the bins cover.
  const int32_t low = std::clamp(ReadFieldNumber(BandLowField), int32_t{0}, MaxBandHz);
  // Both ends are clamped before they are compared, so 200 and 900000 become 200 and 500000, while
  // 600000 and 900000 both become 500000 and count as the whole band.
  const int32_t high = std::clamp(ReadFieldNumber(BandHighField), int32_t{0}, MaxBandHz);
  // The whole band is stored as 0 and 0; a single 0 at the bottom is an ordinary limit.
  Options.BandLowHz = high > low ? low : 0;
  Options.BandHighHz = high > low ? high : 0;
  Options.MarkerLevels = MarkerLevelsCheck->isChecked() ? 1 : 0;
  Options.BarReadout = BarReadoutCheck->isChecked() ? 1 : 0;
  Options.PeakHold = PeakHoldCheck->isChecked() ? 1 : 0;
  Options.ColourMap = ColourMapCheck->isChecked() ? 1 : 0;
  accept();
}

void TDisplayDialog::HandleDefaults() {
  for (QAbstractButton* check : {LogCheck, FitCheck, MarkerLevelsCheck, BarReadoutCheck, PeakHoldCheck, ColourMapCheck})
    check->setChecked(false);
  // Two zeros are the stored form of the whole band, and nothing reaches Options before OK.
  BandLowField->setText(QStringLiteral("0"));
  BandHighField->setText(QStringLiteral("0"));
}
