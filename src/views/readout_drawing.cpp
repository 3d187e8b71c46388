// SPDX-License-Identifier: GPL-3.0-or-later
// How every plot draws its mouse readout (crosshair, value boxes, a band's
// edges) as TPlotReadout plans it. Lines are inverted on the screen image, so
// drawing one twice removes it; the boxes save and restore the pixels under
// them.

#include <QPainter>
#include <cmath>
#include <cstdio>

#include "resources/string_table.h"
#include "views/drawing_objects.h"
#include "views/pixel_drawing.h"
#include "views/plot_base.h"

namespace {

constexpr int BoxWidth = 36;
constexpr int BoxHeight = 16;

}  // namespace

const char* TPlotBase::FormatValue(char (&text)[10], float value, int code) const {
  const float magnitude = std::fabs(value);
  switch (code) {
    case FormatInteger: {
      // Beyond the 32-bit range the value is pinned, never converted with overflow.
      double whole = std::trunc(static_cast<double>(value));
      if (!(whole > -2147483648.0)) whole = -2147483648.0;
      if (whole > 2147483647.0) whole = 2147483647.0;
      FormatInto(text, sizeof text, "%ld", static_cast<long>(whole));
      break;
    }
    case FormatFixed1: FormatInto(text, sizeof text, "%4.1f", value); break;
    case FormatFixed2: FormatInto(text, sizeof text, "%4.2f", value); break;
    case FormatFixed3: FormatInto(text, sizeof text, "%4.3f", value); break;
    case FormatAuto:
      if (magnitude < 1.0f) FormatInto(text, sizeof text, "%4.3f", value);
      else if (magnitude < 10.0f) FormatInto(text, sizeof text, "%4.2f", value);
      else if (magnitude < 100.0f) FormatInto(text, sizeof text, "%4.1f", value);
      else FormatInto(text, sizeof text, "%4.0f", value);
      break;
    default: text[0] = '\0'; break;
  }
  return text;
}

bool TPlotBase::PlotContains(QPoint p) const {
  return p.x() >= Layout.PlotRect.L && p.x() < Layout.PlotRect.R && p.y() >= Layout.PlotRect.T && p.y() < Layout.PlotRect.B;
}

void TPlotBase::DrawCrosshair(QPainter& dc, QPoint p) {
  dc.save();
  dc.setClipRect(Layout.PlotRegion);
  DrawEdgeLine(dc, Layout.PlotRect.L, p.y(), Layout.PlotRect.R, p.y());
  DrawEdgeLine(dc, p.x(), Layout.PlotRect.T, p.x(), Layout.PlotRect.B);
  dc.restore();
}

void TPlotBase::DrawBox(QPainter& dc, QPoint corner, QImage& save, float value, int code) {
  {
    QPainter saver(&save);
    saver.setCompositionMode(QPainter::CompositionMode_Source);
    saver.fillRect(save.rect(), Drawing.GrayBrush);
    saver.drawImage(QPoint(0, 0), Screen, QRect(corner, save.size()));
  }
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
  dc.setCompositionMode(QPainter::CompositionMode_Source);
  dc.setClipping(false);
  dc.drawImage(corner, box);
  dc.restore();
}

void TPlotBase::EraseBox(QPainter& dc, QPoint corner, const QImage& save) {
  dc.save();
  dc.setCompositionMode(QPainter::CompositionMode_Source);
  dc.setClipping(false);
  dc.drawImage(corner, save);
  dc.restore();
}

void TPlotBase::DrawXReadout(QPainter& dc, QPoint p, float value) {
  DrawBox(dc, QPoint(p.x() - 18, Layout.PlotRect.T - 17), XBoxSave, value, Layout.XFormat);
}

void TPlotBase::EraseXReadout(QPainter& dc, QPoint p) { EraseBox(dc, QPoint(p.x() - 18, Layout.PlotRect.T - 17), XBoxSave); }

void TPlotBase::DrawYReadout(QPainter& dc, QPoint p, float value) {
  DrawBox(dc, QPoint(Layout.PlotRect.L - 37, p.y() - 8), YBoxSave, value, Layout.YFormat);
}

void TPlotBase::EraseYReadout(QPainter& dc, QPoint p) { EraseBox(dc, QPoint(Layout.PlotRect.L - 37, p.y() - 8), YBoxSave); }

void TPlotBase::DrawBandEdges(QPainter& dc, int x0, int x1) {
  dc.save();
  dc.setClipRect(Layout.PlotRegion);
  DrawEdgeLine(dc, x0, Layout.PlotRect.T, x0, Layout.PlotRect.B);
  if (x1 != x0) DrawEdgeLine(dc, x1, Layout.PlotRect.T, x1, Layout.PlotRect.B);
  dc.restore();
}

void TPlotBase::UseReadoutCursor(TReadoutCursor cursor) {
  const QCursor* const cursors[] = {&Drawing.ArrowCursor, &Drawing.PlotCursor, &Drawing.BlankCursor};
  setCursor(*cursors[static_cast<int>(cursor)]);
}

void TPlotBase::CarryOut(const TReadoutPlan& plan) {
  if (plan.Cursor) UseReadoutCursor(*plan.Cursor);
  if (!plan.Steps.empty() && !Screen.isNull()) {
    TInvertingPainter dc(Screen);
    for (const TReadoutStep& step : plan.Steps) {
      switch (step.Mark) {
        case TReadoutMark::Crosshair: DrawCrosshair(dc, step.At); break;
        case TReadoutMark::EdgeLine: DrawEdgeLine(dc, step.At.x(), step.At.y(), step.To.x(), step.To.y()); break;
        case TReadoutMark::XBox: DrawXReadout(dc, step.At, step.Value); break;
        case TReadoutMark::YBox: DrawYReadout(dc, step.At, step.Value); break;
        case TReadoutMark::EraseXBox: EraseXReadout(dc, step.At); break;
        case TReadoutMark::EraseYBox: EraseYReadout(dc, step.At); break;
        case TReadoutMark::BandEdges: DrawBandEdges(dc, step.At.x(), step.To.x()); break;
      }
    }
  }
  if (plan.Show) update();
  if (plan.Zoom) ZoomToColumns(plan.Zoom->From, plan.Zoom->To);
}
