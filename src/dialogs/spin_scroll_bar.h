// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The small vertical scroll bar beside a numeric edit field: its arrows step
// the number in the field by a fixed amount. It keeps no value of its own; it
// reads the field's text, steps, clamps on the side it moves towards, and
// writes the text back, so the field's owner sees an ordinary text change.

#include <QScrollBar>

#include <cstdint>

class QLineEdit;

class TSpinScrollBar : public QScrollBar {
 public:
  // A bar placed by its owner (a dialog's template); tie it to a field with Attach.
  explicit TSpinScrollBar(QWidget* parent);
  // A bar the program places itself, in pixels of `parent`.
  TSpinScrollBar(QWidget* parent, int id, int x, int y, int width, int height, QLineEdit* edit, int32_t maxValue,
                 int32_t minValue, int32_t step);

  void Attach(QLineEdit* edit, int32_t maxValue, int32_t minValue, int32_t step);

  // Up arrow: field + Step, at most MaxValue. Down arrow: field - Step, at least MinValue.
  void SBLineUp();
  void SBLineDown();

  QLineEdit* Edit = nullptr;  // not owned
  int32_t MaxValue = 0;
  int32_t MinValue = 0;
  int32_t Step = 1;

 private:
  void HandleAction(int action);
  void WriteValue(int64_t value);
};
