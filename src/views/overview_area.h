// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Where the file overview's plot lies in a window or picture of a given size:
// the margins for its axes, and under the plot the window's scroll bar.

#include <QRect>
#include <QSize>

// The strip under the plot that the window's scroll bar takes.
inline constexpr int OverviewScrollBarHeight = 16;

// The plot rectangle (right and bottom edges excluded) within `size`.
QRect OverviewPlotArea(QSize size, bool scrollBarGap);
