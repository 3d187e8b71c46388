// SPDX-License-Identifier: GPL-3.0-or-later
#include "dialogs/scaling_dialog.h"

#include <QAbstractButton>
#include <QLabel>
#include <QLineEdit>

#include <cmath>
#include <utility>

#include "resources/string_table.h"
#include "dialogs/message_box.h"
#include "dialogs/spin_scroll_bar.h"

// Edits the display gain and the amplitude axis with its plot range. The Auto and Manual buttons
// switch the gain controls, and Linear and Log switch the range controls. These handlers hang on
// clicked, which setChecked does not emit, so SetupWindow and HandleDefaults must set the enabling
// themselves after choosing a button. Ok validates gain first and range second, and accepts only
// when both pass.
TScalingDialog::TScalingDialog(QWidget* parent, const TAnalyzerSettings& settings, TSettingsHandover handover)
    : TTemplateDialog(parent, "DIALOG_SCALING", settings, std::move(handover)),
      AutoButton(Button(IdScalingAuto)),
      ManualButton(Button(IdScalingManual)),
      GainLabel(Label(IdScalingGainLabel)),
      GainField(Edit(IdScalingGainEdit)),
      GainFieldSpin(Spin(IdScalingGainSpin)),
      LinearButton(Button(IdScalingLinear)),
      LogButton(Button(IdScalingLog)),
      RangeField(Edit(IdScalingRangeEdit)),
      RangeSpin(Spin(IdScalingRangeSpin)),
      RangeLabel(Label(IdScalingRangeLabel)) {
  const int bytes = settings.BytesPerSample();
  // The limits grow with the sample width: 1 byte gives a gain of 0 to 48 and a range of 6 to 48,
  // 2 bytes give 0 to 96 and 12 to 96.
  GainFieldSpin->Attach(GainField, bytes * 48, 0, 1);
  RangeSpin->Attach(RangeField, bytes * 48, bytes * 6, 1);
  connect(AutoButton, &QAbstractButton::clicked, this, [this] { HandleAuto(); });
  connect(ManualButton, &QAbstractButton::clicked, this, [this] { HandleManual(); });
  connect(LinearButton, &QAbstractButton::clicked, this, [this] { HandleLinear(); });
  connect(LogButton, &QAbstractButton::clicked, this, [this] { HandleLog(); });
}

void TScalingDialog::EnableGainControls(bool enabled) { EnableAll({GainField, GainFieldSpin, GainLabel}, enabled); }
void TScalingDialog::EnableRangeControls(bool enabled) { EnableAll({RangeField, RangeSpin, RangeLabel}, enabled); }

void TScalingDialog::SetupWindow() {
  const bool autoScale = Settings.AutoScale == 1;
  // Any AutoScale value other than 1 shows as manual.
  SetChecked(autoScale ? AutoButton : ManualButton, true);
  EnableGainControls(!autoScale);
  GainField->setText(QString::number(Settings.GainDB));
  // Any type other than ScaleLinear shows as logarithmic, and Ok then stores ScaleLogarithmic for
  // it.
  const bool logarithmic = Settings.ScaleType != ScaleLinear;
  SetChecked(logarithmic ? LogButton : LinearButton, true);
  EnableRangeControls(logarithmic);
  RangeField->setText(QString::number(Settings.PlotRangeDB));
}

// Each step writes as it goes: a refused range keeps the gain settings already written.
void TScalingDialog::Ok() {
    const int maxDB = Settings.MaxGainDB();
  Edited.AutoScale = AutoButton->isChecked() ? 1 : 0;
  Edited.ScaleType = LogButton->isChecked() ? ScaleLogarithmic : ScaleLinear;
  int32_t gain = ReadFieldNumber(GainField);
  // The gain is checked even with Auto chosen, when its field is disabled, so the stored number is
  // within 0 to maxDB in either mode.
  if (gain < 0 || gain > maxDB) {
    ShowValidationError(this, QString::fromStdString(FormatText(LoadResString(StrGainRange), maxDB)));
    return;
  }
  Edited.GainDB = static_cast<int16_t>(gain);
  int32_t range = ReadFieldNumber(RangeField);
  const int minRange = Settings.BytesPerSample() * 6;
  // With 2-byte samples minRange is 12, so a range of 10 is refused; the linear axis does not skip
  // this check.
  if (range < minRange || range > maxDB) {
    ShowValidationError(this, QString::fromStdString(FormatText(LoadResString(StrPlotRangeRange), minRange, maxDB)));
    return;
  }
  Edited.PlotRangeDB = static_cast<int16_t>(range);
  accept();
}

void TScalingDialog::HandleDefaults() {
  SetChecked(ManualButton, true);
  GainField->setText(QStringLiteral("20"));
  EnableGainControls(true);
  // 2-byte samples default to the logarithmic axis, any other width to the linear one.
  const bool logarithmic = Settings.BytesPerSample() == 2;
  SetChecked(logarithmic ? LogButton : LinearButton, true);
  EnableRangeControls(logarithmic);
}
