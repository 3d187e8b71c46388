// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The horizontal scroll bar under a plot. User actions (arrows, page clicks,
// dragging the thumb, keys) tell the owning view through `Moved`; the view's
// own changes of range and position go through the Quiet setters and tell
// nobody, so a view can follow the data without seeking.

#include <QScrollBar>

class TPlotScrollBar : public QScrollBar {
  Q_OBJECT
 public:
  explicit TPlotScrollBar(QWidget* parent);

  void SetRangeQuietly(int maximum, int pageStep);
  void SetPositionQuietly(int position);

 signals:
  void Moved();
};
