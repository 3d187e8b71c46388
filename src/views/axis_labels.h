// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The labels under a plot: the label font of the medium and the x axis's
// title with its end labels.

#include <QString>

#include "views/paint_geometry.h"
#include "views/plot_layout.h"

class QPainter;
struct TDrawingObjects;

// Selects the label font (large on screen, small in print) and returns its height.
int SelectLabelFont(QPainter& dc, const TDrawingObjects& drawing, const TPaintGeometry& geometry);

// `title` centred under the plot, `first` under its left edge and `last`
// centred on `lastX`; nothing when the area painted ends above the plot's bottom.
void DrawPlotXLabels(QPainter& dc, const TPlotRect& plot, const TDrawingObjects& drawing, const TPaintGeometry& geometry,
                     const QString& title, const QString& first, const QString& last, int lastX, int rowOffset);
