// SPDX-License-Identifier: GPL-3.0-or-later
#include "views/axis_labels.h"

#include <QFontMetrics>
#include <QPainter>
#include <algorithm>

#include "views/drawing_objects.h"
#include "views/fitting_font.h"
#include "views/pixel_drawing.h"

namespace {

// The least space between an end label of the x axis and the axis title.
constexpr int XLabelGap = 4;

}  // namespace

int SelectLabelFont(QPainter& dc, const TDrawingObjects& drawing, const TPaintGeometry& geometry) {
  dc.setFont(geometry.Printing() ? drawing.SmallFont : drawing.LargeFont);
  return geometry.Printing() ? drawing.SmallFontHeight : drawing.LargeFontHeight;
}

void DrawPlotXLabels(QPainter& dc, const TPlotRect& r, const TDrawingObjects& drawing, const TPaintGeometry& geometry,
                     const QString& title, const QString& first, const QString& last, int lastX, int rowOffset) {
  if (geometry.Area.bottom() < r.B) return;
  const int y = r.B + geometry.ScrollBarGap() + 3 + rowOffset;
  dc.save();
  SelectLabelFont(dc, drawing, geometry);
  dc.setPen(Qt::black);
  const int titleX = r.L + (r.R - r.L) / 2;
  DrawTopText(dc, titleX, y, TTextAlign::Center, title);
  // The end labels are centred on their ticks; one that would run into the
  // title or past the window's edge (long times, a narrow view) is condensed
  // to the room it has there. Labels that fit are drawn as they are.
  const QFont font = dc.font();
  const int titleWidth = QFontMetrics(font).horizontalAdvance(title);
  const int titleLeft = titleX - titleWidth / 2;
  const int titleRight = titleLeft + titleWidth;
  const int firstRoom = 2 * std::min(r.L, titleLeft - XLabelGap - r.L);
  const int lastRoom = 2 * std::min(geometry.Client.width() - lastX, lastX - titleRight - XLabelGap);
  dc.setFont(CondensedToFit(font, first, firstRoom));
  DrawTopText(dc, r.L, y, TTextAlign::Center, first);
  dc.setFont(CondensedToFit(font, last, lastRoom));
  DrawTopText(dc, lastX, y, TTextAlign::Center, last);
  dc.restore();
}
