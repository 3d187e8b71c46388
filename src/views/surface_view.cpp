// SPDX-License-Identifier: GPL-3.0-or-later
#include "views/surface_view.h"

#include <algorithm>

#include "acquisition/read_model.h"
#include "views/drawing_objects.h"
#include "views/pixel_drawing.h"
#include "views/scale_reference.h"

namespace {

// Draws past spectra as an oblique stack of filled outlines. For each new line, DrawLine shifts
// the stored picture, turns the magnitudes into an outline through the Heights table, paints it
// along the bottom edge and adds the marker dots. The crosshair, the X readout and XValueAt share
// the picture's slant of 1 column per 3 rows, so these must change together. TracePoints is shared
// state: its size has to match the layout in use before an outline is written.
constexpr int MaxTraceHeight = 60;
const QColor OutlineCyan(0, 255, 255);
constexpr QRgb MarkerRed = qRgb(255, 0, 0);
constexpr QRgb OutlineFill = qRgb(0, 0, 0);

}  // namespace

TSurfacePlot::TSurfacePlot(const TViewContext& context, QWidget* parent)
    : THistoryPlot(context, ViewSurface, 3, parent) {
  CreateImage();
  AllocTracePoints();
}

void TSurfacePlot::AllocTracePoints() {
  TracePointCount = Model.Settings().FFTSize / 2 + 3;
  TracePoints.resize(TracePointCount);
}

// The size is restored first: a fitted line leaves TracePoints at its column count plus 3, and an
// unfitted DrawLine returns without drawing while the size differs from TracePointCount.
void TSurfacePlot::Refresh() {
  AllocTracePoints();
  THistoryPlot::Refresh();
}

// Zero magnitude, or a logarithmic scale whose top is not above 0 dB, gives the lowest height of 1
// without asking for decibels.
int TSurfacePlot::TraceHeight(uint32_t p, const TScaleReference& ref) {
  int height = 1;
  if (ref.Logarithmic) height = (p == 0 || ref.TopDB <= 0.0f) ? 1 : ref.DecibelUnits(p, MaxTraceHeight);
  else height = ref.LinearUnits(p, MaxTraceHeight);
  return std::clamp(height, 1, MaxTraceHeight);
}

void TSurfacePlot::DrawLine(const uint32_t* spectrum, int count, const TScaleReference& ref) {
  // Fitted: one outline point per plot column, each the largest of its bins.
  const bool fitted = Layout.FreqAxis.Columns() > 0;
  const int w = ImageWidth;
  const int h = ImageHeight;
  const int points = fitted ? std::min(Layout.FreqAxis.Columns(), w) : Model.Settings().FFTSize / 2;
  if (fitted) TracePoints.resize(points + 3);
  else if (TracePoints.size() != TracePointCount) return;
  Heights.Prepare(ref, MaxTraceHeight, 1, MaxTraceHeight);
  Image.Shift();
  // The rows entering at the bottom start black, as does the column entering
  // at the left (the picture gives it so).
  for (int y = std::max(h - 3, 0); y < h; ++y) std::fill_n(Image.Row(y), w, OutlineFill);
  // Through the pointer: the vector's own index operator checks for sharing at every point.
  QPoint* const trace = TracePoints.data();
  // The first point and the two closing ones lie below the last row, so the polygon's base stays
  // outside the picture.
  trace[0] = QPoint(0, h + 1);
  if (fitted)
    for (int i = 0; i < points; ++i) trace[i + 1] = QPoint(i, h - Heights.At(ColumnMax(spectrum, i)));
  else
    for (int i = 0; i < points; ++i) trace[i + 1] = QPoint(i * PixelsPerBin - PixelsPerBin / 2, h - Heights.At(spectrum[i]));
  trace[points + 1] = QPoint(w, h + 1);
  trace[points + 2] = QPoint(0, h + 1);
  // When Trace.Draw returns false, QPainter draws the same polygon, clipped to the same rectangle.
  if (!Trace.Draw(Image.Pixels(), Image.Origin(), QRect(0, 0, w, h), TracePoints.constData(), points + 3, OutlineFill,
                  OutlineCyan.rgb())) {
    QPainter dc(&Image.Pixels());
    dc.translate(Image.Origin());
    dc.setClipRect(QRect(0, 0, w, h));
    dc.setBrush(Drawing.BlackBrush);
    dc.setPen(QPen(OutlineCyan, 0));
    dc.drawPolygon(TracePoints.constData(), points + 3, Qt::WindingFill);
  }
  for (int k = 0; k < 3; ++k) {
    if (!Model.Settings().MarkerEnable[k]) continue;
    const int b = Model.Settings().MarkerBin(k);
    const uint32_t v = b >= 0 && b < count ? spectrum[b] : 0;
    int x = b * PixelsPerBin - PixelsPerBin / 2;
    if (fitted) {
      int first = 0, end = 0;
      Layout.FreqAxis.ColumnsOfBin(b, &first, &end);
      if (b < 0 || first >= end) continue;
      // Middle of the bin's half-open column range: first 10 and end 13 give column 11.
      x = (first + end - 1) / 2;
    }
    const int y = h - Heights.At(v);
    // The dots are written straight into the row, so each is tested against the picture's bounds
    // first.
    for (const QPoint dot : {QPoint(x, y), QPoint(x - 1, y + 1)})
      if (dot.x() >= 0 && dot.x() < w && dot.y() >= 0 && dot.y() < h) Image.Row(dot.y())[dot.x()] = MarkerRed;
  }
}

float TSurfacePlot::XValueAt(QPoint p) const {
  // Undoes the slant: a point 30 rows above the bottom belongs to the column 10 to its left on the
  // front trace.
  const int x = p.x() - (Layout.PlotRect.B - p.y()) / 3;
  if (Layout.FreqAxis.Columns() > 0) return static_cast<float>(std::max(Layout.FreqAxis.FrequencyAt(x - Layout.PlotRect.L), 0.0));
  const int bin = (x - Layout.PlotRect.L + PixelsPerBin / 2) / PixelsPerBin + Layout.FirstIndex;
  return std::max(BinFrequency(bin), 0.0f);
}

void TSurfacePlot::DrawCrosshair(QPainter& dc, QPoint p) {
  const TPlotRect& r = Layout.PlotRect;
  dc.save();
  dc.setClipRect(Layout.PlotRegion);
  DrawEdgeLine(dc, r.L, p.y(), r.R, p.y());
  // With T = 0, B = 300 and the pointer at (200, 210), the slanted line runs from x = 170 at the
  // bottom to x = 270 at the top.
  DrawEdgeLine(dc, p.x() - (r.B - p.y()) / 3, r.B, p.x() + (p.y() - r.T) / 3, r.T);
  dc.restore();
}

// Follows the top end of the slanted crosshair line, held within the plot. The inner max keeps the
// clamp's bounds ordered if R falls below L. Drawing and erasing both use this corner, so they
// agree only when given the same point.
QPoint TSurfacePlot::XBoxCorner(QPoint p) const {
  const int x = std::clamp(p.x() + (p.y() - Layout.PlotRect.T) / 3, Layout.PlotRect.L, std::max(Layout.PlotRect.L, Layout.PlotRect.R));
  return QPoint(x - 18, Layout.PlotRect.T - 17);
}

void TSurfacePlot::DrawXReadout(QPainter& dc, QPoint p, float value) { DrawBox(dc, XBoxCorner(p), TReadoutBox::X, value, Layout.XFormat); }

void TSurfacePlot::EraseXReadout(QPainter& dc, QPoint p) { EraseBox(dc, XBoxCorner(p), TReadoutBox::X); }
