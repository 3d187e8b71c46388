// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A waterfall of past spectra: each block adds a trace at the front, filled
// black under a cyan outline so it hides what lies behind it, and the older
// traces move 3 pixels up and 1 to the right along the oblique time axis.

#include <QVector>

#include "views/history_view.h"
#include "views/level_table.h"
#include "views/surface_trace.h"

class TSurfacePlot : public THistoryPlot {
  Q_OBJECT
 public:
  TSurfacePlot(const TViewContext& context, QWidget* parent = nullptr);

  void Refresh() override;
  float XValueAt(QPoint point) const override;
  // Height in pixels (1 .. 60) of a trace at a bin magnitude.
  static int TraceHeight(uint32_t magnitude, const TScaleReference& ref);

  QVector<QPoint> TracePoints;  // outline of the newest trace: FFTSize/2 + 3 points
  int TracePointCount = 0;

 protected:
  void DrawLine(const uint32_t* spectrum, int count, const TScaleReference& ref) override;
  void DrawCrosshair(QPainter& dc, QPoint point) override;
  void DrawXReadout(QPainter& dc, QPoint point, float value) override;
  void EraseXReadout(QPainter& dc, QPoint point) override;

 private:
  void AllocTracePoints();
  TLevelTable Heights;  // TraceHeight of this line's scale
  TSurfaceTrace Trace;
  QPoint XBoxCorner(QPoint point) const;
};
