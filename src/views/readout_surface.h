// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// What the mouse readout needs of the plot it runs on: the screen image it
// draws into with the plot's own drawing calls (inverted lines, so drawing
// one twice removes it), the values under the mouse, the cursor, and the
// zoom a dragged band asks for.

#include <QImage>
#include <QPoint>

#include "views/plot_layout.h"

class QPainter;

enum class TReadoutCursor { Arrow, Plot, Blank };

class TReadoutSurface {
 public:
  // The image the window shows; null before the first layout.
  virtual QImage& ReadoutScreen() = 0;
  // The image changed between paints: show it.
  virtual void ShowReadoutScreen() = 0;
  virtual void UseReadoutCursor(TReadoutCursor cursor) = 0;
  virtual const TPlotRect& ReadoutPlotRect() const = 0;
  virtual bool PlotContains(QPoint point) const = 0;
  virtual float XValueAt(QPoint point) const = 0;
  virtual float YValueAt(QPoint point) const = 0;

  virtual void DrawCrosshair(QPainter& dc, QPoint point) = 0;
  virtual void DrawXReadout(QPainter& dc, QPoint point, float value) = 0;
  virtual void EraseXReadout(QPainter& dc, QPoint point) = 0;
  virtual void DrawYReadout(QPainter& dc, QPoint point, float value) = 0;
  virtual void EraseYReadout(QPainter& dc, QPoint point) = 0;
  // The two edges of a band being dragged out, at columns x0 and x1.
  virtual void DrawBandEdges(QPainter& dc, int x0, int x1) = 0;
  // The band from client column x0 to x1 (either order) becomes the zoomed band.
  virtual void ZoomToColumns(int x0, int x1) = 0;

 protected:
  ~TReadoutSurface() = default;
};
