// SPDX-License-Identifier: GPL-3.0-or-later
#include "views/overview_area.h"

#include <algorithm>

namespace {

// Frequency labels left, legend right, time labels below.
constexpr int MarginLeft = 64, MarginTop = 18, MarginRight = 72, MarginBottom = 40;

}  // namespace

// The -1 turns excluded edges into the inclusive corners QRect takes; std::max leaves a tiny
// window an empty plot. 800 x 600 with the gap gives 664 x 526.
QRect OverviewPlotArea(QSize size, bool scrollBarGap) {
  const int bottom = size.height() - MarginBottom - (scrollBarGap ? OverviewScrollBarHeight : 0);
  return QRect(QPoint(MarginLeft, MarginTop), QPoint(std::max(MarginLeft, size.width() - MarginRight) - 1,
                                                      std::max(MarginTop, bottom) - 1));
}
