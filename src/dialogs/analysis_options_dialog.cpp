// SPDX-License-Identifier: GPL-3.0-or-later
#include "dialogs/analysis_options_dialog.h"

#include <QAbstractButton>

#include <utility>


namespace {

// Each check box and the flag it sets.
struct TOptionCheck {
  int Id;
  // Applied to Settings when the boxes are filled and to Edited when they are read back.
  int16_t TAnalyzerSettings::*Flag;
};
// The loops below use Button's result directly, so each Id here must name a button in
// DIALOG_ANALYSIS.
constexpr TOptionCheck OptionChecks[] = {
    {IdLargeTransforms, &TAnalyzerSettings::LargeTransforms},
    {IdPrecisePeak, &TAnalyzerSettings::PrecisePeak},
    {IdGaplessRealTime, &TAnalyzerSettings::GaplessRealTime},
};

}  // namespace

TAnalysisOptionsDialog::TAnalysisOptionsDialog(QWidget* parent, const TAnalyzerSettings& settings,
                                               TSettingsHandover handover)
    : TTemplateDialog(parent, "DIALOG_ANALYSIS", settings, std::move(handover)),
      LargeTransformsCheck(Button(IdLargeTransforms)),
      PrecisePeakCheck(Button(IdPrecisePeak)),
      GaplessCheck(Button(IdGaplessRealTime)) {}

void TAnalysisOptionsDialog::SetupWindow() {
  for (const TOptionCheck& c : OptionChecks) Button(c.Id)->setChecked(Settings.*c.Flag != 0);
}

void TAnalysisOptionsDialog::Ok() {
  // HandleOk has just copied Settings into Edited, so other settings pass through unchanged. A
  // stored 2 shows as checked and is written back as 1.
  for (const TOptionCheck& c : OptionChecks) Edited.*c.Flag = Button(c.Id)->isChecked() ? 1 : 0;
  accept();
}

// Clears the boxes only; Edited takes the zeros once OK runs.
void TAnalysisOptionsDialog::HandleDefaults() {
  for (const TOptionCheck& c : OptionChecks) Button(c.Id)->setChecked(false);
}
