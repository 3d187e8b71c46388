// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The signal itself as a yellow polyline: the block being analysed in Real
// Time, the document around the position (zoomed in) or all of it with a
// position cursor (zoomed out) otherwise. Scrolling and double-clicking seek
// in the document while the analyzer is stopped.

#include "views/plot_base.h"

class QPushButton;

class TTimeSeriesPlot : public TPlotBase {
  Q_OBJECT
 public:
  TTimeSeriesPlot(const TViewContext& context, QWidget* parent = nullptr);

  void Refresh() override;
  void RedrawPlot(int kind) override;
  void ViewRangeChanged() override;
  // Scrolling a stopped document seeks: the analyzer moves Position, and the view follows.
  void ScrollBarMoved() override;
  float XValueAt(QPoint point) const override;
  float YValueAt(QPoint point) const override;

  // Brings the scroll bar (and with it the visible range) to Position.
  void FollowPosition() override;
  // The zoom button: toggles between the whole document and one column per sample.
  void HandleZoomButton();
  // Seeks to the document position under a column of the zoomed-out plot.
  void SeekToColumn(QPoint point);

  QPushButton* ZoomButton = nullptr;  // owned by this widget; null in Real Time
  bool ZoomedOut = false;
  int32_t SamplesPerPixel = 1;
  int PositionX = 0;
  float AxisStart = 0.0f;
  float AxisEnd = 0.0f;
  int PixelsPerSample = 2;

 protected:
  TPlotContent Content() const override;
  void LayoutChanged() override;
  void Paint(QPainter& dc, const TPaintGeometry& geometry) const override;
  // The polyline, the zoomed-out column width, the cursor column and the
  // scroll bar follow the block or the document.
  void PrepareToPaint(const TPaintGeometry& geometry) override;
  void resizeEvent(QResizeEvent* event) override;
  void mouseDoubleClickEvent(QMouseEvent* event) override;

 private:
  bool RealTime() const;
  float Duration() const;
  int PlotWidth() const { return Layout.PlotRect.R - Layout.PlotRect.L; }
  int CursorColumn() const;
  int ScrollForPosition() const;
  void CalcPixelsPerSample();
  void PlaceZoomButton(bool recreate);
  void DrawValueAxis(QPainter& dc, const TPaintGeometry& geometry) const;
  void DrawTimeLabels(QPainter& dc, const TPaintGeometry& geometry) const;
  void DrawZoomLabel(QPainter& dc, const TPaintGeometry& geometry) const;
  void DrawWaveform(QPainter& dc, const TPaintGeometry& geometry) const;
  // The first byte of the document the plot shows.
  uint32_t WaveformStart() const;
  // Points: the signal's polyline as the plot shows it now.
  void TracePolyline();
  int SampleY(int32_t value) const;

  QVector<QPoint> Points;  // the polyline DrawWaveform draws, kept between paints to avoid reallocating
};
