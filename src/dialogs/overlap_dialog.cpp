// SPDX-License-Identifier: GPL-3.0-or-later
#include "dialogs/overlap_dialog.h"

#include <QLabel>
#include <QLineEdit>

#include <utility>

#include "resources/string_table.h"
#include "dialogs/message_box.h"
#include "dialogs/spin_scroll_bar.h"

// Edits the overlap percentage and shows the resulting time between block starts. The textChanged
// connection recomputes that readout whenever the field changes, including changes made by the
// code. OverlapInForce gates the whole dialog: when it is false, SetupWindow disables the
// controls, Ok accepts without touching the percentage and HandleDefaults does nothing.
TOverlapDialog::TOverlapDialog(QWidget* parent, const TAnalyzerSettings& settings, TSettingsHandover handover)
    : TTemplateDialog(parent, "DIALOG_OVERLAP", settings, std::move(handover)),
      OverlapEdit(Edit(IdOverlapEdit)),
      OverlapSpin(Spin(IdOverlapSpin)),
      TimeText(Label(IdOverlapTime)) {
  OverlapSpin->Attach(OverlapEdit, 99, 0, 1);
  connect(OverlapEdit, &QLineEdit::textChanged, this, [this] { UpdateTimeResolution(); });
}

void TOverlapDialog::SetupWindow() {
  OverlapEdit->setText(QString::number(Settings.OverlapPercent));
  // Overlap applies to Post Process only, as the dialog says (and to gapless Real Time, an option of ours).
  if (!Settings.OverlapInForce()) EnableAll({OverlapEdit, OverlapSpin}, false);
  // setText emits nothing when the text stays the same, so the readout is also computed directly.
  UpdateTimeResolution();
}

void TOverlapDialog::UpdateTimeResolution() {
  int32_t v = ReadFieldNumber(OverlapEdit, 19);
  // Avoids a division by zero; the readout keeps its former text.
  if (Settings.SamplingRate == 0) return;
  // The share of a block that is new, in milliseconds: 50 percent overlap, 512 points and 11025 Hz
  // give 500 * 512 / 11025, about 23.22.
  float t = static_cast<float>((100.0 - v) * 1000 / 100 * Settings.FFTSize / Settings.SamplingRate);
  TimeText->setText(QString::fromStdString(FormatText("%5.2f %s", t, LoadResString(StrMillisecondsWord))));
}

void TOverlapDialog::Ok() {
  if (Settings.OverlapInForce()) {
    int32_t v = ReadFieldNumber(OverlapEdit);
    // At 100 percent successive blocks would start at the same time, so 99 is the top.
    if (v < 0 || v > 99) {
      ShowValidationError(this, QString::fromUtf8(LoadResString(StrOverlapRange)));
      OverlapEdit->setText(QStringLiteral("50"));
      // Returning without accept keeps the dialog open, now showing 50.
      return;
    }
    Edited.OverlapPercent = static_cast<int16_t>(v);
  }
  accept();
}

void TOverlapDialog::HandleDefaults() {
  if (!Settings.OverlapInForce()) return;
  OverlapEdit->setText(QStringLiteral("50"));
  UpdateTimeResolution();
}
