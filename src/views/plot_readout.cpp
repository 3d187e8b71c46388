// SPDX-License-Identifier: GPL-3.0-or-later
#include "views/plot_readout.h"

#include <QPainter>
#include <algorithm>
#include <cstdlib>

#include "views/drawing_objects.h"
#include "views/pixel_drawing.h"
#include "views/plot_base.h"

void TPlotReadout::LeftButtonDown(TPlotBase& view, QPoint p) {
  if (view.Screen.isNull() || !view.PlotContains(p) || DeltaActive || TrackActive || BandActive) return;
  view.setCursor(view.Drawing.BlankCursor);
  {
    TInvertingPainter dc(view.Screen);
    view.DrawCrosshair(dc, p);
    const float vx = view.XValueAt(p);
    const float vy = view.YValueAt(p);
    view.DrawXReadout(dc, p, vx);
    view.DrawYReadout(dc, p, vy);
  }
  LastPoint = p;
  TrackActive = true;
  view.update();
}

void TPlotReadout::LeftButtonUp(TPlotBase& view) {
  if (!TrackActive) return;
  {
    TInvertingPainter dc(view.Screen);
    view.DrawCrosshair(dc, LastPoint);
    view.EraseXReadout(dc, LastPoint);
    view.EraseYReadout(dc, LastPoint);
  }
  view.setCursor(view.Drawing.PlotCursor);
  TrackActive = false;
  view.update();
}

void TPlotReadout::RightButtonDown(TPlotBase& view, QPoint p) {
  if (view.Screen.isNull() || !view.PlotContains(p) || TrackActive || DeltaActive || BandActive) return;
  view.setCursor(view.Drawing.BlankCursor);
  {
    TInvertingPainter dc(view.Screen);
    view.DrawCrosshair(dc, p);
    AnchorX = view.XValueAt(p);
    AnchorY = view.YValueAt(p);
    view.DrawXReadout(dc, p, 0.0f);
    view.DrawYReadout(dc, p, 0.0f);
  }
  LastPoint = p;
  AnchorPoint = p;
  DeltaActive = true;
  view.update();
}

void TPlotReadout::RightButtonUp(TPlotBase& view) {
  if (!DeltaActive) return;
  {
    TInvertingPainter dc(view.Screen);
    view.DrawCrosshair(dc, LastPoint);
    view.EraseXReadout(dc, LastPoint);
    view.EraseYReadout(dc, LastPoint);
    DrawEdgeLine(dc, AnchorPoint.x(), AnchorPoint.y(), LastPoint.x(), LastPoint.y());
  }
  view.setCursor(view.Drawing.PlotCursor);
  DeltaActive = false;
  view.update();
}

void TPlotReadout::MouseMove(TPlotBase& view, QPoint p) {
  if (!view.PlotContains(p)) {
    view.setCursor(view.Drawing.ArrowCursor);
    return;
  }
  if (!TrackActive && !DeltaActive) {
    view.setCursor(view.Drawing.PlotCursor);
    return;
  }
  if (view.Screen.isNull()) return;
  view.setCursor(view.Drawing.BlankCursor);
  {
    TInvertingPainter dc(view.Screen);
    view.DrawCrosshair(dc, LastPoint);
    view.DrawCrosshair(dc, p);
    if (DeltaActive) {
      DrawEdgeLine(dc, AnchorPoint.x(), AnchorPoint.y(), LastPoint.x(), LastPoint.y());
      DrawEdgeLine(dc, AnchorPoint.x(), AnchorPoint.y(), p.x(), p.y());
    }
    view.EraseXReadout(dc, LastPoint);
    view.EraseYReadout(dc, LastPoint);
    const float vx = view.XValueAt(p) - (DeltaActive ? AnchorX : 0.0f);
    const float vy = view.YValueAt(p) - (DeltaActive ? AnchorY : 0.0f);
    view.DrawXReadout(dc, p, vx);
    view.DrawYReadout(dc, p, vy);
  }
  LastPoint = p;
  view.update();
}

// ---- Dragging out a band ----

void TPlotReadout::BandButtonDown(TPlotBase& view, QPoint p) {
  if (view.Screen.isNull() || !view.PlotContains(p) || TrackActive || DeltaActive || BandActive) return;
  BandActive = true;
  BandAnchorX = BandLastX = p.x();
  {
    TInvertingPainter dc(view.Screen);
    view.DrawBandEdges(dc, BandAnchorX, BandLastX);
  }
  view.update();
}

void TPlotReadout::BandMove(TPlotBase& view, QPoint p) {
  const int x = std::clamp(p.x(), view.Layout.PlotRect.L, std::max(view.Layout.PlotRect.L, view.Layout.PlotRect.R - 1));
  if (view.Screen.isNull() || x == BandLastX) return;
  {
    TInvertingPainter dc(view.Screen);
    if (BandLastX != BandAnchorX) view.DrawBandEdges(dc, BandLastX, BandLastX);
    if (x != BandAnchorX) view.DrawBandEdges(dc, x, x);
  }
  BandLastX = x;
  view.update();
}

void TPlotReadout::BandButtonUp(TPlotBase& view) {
  if (!BandActive) return;
  BandActive = false;
  if (!view.Screen.isNull()) {
    TInvertingPainter dc(view.Screen);
    view.DrawBandEdges(dc, BandAnchorX, BandLastX);
  }
  view.update();
  // A click without a drag zooms nothing.
  if (std::abs(BandLastX - BandAnchorX) >= 2) view.ZoomToColumns(BandAnchorX, BandLastX);
}
