// SPDX-License-Identifier: GPL-3.0-or-later
// The mouse readout of every plot: crosshair and value boxes while the left
// button is held, differences from the press point and a rubber band while the
// right button is held. Lines are inverted on the screen image, so drawing one
// twice removes it; the boxes save and restore the pixels under them. Qt
// keeps the mouse with the view from a press until the release.

#include <QMouseEvent>
#include <QPainter>
#include <cmath>
#include <cstdio>

#include "resources/string_table.h"
#include "views/drawing_objects.h"
#include "views/pixel_drawing.h"
#include "views/plot_base.h"

namespace {

// The readout positions below repeat this size as plain numbers: 18 and 8 are its halves, 37 and
// 17 its width and height plus one pixel. They must change together.
constexpr int BoxWidth = 36;
constexpr int BoxHeight = 16;

}  // namespace

// Writes into the caller's buffer and returns it, so the result lives only as long as that buffer.
// An unknown code gives an empty string.
const char* TPlotBase::FormatValue(char (&text)[10], float value, int code) const {
  const float magnitude = std::fabs(value);
  switch (code) {
    case FormatInteger: {
      // Beyond the 32-bit range the value is pinned, never converted with overflow.
      double whole = std::trunc(static_cast<double>(value));
      // The negated comparison is also true for NaN, which therefore ends at the lower limit
      // instead of reaching the integer conversion.
      if (!(whole > -2147483648.0)) whole = -2147483648.0;
      if (whole > 2147483647.0) whole = 2147483647.0;
      FormatInto(text, sizeof text, "%ld", static_cast<long>(whole));
      break;
    }
    case FormatFixed1: FormatInto(text, sizeof text, "%4.1f", value); break;
    case FormatFixed2: FormatInto(text, sizeof text, "%4.2f", value); break;
    case FormatFixed3: FormatInto(text, sizeof text, "%4.3f", value); break;
    case FormatAuto:
      // Decimals shrink as the value grows: 0.5 gives "0.500", 5 gives "5.00", 50 gives "50.0".
      // The choice uses the value before rounding, so 9.999 still takes two decimals and prints
      // "10.00".
      if (magnitude < 1.0f) FormatInto(text, sizeof text, "%4.3f", value);
      else if (magnitude < 10.0f) FormatInto(text, sizeof text, "%4.2f", value);
      else if (magnitude < 100.0f) FormatInto(text, sizeof text, "%4.1f", value);
      else FormatInto(text, sizeof text, "%4.0f", value);
      break;
    default: text[0] = '\0'; break;
  }
  return text;
}

// The left and top edges belong to the plot, the right and bottom edges do not.
bool TPlotBase::PlotContains(QPoint p) const {
  return p.x() >= PlotRect.L && p.x() < PlotRect.R && p.y() >= PlotRect.T && p.y() < PlotRect.B;
}

// Serves for drawing and erasing alike, so an erasing call must get the very point that was drawn.
void TPlotBase::DrawCrosshair(QPainter& dc, QPoint p) {
  dc.save();
  dc.setClipRect(PlotRegion);
  DrawEdgeLine(dc, PlotRect.L, p.y(), PlotRect.R, p.y());
  DrawEdgeLine(dc, p.x(), PlotRect.T, p.x(), PlotRect.B);
  dc.restore();
}

