// SPDX-License-Identifier: GPL-3.0-or-later
#include "dialogs/markers_dialog.h"

#include <QAbstractButton>
#include <QLineEdit>

#include <algorithm>
#include <utility>

#include "dialogs/spin_scroll_bar.h"

namespace {
// Edits three markers, each made of a check box, a frequency field and a spin control. The
// parallel arrays here give marker k its control ids and default frequency, so their order must
// agree. SetupWindow shows Settings, Ok writes all three markers into Edited, and
// HandleMarkerCheck keeps a marker's field and spin enabled only while its box is checked.
constexpr int CheckIds[3] = {IdMarker1Check, IdMarker2Check, IdMarker3Check};
constexpr int FieldIds[3] = {IdMarker1Edit, IdMarker2Edit, IdMarker3Edit};
constexpr int SpinIds[3] = {IdMarker1Spin, IdMarker2Spin, IdMarker3Spin};
constexpr const char* DefaultFreqs[3] = {"1000", "2000", "3000"};
constexpr int32_t MaxMarkerFreq = 32767;  // what the 16-bit member holds
}  // namespace

TMarkersDialog::TMarkersDialog(QWidget* parent, const TAnalyzerSettings& settings, TSettingsHandover handover)
    : TTemplateDialog(parent, "DIALOG_MARKERS", settings, std::move(handover)) {
  for (int k = 0; k < 3; ++k) {
    MarkerChecks[k] = Button(CheckIds[k]);
    MarkerFields[k] = Edit(FieldIds[k]);
    MarkerSpins[k] = Spin(SpinIds[k]);
    // The spin control stops at 22000, but Ok accepts typed values up to MaxMarkerFreq.
    MarkerSpins[k]->Attach(MarkerFields[k], 22000, 0, 1);
    // k is captured by value because the loop variable is gone by the time the signal fires.
    connect(MarkerChecks[k], &QAbstractButton::toggled, this, [this, k] { HandleMarkerCheck(k); });
  }
}

void TMarkersDialog::SetupWindow() {
  for (int k = 0; k < 3; ++k) {
    MarkerChecks[k]->setChecked(Settings.MarkerEnable[k] != 0);
    // setChecked emits toggled only when the state changes, so the enabling is also set directly
    // for a box that already had the right state.
    HandleMarkerCheck(k);
    MarkerFields[k]->setText(QString::number(Settings.MarkerFreq[k]));
  }
}

void TMarkersDialog::HandleMarkerCheck(int marker) {
  EnableAll({MarkerFields[marker], MarkerSpins[marker]}, MarkerChecks[marker]->isChecked());
}

void TMarkersDialog::Ok() {
  for (int k = 0; k < 3; ++k) {
    Edited.MarkerEnable[k] = MarkerChecks[k]->isChecked() ? 1 : 0;
    // Any typed frequency is taken, but one the member cannot hold would come
    // back as a different (even negative) frequency; keep it within 0 .. 32767.
    int32_t freq = std::clamp(ReadFieldNumber(MarkerFields[k]), int32_t{0}, MaxMarkerFreq);
    // The clamp makes this cast lossless: 40000 is stored as 32767, where a bare cast would give
    // -25536.
    Edited.MarkerFreq[k] = static_cast<int16_t>(freq);
  }
  accept();
}

void TMarkersDialog::HandleDefaults() {
  for (int k = 0; k < 3; ++k) {
    MarkerChecks[k]->setChecked(true);
    MarkerFields[k]->setText(QString::fromUtf8(DefaultFreqs[k]));
    HandleMarkerCheck(k);
  }
}
