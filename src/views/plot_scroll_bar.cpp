// SPDX-License-Identifier: GPL-3.0-or-later
#include "views/plot_scroll_bar.h"

#include <QSignalBlocker>

TPlotScrollBar::TPlotScrollBar(QWidget* parent) : QScrollBar(Qt::Horizontal, parent) {
  setSingleStep(1);
  // valueChanged also fires for thumb tracking; programmatic changes are blocked below.
  connect(this, &QScrollBar::valueChanged, this, [this] { emit Moved(); });
}

void TPlotScrollBar::SetRangeQuietly(int maximum, int pageStep) {
  // Qt pulls the current value into a new range, which would emit Moved without the blocker.
  const QSignalBlocker blocker(this);
  setRange(0, maximum < 0 ? 0 : maximum);
  setPageStep(pageStep < 0 ? 0 : pageStep);
}

void TPlotScrollBar::SetPositionQuietly(int position) {
  const QSignalBlocker blocker(this);
  setValue(position);
}
