// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The mouse readout of a plot: crosshair and value boxes while the left button
// is held, differences from the press point while the right button is held,
// and a band dragged out with Shift and the left button. It keeps where the
// gesture stands; the surface it is given draws and gives the values under
// the mouse.

#include <QPoint>

class TReadoutSurface;

class TPlotReadout {
 public:
  void LeftButtonDown(TReadoutSurface& view, QPoint point);
  void LeftButtonUp(TReadoutSurface& view);
  void RightButtonDown(TReadoutSurface& view, QPoint point);
  void RightButtonUp(TReadoutSurface& view);
  void MouseMove(TReadoutSurface& view, QPoint point);
  void BandButtonDown(TReadoutSurface& view, QPoint point);
  void BandMove(TReadoutSurface& view, QPoint point);
  // Ends the band; one of two columns or more becomes the view's zoomed band.
  void BandButtonUp(TReadoutSurface& view);

  bool DeltaActive = false;
  bool TrackActive = false;
  QPoint LastPoint;
  QPoint AnchorPoint;
  float AnchorX = 0.0f;
  float AnchorY = 0.0f;

  // The band's two columns while it is dragged.
  bool BandActive = false;
  int BandAnchorX = 0;
  int BandLastX = 0;
};
