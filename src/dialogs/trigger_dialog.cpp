// SPDX-License-Identifier: GPL-3.0-or-later
#include "dialogs/trigger_dialog.h"

#include <QAbstractButton>
#include <QLineEdit>

#include "acquisition/analyzer.h"
#include "resources/string_table.h"
#include "dialogs/message_box.h"
#include "dialogs/spin_scroll_bar.h"

TTriggerDialog::TTriggerDialog(QWidget* parent, TAnalyzer& analyzer)
    : TTemplateDialog(parent, "DIALOG_TRIGGER", analyzer),
      EnableCheck(Button(IdTriggerEnable)),
      ReArmCheck(Button(IdTriggerReArm)),
      ThresholdField(Edit(IdTriggerEdit)),
      ThresholdSpin(Spin(IdTriggerSpin)) {
  // The spin runs over the full sample range; OK accepts only half of it.
  ThresholdSpin->Attach(ThresholdField, analyzer.Settings.FullScale(), -analyzer.Settings.FullScale(), 10);
}

void TTriggerDialog::SetupWindow() {
  EnableCheck->setChecked(Analyzer.Settings.TriggerEnable != 0);
  ReArmCheck->setChecked(Analyzer.Settings.TriggerAutoReset != 0);
  ThresholdField->setText(QString::number(Analyzer.Settings.TriggerThreshold));
}

void TTriggerDialog::Ok() {
  TAnalyzer& a = Analyzer;
  Edited.TriggerEnable = EnableCheck->isChecked() ? 1 : 0;
  Edited.TriggerAutoReset = ReArmCheck->isChecked() ? 1 : 0;
  int32_t threshold = ReadFieldNumber(ThresholdField);
  int32_t half = a.Settings.FullScale() / 2;
  if (threshold < -half || threshold > half) {
    ShowValidationError(this, QString::fromStdString(
                                  FormatText(LoadResString(StrThresholdRange), static_cast<long>(-half), static_cast<long>(half))));
    return;
  }
  Edited.TriggerThreshold = threshold;
  accept();
}

void TTriggerDialog::HandleDefaults() {
  EnableCheck->setChecked(true);
  ReArmCheck->setChecked(true);
  if (Analyzer.Settings.BytesPerSample() == 1) ThresholdField->setText(QStringLiteral("60"));
  else if (Analyzer.Settings.BytesPerSample() == 2) ThresholdField->setText(QStringLiteral("20000"));
}