// Saves the pixels at `corner` first, then paints the box in an image of its own and copies that
// to the screen image. Each save image holds one position only, so a box must be erased before it
// is drawn elsewhere.
void TPlotBase::DrawBox(QPainter& dc, QPoint corner, QImage& save, float value, int code) {
  {
    QPainter saver(&save);
    saver.setCompositionMode(QPainter::CompositionMode_Source);
    // Near the edge of the screen image part of the box can lie outside it, where there is nothing
    // to copy. The grey fill keeps pixels of an earlier save from staying there.
    saver.fillRect(save.rect(), Drawing.GrayBrush);
    saver.drawImage(QPoint(0, 0), Screen, QRect(corner, save.size()));
  }
  // The box image is chosen by the address of `save`: anything but XBoxSave itself selects the Y
  // box.
  QImage& box = (&save == &XBoxSave) ? XBoxImage : YBoxImage;
  {
    QPainter image(&box);
    image.setPen(QPen(Qt::black, 0));
    DrawEdgeRectangle(image, 0, 0, BoxWidth, BoxHeight, QBrush(Qt::white));
    char text[10];
    FormatValue(text, value, code);
    image.setFont(Drawing.LargeFont);
    DrawTopText(image, 18, 1, TTextAlign::Center, QString::fromLatin1(text), Qt::white);
  }
  dc.save();
  // The box must replace the pixels rather than be combined with them, and it lies beside the
  // plot, so both the painter's mode and its clipping are set aside until restore().
  dc.setCompositionMode(QPainter::CompositionMode_Source);
  dc.setClipping(false);
  dc.drawImage(corner, box);
  dc.restore();
}

// Puts the saved pixels back; `corner` must be the one DrawBox was last given with this save
// image.
void TPlotBase::EraseBox(QPainter& dc, QPoint corner, const QImage& save) {
  dc.save();
  dc.setCompositionMode(QPainter::CompositionMode_Source);
  dc.setClipping(false);
  dc.drawImage(corner, save);
  dc.restore();
}

// The box is centred on the pointer's x and stands above the plot; its y does not depend on the
// pointer.
void TPlotBase::DrawXReadout(QPainter& dc, QPoint p, float value) {
  DrawBox(dc, QPoint(p.x() - 18, PlotRect.T - 17), XBoxSave, value, XFormat);
}

void TPlotBase::EraseXReadout(QPainter& dc, QPoint p) { EraseBox(dc, QPoint(p.x() - 18, PlotRect.T - 17), XBoxSave); }

// The box stands left of the plot, centred on the pointer's y.
void TPlotBase::DrawYReadout(QPainter& dc, QPoint p, float value) {
  DrawBox(dc, QPoint(PlotRect.L - 37, p.y() - 8), YBoxSave, value, YFormat);
}

void TPlotBase::EraseYReadout(QPainter& dc, QPoint p) { EraseBox(dc, QPoint(PlotRect.L - 37, p.y() - 8), YBoxSave); }

// ---- Mouse handlers ----

void TPlotBase::mousePressEvent(QMouseEvent* event) {
  const QPoint p = event->position().toPoint();
  // Shift with the left button starts a band only in views that select bands; in the others it
  // falls through to the normal readout.
  if (event->button() == Qt::LeftButton && (event->modifiers() & Qt::ShiftModifier) && SelectsBand()) BandButtonDown(p);
  else if (event->button() == Qt::LeftButton) LeftButtonDown(p);
  else if (event->button() == Qt::RightButton) RightButtonDown(p);
}

void TPlotBase::mouseReleaseEvent(QMouseEvent* event) {
  // Decided by BandActive and not by the Shift key, which may have been let go before the button.
  if (event->button() == Qt::LeftButton && BandActive) BandButtonUp();
  else if (event->button() == Qt::LeftButton) LeftButtonUp();
  else if (event->button() == Qt::RightButton) RightButtonUp();
}

void TPlotBase::mouseMoveEvent(QMouseEvent* event) {
  if (BandActive) BandMove(event->position().toPoint());
  else MouseMove(event->position().toPoint());
}

// Qt's default handler would treat the second click of a double click as another press and start a
// readout; the empty override prevents that.
void TPlotBase::mouseDoubleClickEvent(QMouseEvent*) {}

