// SPDX-License-Identifier: GPL-3.0-or-later
#include "views/readout_drawing.h"

#include <QPainter>
#include <cmath>
#include <cstdio>

#include "resources/string_table.h"
#include "views/drawing_objects.h"
#include "views/pixel_drawing.h"

namespace {

// Formats the readout's numbers and paints its crosshair, band edges and value boxes with the
// painter handed in. DrawValueBox copies the screen pixels under the box into that axis's save
// image, composes the box off screen and then copies it in. RestoreUnderBox puts the saved pixels
// back, so it needs the corner and axis of the latest DrawValueBox. Each axis has one save image:
// a second box on the same axis before a restore loses the pixels under the first.
constexpr int BoxWidth = 36;
constexpr int BoxHeight = 16;

}  // namespace

const char* FormatReadoutValue(char (&text)[10], float value, int code) {
  const float magnitude = std::fabs(value);
  switch (code) {
    case FormatInteger: {
      // Beyond the 32-bit range the value is pinned, never converted with overflow.
      double whole = std::trunc(static_cast<double>(value));
      // Negated so that NaN, which fails every comparison, is pinned here too and never reaches
      // the cast.
      if (!(whole > -2147483648.0)) whole = -2147483648.0;
      if (whole > 2147483647.0) whole = 2147483647.0;
      FormatInto(text, sizeof text, "%ld", static_cast<long>(whole));
      break;
    }
    case FormatFixed1: FormatInto(text, sizeof text, "%4.1f", value); break;
    case FormatFixed2: FormatInto(text, sizeof text, "%4.2f", value); break;
    case FormatFixed3: FormatInto(text, sizeof text, "%4.3f", value); break;
    case FormatAuto:
      // The magnitude is tested before rounding: 0.5 gives "0.500" and 12.34 gives "12.3", but
      // 9.999 still takes two decimals and gives "10.00".
      if (magnitude < 1.0f) FormatInto(text, sizeof text, "%4.3f", value);
      else if (magnitude < 10.0f) FormatInto(text, sizeof text, "%4.2f", value);
      else if (magnitude < 100.0f) FormatInto(text, sizeof text, "%4.1f", value);
      else FormatInto(text, sizeof text, "%4.0f", value);
      break;
    default: text[0] = '\0'; break;
  }
  return text;
}

TReadoutDrawing::TReadoutDrawing(const TDrawingObjects& drawing) : Drawing(drawing) {
  for (QImage* box : {&XBoxImage, &XBoxSave, &YBoxImage, &YBoxSave}) {
    *box = QImage(BoxWidth, BoxHeight, QImage::Format_RGB32);
    box->fill(Qt::white);
  }
}

void TReadoutDrawing::DrawCross(QPainter& dc, const TPlotLayout& layout, QPoint p) {
  const TPlotRect& r = layout.PlotRect;
  dc.save();
  dc.setClipRect(layout.PlotRegion);
  DrawEdgeLine(dc, r.L, p.y(), r.R, p.y());
  DrawEdgeLine(dc, p.x(), r.T, p.x(), r.B);
  dc.restore();
}

void TReadoutDrawing::DrawBandLines(QPainter& dc, const TPlotLayout& layout, int x0, int x1) {
  const TPlotRect& r = layout.PlotRect;
  dc.save();
  dc.setClipRect(layout.PlotRegion);
  DrawEdgeLine(dc, x0, r.T, x0, r.B);
  // Inverting the same column twice would cancel out, so an empty band must draw its line once.
  if (x1 != x0) DrawEdgeLine(dc, x1, r.T, x1, r.B);
  dc.restore();
}

void TReadoutDrawing::DrawValueBox(QPainter& dc, const QImage& screen, QPoint corner, TReadoutBox which, float value,
                                   int code) {
  QImage& save = which == TReadoutBox::X ? XBoxSave : YBoxSave;
  QImage& box = which == TReadoutBox::X ? XBoxImage : YBoxImage;
  {
    QPainter saver(&save);
    saver.setCompositionMode(QPainter::CompositionMode_Source);
    // The gray stays wherever the box reaches past the screen image and there are no pixels to
    // copy.
    saver.fillRect(save.rect(), Drawing.GrayBrush);
    saver.drawImage(QPoint(0, 0), screen, QRect(corner, save.size()));
  }
  {
    QPainter image(&box);
    image.setPen(QPen(Qt::black, 0));
    DrawEdgeRectangle(image, 0, 0, BoxWidth, BoxHeight, QBrush(Qt::white));
    char text[10];
    FormatReadoutValue(text, value, code);
    image.setFont(Drawing.LargeFont);
    DrawTopText(image, 18, 1, TTextAlign::Center, QString::fromLatin1(text), Qt::white);
  }
  dc.save();
  dc.setCompositionMode(QPainter::CompositionMode_Source);
  // A clip left on the painter would cut off part of the box; the restore turns it off as well, so
  // both cover the same pixels.
  dc.setClipping(false);
  dc.drawImage(corner, box);
  dc.restore();
}

void TReadoutDrawing::RestoreUnderBox(QPainter& dc, QPoint corner, TReadoutBox which) const {
  dc.save();
  dc.setCompositionMode(QPainter::CompositionMode_Source);
  dc.setClipping(false);
  dc.drawImage(corner, which == TReadoutBox::X ? XBoxSave : YBoxSave);
  dc.restore();
}
