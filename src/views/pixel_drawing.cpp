// SPDX-License-Identifier: GPL-3.0-or-later
#include "views/pixel_drawing.h"

#include <QFontMetrics>
#include <QTransform>

#include <algorithm>
#include <cmath>

#include "resources/string_table.h"

QRect EdgeRect(int left, int top, int right, int bottom) {
  if (right <= left || bottom <= top) return QRect();
  return QRect(left, top, right - left, bottom - top);
}

void DrawEdgeLine(QPainter& painter, int x1, int y1, int x2, int y2) {
  if (x1 == x2 && y1 == y2) return;
  // Flat caps leave the end pixel out, as the layout expects.
  if (painter.pen().capStyle() != Qt::FlatCap) {
    QPen pen = painter.pen();
    pen.setCapStyle(Qt::FlatCap);
    painter.setPen(pen);
  }
  painter.drawLine(x1, y1, x2, y2);
}

void DrawEdgeRectangle(QPainter& painter, int left, int top, int right, int bottom, const QBrush& brush) {
  const QRect area = EdgeRect(left, top, right, bottom);
  if (area.isEmpty()) return;
  painter.fillRect(area, brush);
  if (painter.pen().style() == Qt::NoPen) return;
  painter.save();
  painter.setBrush(Qt::NoBrush);
  painter.drawRect(area.adjusted(0, 0, -1, -1));
  painter.restore();
}

void DrawTopText(QPainter& painter, int x, int y, TTextAlign align, const QString& text, const QColor& background) {
  const QFontMetrics metrics(painter.font());
  const int width = metrics.horizontalAdvance(text);
  int offset = 0;
  if (align == TTextAlign::Center) offset = -(width / 2);
  if (align == TTextAlign::Right) offset = -width;
  // A page maps the client area with unequal x and y scales. The anchor maps
  // as the layout says; the glyphs take the smaller of the two scales, so they
  // keep their shape and still fit where the layout put them.
  const QTransform mapping = painter.combinedTransform();
  const double sx = std::abs(mapping.m11()), sy = std::abs(mapping.m22());
  const bool unequal = mapping.type() == QTransform::TxScale && std::abs(sx - sy) > 1e-6 * std::max(sx, sy);
  if (!unequal) {
    if (background.isValid()) painter.fillRect(QRect(x + offset, y, width, metrics.height()), background);
    painter.drawText(x + offset, y + metrics.ascent(), text);
    return;
  }
  const QPointF anchor = mapping.map(QPointF(x, y));
  const double scale = std::min(sx, sy);
  painter.save();
  painter.setViewTransformEnabled(false);
  painter.setWorldTransform(QTransform(scale, 0, 0, scale, anchor.x(), anchor.y()));
  if (background.isValid()) painter.fillRect(QRect(offset, 0, width, metrics.height()), background);
  painter.drawText(offset, metrics.ascent(), text);
  painter.restore();
}

QString ResText(int id) { return QString::fromUtf8(LoadResString(id)); }

QString AxisTitle(int word, int unit) {
  // Each text is copied before the next load overwrites the shared buffer.
  const QString first = QString::fromUtf8(FormatText("%s ", LoadResString(word)).c_str());
  return first + ResText(unit);
}