void TPlotBase::LeftButtonDown(QPoint p) {
  // Only one gesture runs at a time: a second button pressed during a readout or band is ignored.
  if (Screen.isNull() || !PlotContains(p) || DeltaActive || TrackActive || BandActive) return;
  setCursor(Drawing.BlankCursor);
  {
    TInvertingPainter dc(Screen);
    DrawCrosshair(dc, p);
    const float vx = XValueAt(p);
    const float vy = YValueAt(p);
    DrawXReadout(dc, p, vx);
    DrawYReadout(dc, p, vy);
  }
  // Moving and releasing erase at LastPoint, so it must hold the point just drawn.
  LastPoint = p;
  TrackActive = true;
  update();
}

void TPlotBase::LeftButtonUp() {
  // Without this test a release that ends no readout would invert a crosshair into the picture
  // instead of removing one.
  if (!TrackActive) return;
  {
    TInvertingPainter dc(Screen);
    DrawCrosshair(dc, LastPoint);
    EraseXReadout(dc, LastPoint);
    EraseYReadout(dc, LastPoint);
  }
  setCursor(Drawing.PlotCursor);
  TrackActive = false;
  update();
}

void TPlotBase::RightButtonDown(QPoint p) {
  if (Screen.isNull() || !PlotContains(p) || TrackActive || DeltaActive || BandActive) return;
  setCursor(Drawing.BlankCursor);
  {
    TInvertingPainter dc(Screen);
    DrawCrosshair(dc, p);
    // The values at the press point are kept because MouseMove subtracts them; at the press itself
    // both differences are 0.
    AnchorX = XValueAt(p);
    AnchorY = YValueAt(p);
    DrawXReadout(dc, p, 0.0f);
    DrawYReadout(dc, p, 0.0f);
  }
  LastPoint = p;
  AnchorPoint = p;
  DeltaActive = true;
  update();
}

void TPlotBase::RightButtonUp() {
  if (!DeltaActive) return;
  {
    TInvertingPainter dc(Screen);
    DrawCrosshair(dc, LastPoint);
    EraseXReadout(dc, LastPoint);
    EraseYReadout(dc, LastPoint);
    // Removes the rubber band by inverting it again between the same end points that MouseMove
    // last used.
    DrawEdgeLine(dc, AnchorPoint.x(), AnchorPoint.y(), LastPoint.x(), LastPoint.y());
  }
  setCursor(Drawing.PlotCursor);
  DeltaActive = false;
  update();
}

void TPlotBase::MouseMove(QPoint p) {
  // Outside the plot a running readout stays at its last inside point. LastPoint is left alone, so
  // a release out there still erases the right pixels.
  if (!PlotContains(p)) {
    setCursor(Drawing.ArrowCursor);
    return;
  }
  if (!TrackActive && !DeltaActive) {
    setCursor(Drawing.PlotCursor);
    return;
  }
  if (Screen.isNull()) return;
  setCursor(Drawing.BlankCursor);
  {
    TInvertingPainter dc(Screen);
    // The first call removes the old crosshair, the second draws the new one.
    DrawCrosshair(dc, LastPoint);
    DrawCrosshair(dc, p);
    if (DeltaActive) {
      DrawEdgeLine(dc, AnchorPoint.x(), AnchorPoint.y(), LastPoint.x(), LastPoint.y());
      DrawEdgeLine(dc, AnchorPoint.x(), AnchorPoint.y(), p.x(), p.y());
    }
    // Both old boxes must go before the new ones are drawn, because DrawBox overwrites the saved
    // pixels that restore them.
    EraseXReadout(dc, LastPoint);
    EraseYReadout(dc, LastPoint);
    // With the right button the boxes show the distance from the press point: pressed at 100 and
    // now at 250, the x box reads 150.
    const float vx = XValueAt(p) - (DeltaActive ? AnchorX : 0.0f);
    const float vy = YValueAt(p) - (DeltaActive ? AnchorY : 0.0f);
    DrawXReadout(dc, p, vx);
    DrawYReadout(dc, p, vy);
  }
  LastPoint = p;
  update();
}
