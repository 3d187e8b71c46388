// SPDX-License-Identifier: GPL-3.0-or-later
#include "views/drawing_objects.h"

#include <QFile>
#include <QFontMetrics>
#include <QPixmap>

namespace {

// The frame's font heights are character-cell heights (ascent plus descent):
// the readout boxes, label strips and legend were laid out for them. Qt sizes
// fonts by the em, so take the largest size whose cell fits.
QFont ArialFont(int cellHeight) {
  QFont font("Arial");
  int pixels = cellHeight;
  font.setPixelSize(pixels);
  while (pixels > 1 && QFontMetrics(font).height() > cellHeight) font.setPixelSize(--pixels);
  return font;
}

QCursor ResourceCursor(const char* path, Qt::CursorShape fallback) {
  if (!QFile::exists(path)) return QCursor(fallback);
  const QPixmap picture(path);
  if (picture.isNull()) return QCursor(fallback);
  return QCursor(picture, picture.width() / 2, picture.height() / 2);
}

}  // namespace

TDrawingObjects TDrawingObjects::Create() {
  TDrawingObjects objects;
  objects.DarkRedPen = QPen(QColor(127, 0, 0), 0, Qt::SolidLine, Qt::FlatCap);
  objects.BlackBrush = QBrush(QColor(0, 0, 0));
  objects.GrayBrush = QBrush(QColor(192, 192, 192));
  objects.LargeFont = ArialFont(14);
  objects.LargeFontHeight = 14;
  objects.SmallFont = ArialFont(6);
  objects.SmallFontHeight = 6;
  objects.PlotCursor = ResourceCursor(":/cursors/plot.png", Qt::CrossCursor);
  objects.BlankCursor = ResourceCursor(":/cursors/blank.png", Qt::BlankCursor);
  objects.ArrowCursor = QCursor(Qt::ArrowCursor);
  return objects;
}
