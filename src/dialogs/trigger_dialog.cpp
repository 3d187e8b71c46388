// SPDX-License-Identifier: GPL-3.0-or-later
#include "dialogs/trigger_dialog.h"

#include <QAbstractButton>
#include <QLineEdit>

#include <utility>

#include "resources/string_table.h"
#include "dialogs/message_box.h"
#include "dialogs/spin_scroll_bar.h"

// Edits the trigger's two flags and its threshold. SetupWindow and HandleDefaults only fill the
// controls, and the spin only rewrites the field's text. The number is therefore read and
// range-checked in Ok, which copies the controls into Edited.
TTriggerDialog::TTriggerDialog(QWidget* parent, const TAnalyzerSettings& settings, TSettingsHandover handover)
    : TTemplateDialog(parent, "DIALOG_TRIGGER", settings, std::move(handover)),
      EnableCheck(Button(IdTriggerEnable)),
      ReArmCheck(Button(IdTriggerReArm)),
      ThresholdField(Edit(IdTriggerEdit)),
      ThresholdSpin(Spin(IdTriggerSpin)) {
  // The spin runs over the full sample range; OK accepts only half of it.
  ThresholdSpin->Attach(ThresholdField, settings.FullScale(), -settings.FullScale(), 10);
}

void TTriggerDialog::SetupWindow() {
  EnableCheck->setChecked(Settings.TriggerEnable != 0);
  ReArmCheck->setChecked(Settings.TriggerAutoReset != 0);
  ThresholdField->setText(QString::number(Settings.TriggerThreshold));
}

void TTriggerDialog::Ok() {
    // Both flags reach Edited before the threshold is checked; after a refusal the next OK writes
    // them again.
    Edited.TriggerEnable = EnableCheck->isChecked() ? 1 : 0;
  Edited.TriggerAutoReset = ReArmCheck->isChecked() ? 1 : 0;
  int32_t threshold = ReadFieldNumber(ThresholdField);
  // Integer division, with both limits allowed: a full scale of 127 would accept -63 to 63.
  int32_t half = Settings.FullScale() / 2;
  if (threshold < -half || threshold > half) {
    ShowValidationError(this, QString::fromStdString(
                                  FormatText(LoadResString(StrThresholdRange), static_cast<long>(-half), static_cast<long>(half))));
    // Returning without accept() keeps the dialog open so the number can be corrected.
    return;
  }
  Edited.TriggerThreshold = threshold;
  accept();
}

void TTriggerDialog::HandleDefaults() {
  EnableCheck->setChecked(true);
  ReArmCheck->setChecked(true);
  // Any other sample width leaves the threshold text as it is.
  if (Settings.BytesPerSample() == 1) ThresholdField->setText(QStringLiteral("60"));
  else if (Settings.BytesPerSample() == 2) ThresholdField->setText(QStringLiteral("20000"));
}
