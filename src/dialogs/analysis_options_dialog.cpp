// SPDX-License-Identifier: GPL-3.0-or-later
#include "dialogs/analysis_options_dialog.h"

#include <QAbstractButton>

#include "acquisition/analyzer.h"

namespace {

// Each check box and the flag it sets.
struct TOptionCheck {
  int Id;
  int16_t TAnalyzerSettings::*Flag;
};
constexpr TOptionCheck OptionChecks[] = {
    {IdLargeTransforms, &TAnalyzerSettings::LargeTransforms},
    {IdPrecisePeak, &TAnalyzerSettings::PrecisePeak},
    {IdGaplessRealTime, &TAnalyzerSettings::GaplessRealTime},
};

}  // namespace

TAnalysisOptionsDialog::TAnalysisOptionsDialog(QWidget* parent, TAnalyzer& analyzer)
    : TTemplateDialog(parent, "DIALOG_ANALYSIS", analyzer),
      LargeTransformsCheck(Button(IdLargeTransforms)),
      PrecisePeakCheck(Button(IdPrecisePeak)),
      GaplessCheck(Button(IdGaplessRealTime)) {}

void TAnalysisOptionsDialog::SetupWindow() {
  for (const TOptionCheck& c : OptionChecks) Button(c.Id)->setChecked(Analyzer.Settings.*c.Flag != 0);
}

void TAnalysisOptionsDialog::Ok() {
  for (const TOptionCheck& c : OptionChecks) Edited.*c.Flag = Button(c.Id)->isChecked() ? 1 : 0;
  accept();
}

void TAnalysisOptionsDialog::HandleDefaults() {
  for (const TOptionCheck& c : OptionChecks) Button(c.Id)->setChecked(false);
}
