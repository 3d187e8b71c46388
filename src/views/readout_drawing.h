// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// How a plot draws its mouse readout (crosshair, value boxes, a band's
// edges) on the screen image it is given. Lines are inverted, so drawing one
// twice removes it; the boxes save and restore the pixels under them.

#include <QImage>
#include <QPoint>

#include "views/plot_layout.h"

class QPainter;
struct TDrawingObjects;

// The text of `value` in format `code` within a 10-byte buffer (at most 9 characters).
const char* FormatReadoutValue(char (&text)[10], float value, int code);

// The x box sits above the plot, the y box left of it.
enum class TReadoutBox { X, Y };

class TReadoutDrawing {
 public:
  explicit TReadoutDrawing(const TDrawingObjects& drawing);

  // Where the boxes of the point `p` go on a plain plot: 36 x 16 boxes by their top-left corner.
  static QPoint XBoxCorner(const TPlotRect& plot, QPoint p) { return QPoint(p.x() - 18, plot.T - 17); }
  static QPoint YBoxCorner(const TPlotRect& plot, QPoint p) { return QPoint(plot.L - 37, p.y() - 8); }

  // The crosshair through `p`, within the plot's region.
  static void DrawCross(QPainter& dc, const TPlotLayout& layout, QPoint p);
  // The two edges of a band being dragged out, at columns x0 and x1 (one line when equal).
  static void DrawBandLines(QPainter& dc, const TPlotLayout& layout, int x0, int x1);

  // The box `box` at `corner` showing `value` in format `code`; the pixels of
  // `screen` under it are kept for RestoreUnderBox.
  void DrawValueBox(QPainter& dc, const QImage& screen, QPoint corner, TReadoutBox box, float value, int code);
  void RestoreUnderBox(QPainter& dc, QPoint corner, TReadoutBox box) const;

 private:
  const TDrawingObjects& Drawing;
  // The boxes drawn and the screen pixels saved under them.
  QImage XBoxImage, XBoxSave, YBoxImage, YBoxSave;
};
