// SPDX-License-Identifier: GPL-3.0-or-later
#include "views/plot_readout.h"

#include <QPainter>
#include <algorithm>
#include <cstdlib>

#include "views/pixel_drawing.h"
#include "views/readout_surface.h"

void TPlotReadout::LeftButtonDown(TReadoutSurface& view, QPoint p) {
  if (view.ReadoutScreen().isNull() || !view.PlotContains(p) || DeltaActive || TrackActive || BandActive) return;
  view.UseReadoutCursor(TReadoutCursor::Blank);
  {
    TInvertingPainter dc(view.ReadoutScreen());
    view.DrawCrosshair(dc, p);
    const float vx = view.XValueAt(p);
    const float vy = view.YValueAt(p);
    view.DrawXReadout(dc, p, vx);
    view.DrawYReadout(dc, p, vy);
  }
  LastPoint = p;
  TrackActive = true;
  view.ShowReadoutScreen();
}

void TPlotReadout::LeftButtonUp(TReadoutSurface& view) {
  if (!TrackActive) return;
  {
    TInvertingPainter dc(view.ReadoutScreen());
    view.DrawCrosshair(dc, LastPoint);
    view.EraseXReadout(dc, LastPoint);
    view.EraseYReadout(dc, LastPoint);
  }
  view.UseReadoutCursor(TReadoutCursor::Plot);
  TrackActive = false;
  view.ShowReadoutScreen();
}

void TPlotReadout::RightButtonDown(TReadoutSurface& view, QPoint p) {
  if (view.ReadoutScreen().isNull() || !view.PlotContains(p) || TrackActive || DeltaActive || BandActive) return;
  view.UseReadoutCursor(TReadoutCursor::Blank);
  {
    TInvertingPainter dc(view.ReadoutScreen());
    view.DrawCrosshair(dc, p);
    AnchorX = view.XValueAt(p);
    AnchorY = view.YValueAt(p);
    view.DrawXReadout(dc, p, 0.0f);
    view.DrawYReadout(dc, p, 0.0f);
  }
  LastPoint = p;
  AnchorPoint = p;
  DeltaActive = true;
  view.ShowReadoutScreen();
}

void TPlotReadout::RightButtonUp(TReadoutSurface& view) {
  if (!DeltaActive) return;
  {
    TInvertingPainter dc(view.ReadoutScreen());
    view.DrawCrosshair(dc, LastPoint);
    view.EraseXReadout(dc, LastPoint);
    view.EraseYReadout(dc, LastPoint);
    DrawEdgeLine(dc, AnchorPoint.x(), AnchorPoint.y(), LastPoint.x(), LastPoint.y());
  }
  view.UseReadoutCursor(TReadoutCursor::Plot);
  DeltaActive = false;
  view.ShowReadoutScreen();
}

void TPlotReadout::MouseMove(TReadoutSurface& view, QPoint p) {
  if (!view.PlotContains(p)) {
    view.UseReadoutCursor(TReadoutCursor::Arrow);
    return;
  }
  if (!TrackActive && !DeltaActive) {
    view.UseReadoutCursor(TReadoutCursor::Plot);
    return;
  }
  if (view.ReadoutScreen().isNull()) return;
  view.UseReadoutCursor(TReadoutCursor::Blank);
  {
    TInvertingPainter dc(view.ReadoutScreen());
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
  view.ShowReadoutScreen();
}

// ---- Dragging out a band ----

void TPlotReadout::BandButtonDown(TReadoutSurface& view, QPoint p) {
  if (view.ReadoutScreen().isNull() || !view.PlotContains(p) || TrackActive || DeltaActive || BandActive) return;
  BandActive = true;
  BandAnchorX = BandLastX = p.x();
  {
    TInvertingPainter dc(view.ReadoutScreen());
    view.DrawBandEdges(dc, BandAnchorX, BandLastX);
  }
  view.ShowReadoutScreen();
}

void TPlotReadout::BandMove(TReadoutSurface& view, QPoint p) {
  const int x = std::clamp(p.x(), view.ReadoutPlotRect().L, std::max(view.ReadoutPlotRect().L, view.ReadoutPlotRect().R - 1));
  if (view.ReadoutScreen().isNull() || x == BandLastX) return;
  {
    TInvertingPainter dc(view.ReadoutScreen());
    if (BandLastX != BandAnchorX) view.DrawBandEdges(dc, BandLastX, BandLastX);
    if (x != BandAnchorX) view.DrawBandEdges(dc, x, x);
  }
  BandLastX = x;
  view.ShowReadoutScreen();
}

void TPlotReadout::BandButtonUp(TReadoutSurface& view) {
  if (!BandActive) return;
  BandActive = false;
  if (!view.ReadoutScreen().isNull()) {
    TInvertingPainter dc(view.ReadoutScreen());
    view.DrawBandEdges(dc, BandAnchorX, BandLastX);
  }
  view.ShowReadoutScreen();
  // A click without a drag zooms nothing.
  if (std::abs(BandLastX - BandAnchorX) >= 2) view.ZoomToColumns(BandAnchorX, BandLastX);
}
