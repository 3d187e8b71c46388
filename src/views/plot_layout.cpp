// SPDX-License-Identifier: GPL-3.0-or-later
#include "views/plot_layout.h"

#include "views/pixel_drawing.h"

void TPlotLayout::PlaceInClient(QSize client, int extent) {
  PlotRect = {44, 18, client.width() - 44, client.height() - 34};
  PlotRegion = EdgeRect(PlotRect.L, PlotRect.T, PlotRect.R, PlotRect.B);
  if (PlotRect.R - PlotRect.L > extent) PlotRect.R = PlotRect.L + extent;
}
