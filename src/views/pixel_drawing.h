// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Drawing helpers with the pixel rules the views are laid out by: rectangles
// are (left, top, right, bottom) with the right and bottom edge excluded,
// lines include their start point and exclude their end point, and text is
// placed by its top edge with left, centred or right alignment.

#include <QColor>
#include <QImage>
#include <QPen>
#include <QPainter>
#include <QRect>
#include <QString>

enum class TTextAlign { Left, Center, Right };

// The rectangle [left, right) x [top, bottom) as a QRect (empty when inverted).
QRect EdgeRect(int left, int top, int right, int bottom);

// A line from (x1, y1) towards (x2, y2), without the end point, in the
// painter's pen. A zero-length line draws nothing.
void DrawEdgeLine(QPainter& painter, int x1, int y1, int x2, int y2);

// Fills [left, right) x [top, bottom) with `brush`, then outlines it with the
// painter's pen (when it has one) along its outermost pixels.
void DrawEdgeRectangle(QPainter& painter, int left, int top, int right, int bottom, const QBrush& brush);

// Text with its top edge at y; `x` is its left edge, centre or right edge.
// `background` (when valid) fills the text's cell first (opaque text).
void DrawTopText(QPainter& painter, int x, int y, TTextAlign align, const QString& text,
                 const QColor& background = QColor());

// A string-table text, copied out of the table's shared buffer at once.
QString ResText(int id);
// An axis title: text `word` and a blank, then text `unit` ("Time (secs)").
QString AxisTitle(int word, int unit);

// A painter on an image whose lines invert what they cross, so that drawing
// a line twice removes it (the readout's crosshair, a band being dragged).
class TInvertingPainter : public QPainter {
 public:
  explicit TInvertingPainter(QImage& screen) : QPainter(&screen) {
    setCompositionMode(QPainter::RasterOp_NotDestination);
    setPen(QPen(Qt::black, 0, Qt::SolidLine, Qt::FlatCap));
  }
};
