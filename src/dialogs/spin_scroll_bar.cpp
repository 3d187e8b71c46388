// SPDX-License-Identifier: GPL-3.0-or-later
#include "dialogs/spin_scroll_bar.h"

#include <QLineEdit>

#include "platform/profile_file.h"

namespace {
// The thumb is parked in the middle so both arrows always answer; its position means nothing.
constexpr int ParkedValue = 1;
constexpr int SpinReadChars = 19;
}  // namespace

TSpinScrollBar::TSpinScrollBar(QWidget* parent) : QScrollBar(Qt::Vertical, parent) {
  setRange(0, 2 * ParkedValue);
  setValue(ParkedValue);
  setFocusPolicy(Qt::NoFocus);
  connect(this, &QAbstractSlider::actionTriggered, this, &TSpinScrollBar::HandleAction);
}

TSpinScrollBar::TSpinScrollBar(QWidget* parent, int id, int x, int y, int width, int height, QLineEdit* edit,
                               int32_t maxValue, int32_t minValue, int32_t step)
    : TSpinScrollBar(parent) {
  setObjectName(QString::number(id));
  setGeometry(x, y, width, height);
  Attach(edit, maxValue, minValue, step);
}

void TSpinScrollBar::Attach(QLineEdit* edit, int32_t maxValue, int32_t minValue, int32_t step) {
  Edit = edit;
  MaxValue = maxValue;
  MinValue = minValue;
  Step = step;
}

void TSpinScrollBar::HandleAction(int action) {
  // A vertical bar's top arrow is Qt's "subtract"; here it counts up.
  if (action == SliderSingleStepSub) SBLineUp();
  else if (action == SliderSingleStepAdd) SBLineDown();
  setSliderPosition(ParkedValue);
}

// 64-bit so a saturated field value plus a step cannot overflow.
static int64_t FieldValue(const QLineEdit* edit) {
  return ParseLeadingInt(edit->text().left(SpinReadChars).toStdString());
}

void TSpinScrollBar::SBLineUp() {
  if (!Edit) return;
  int64_t v = FieldValue(Edit) + Step;
  if (v >= MaxValue) v = MaxValue;
  WriteValue(v);
}

void TSpinScrollBar::SBLineDown() {
  if (!Edit) return;
  int64_t v = FieldValue(Edit) - Step;
  if (v <= MinValue) v = MinValue;
  WriteValue(v);
}

void TSpinScrollBar::WriteValue(int64_t value) { Edit->setText(QString::number(value)); }
