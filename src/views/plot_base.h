// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The common plot window of the four views: the plot rectangle with fixed
// margins, the scroll bar under it, the grey background with its sunken frame
// and black plot area, the redraw kinds and the drawing of the mouse readout.
// Everything a view draws goes into `Screen`, an image of the client area that
// paint events copy to the window; the mouse readout draws onto it directly
// between paints (inverted lines, boxes with the pixels saved under them), as
// it would on a window's device context.

#include <QImage>
#include <QPoint>
#include <QRect>
#include <QRegion>
#include <QWidget>

#include "pipeline/analysis_pipeline.h"
#include "views/frequency_axis.h"
#include "views/paint_geometry.h"
#include "views/plot_layout.h"
#include "views/plot_readout.h"
#include "views/readout_drawing.h"
#include "views/view_context.h"

class TPlotScrollBar;
class QPainter;

struct TDisplayOptions;

class TPlotBase : public QWidget {
  Q_OBJECT
 public:
  // The scroll bar starts at the context's ScrollPos.
  // viewKind: 1 time series, 2 spectrum, 3 spectrogram, 4 surface.
  TPlotBase(const TViewContext& context, int viewKind, QWidget* parent = nullptr);

  int ViewKind() const { return Kind; }
  // The size of a newly placed view, which Cascade gives every view.
  QSize sizeHint() const override { return QSize(400, 200); }

  // After a change of settings: the analyzer's latest frame, new layout,
  // ranges and a full repaint.
  virtual void Refresh();
  // 1 plot area, 2 plot area and x end labels, 3 whole view; other kinds do nothing.
  virtual void RedrawPlot(int kind);
  // After the visible range moved (scroll bar, seeking): new range, redrawn.
  virtual void ViewRangeChanged();
  // The user moved the scroll bar; views that seek with it ask the analyzer.
  virtual void ScrollBarMoved() { ViewRangeChanged(); }
  // The stopped analyzer's position moved; a view that shows it follows.
  virtual void FollowPosition() {}
  // One analysed block, as the engine handed it on: from now on the view
  // paints it (TakeFrame), and the history views add it as their newest line
  // (the spectrum merges it into its held peaks: AddFrame).
  void TakeFrame(const TSpectrumFrame& frame);
  // What the history views (and the spectrum's peak hold) gather from a
  // block; the others ignore it. The frame's spectrum is read while the call
  // lasts, never kept by pointer.
  virtual void AddFrame(const TSpectrumFrame& frame);
  // TakeFrame with the newest block the analyzer holds.
  void AddSpectrum();
  // The frame the view paints: the one it was handed last, or before any
  // was, the analyzer's latest as it stood when the view opened or the
  // settings last changed. A view of the producer's buffers, not a copy.
  const TSpectrumFrame& ShownFrame() const { return HeldFrame; }
  // After the display options changed: like Refresh, but what a view gathered
  // that the options do not touch (the held peaks) stays.
  virtual void RefreshDisplay() { Refresh(); }
  // A run has started; the spectrum forgets its held peaks.
  virtual void RunStarted() {}
  // Forgets the held peaks and redraws (the spectrum; others ignore it).
  virtual void ResetPeakHold() {}
  // Draws the view's client area mapped onto `pageArea` of any painter
  // (printer, PDF, image) in printer colours: black on white (Paint for the
  // print medium, with a black cosmetic pen and the client area mapped).
  void PrintPlot(QPainter& painter, const QRect& pageArea);

  // The client area as the window shows it, without the mouse readout,
  // drawn onto `painter` and mapped onto `target` (an image of another size,
  // an SVG drawing); the child controls (scroll bar, buttons) only at the
  // window's own size.
  void RenderOnto(QPainter& painter, const QRect& target);
  // The view's data as CSV text, for File > Export; false for a view without any.
  virtual bool DataCsv(std::string& text) const;

  // What the window shows below its child controls; null before the first layout.
  const QImage& ScreenImage() const { return Screen; }

  // ---- Layout and state (read by tests and the printing code) ----
  TPlotLayout Layout;
  TPlotScrollBar* ScrollBar = nullptr;  // owned by this widget; null until the first layout

  // The mouse readout: where its gesture stands.
  TPlotReadout Readout;

  // The text of `value` in format `code` within a 10-byte buffer (at most 9 characters).
  const char* FormatValue(char (&text)[10], float value, int code) const { return FormatReadoutValue(text, value, code); }
  // The values the readout shows at a client point (0 where a view has none).
  virtual float XValueAt(QPoint point) const;
  virtual float YValueAt(QPoint point) const;

  // The display options in use (all off without a frame's options).
  const TDisplayOptions& Display() const;
  // The frequency views fit a band into the plot instead of one bar per bin.
  bool MapsFrequencies() const;

  // Lays the plot out anew for the current client size, content and scroll
  // position, and places the scroll bar for it.
  void LayoutPlot();
  // The scroll bar's position, 0 without one.
  int ScrollPosition() const;

 protected:
  // What the view shows, as far as its layout depends on it.
  virtual TPlotContent Content() const;
  // Before a block arrives, or when new settings may have changed the
  // analyzer's buffers (size, averages): the view shows the latest frame.
  void TakeLatestFrame();
  // After a new layout: what the view derives from it besides the layout.
  virtual void LayoutChanged() {}

  // ---- The fitted frequency layout (drawn and worked out by frequency_layout.h) ----
  // Frequency views say yes: Shift and the left button drag out a band to zoom into.
  virtual bool SelectsBand() const { return false; }
  // The frequency at the left edge of client column x.
  virtual double FrequencyAtColumn(int x) const;
  // The bins across the plot for `columnsPerBin` columns per bin, or the
  // band fitted into it when the display options ask for that.
  TBinsContent BinsContent(int columnsPerBin) const;
  // The band's edges (whole hertz) when the layout is fitted; false otherwise.
  bool FittedBandEdges(int& firstFreq, int& lastFreq) const;
  // The largest of values[FirstBin .. EndBin) of plot column `column`.
  uint32_t ColumnMax(const uint32_t* values, int column) const;
  // The bin whose value ColumnMax picked (the first of equal ones).
  int ColumnMaxBin(const uint32_t* values, int column) const;
  // Tick marks and round-frequency labels under the fitted plot.
  void DrawFreqTicks(QPainter& dc, const TPaintGeometry& geometry) const;
  // The band from client column x0 to x1 (either order) becomes the zoomed band.
  void ZoomToColumns(int x0, int x1);
  // Makes `band` the zoomed band and has the views laid out for it.
  void UseBand(TFrequencyBand band);
  // How far the axis title row moves down for the tick labels (printing).
  int FreqTitleOffset(const TPaintGeometry& geometry) const;

  // The one painter of the view, for the window, an exported picture and a
  // printed page alike: draws `geometry.Area` of the client in client
  // coordinates on `geometry.Medium`. It only reads the view; here the plot
  // area with its sunken frame (screen) or white (print).
  virtual void Paint(QPainter& dc, const TPaintGeometry& geometry) const;
  // Brings up to date what Paint reads but the view works out only when it
  // draws (a cached picture, a cursor column); called right before Paint.
  virtual void PrepareToPaint(const TPaintGeometry&) {}
  void PaintFrame(QPainter& dc, const QRect& paintRect) const;
  void PaintBackground(QPainter& dc, const QRect& paintRect) const;
  // The printed plot area: white, edged with the pen in use; `top` is its upper row.
  void PaintPaperPlot(QPainter& dc, int top) const;

  // Selects the label font (large on screen, small in print) and returns its height.
  int UseLabelFont(QPainter& dc, const TPaintGeometry& geometry) const;
  // The labels under the plot: `title` centred, `first` under the left edge
  // and `last` centred on `lastX`; nothing when the area painted ends above the plot's bottom.
  void DrawXAxisLabels(QPainter& dc, const TPaintGeometry& geometry, const QString& title, const QString& first,
                       const QString& last, int lastX, int rowOffset = 0) const;

  // Readout drawing on the screen image (the painter is set up by the caller).
  virtual void DrawCrosshair(QPainter& dc, QPoint point);
  virtual void DrawXReadout(QPainter& dc, QPoint point, float value);
  virtual void EraseXReadout(QPainter& dc, QPoint point);
  virtual void DrawYReadout(QPainter& dc, QPoint point, float value);
  virtual void EraseYReadout(QPainter& dc, QPoint point);
  // Box helpers shared by the x and y readouts: a 36 x 16 box with its top-left at `corner`.
  void DrawBox(QPainter& dc, QPoint corner, TReadoutBox box, float value, int code);
  void EraseBox(QPainter& dc, QPoint corner, TReadoutBox box);

  // Marks a part of the client area for repainting, erased to grey first or not.
  void Invalidate(const QRect& area, bool erase);
  void InvalidateAll(bool erase) { Invalidate(rect(), erase); }
  // Paints what is invalid into the screen image now and shows it.
  void UpdateWindow();

  bool PlotContains(QPoint point) const;

  // Qt events.
  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  // A double-click replaces the second press: it starts no readout.
  void mouseDoubleClickEvent(QMouseEvent* event) override;
  bool event(QEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;
  // Frequency views: the wheel zooms about the pointer, Shift+wheel (or a
  // sideways wheel) moves the band.
  void wheelEvent(QWheelEvent* event) override;

  // The readout's boxes and the screen pixels saved under them.
  TReadoutDrawing ReadoutDrawing;

  const TViewContext Context;
  const TReadModel& Model;
  TAnalyzerCommands& Commands;
  const TDrawingObjects& Drawing;
  TSpectrumFrame HeldFrame;

 private:
  // What the readout is told of a mouse event at `point`; the values under
  // it only when asked for, inside the plot.
  TReadoutInput ReadoutInput(QPoint point, bool withValues) const;
  // Does what the readout planned: draws and erases on the screen image,
  // sets the pointer, shows the image, zooms into a dragged band.
  void CarryOut(const TReadoutPlan& plan);
  void UseReadoutCursor(TReadoutCursor cursor);
  // PrepareToPaint, then Paint: what every way of drawing the view calls.
  void Draw(QPainter& dc, const TPaintGeometry& geometry);
  // Paints the pending invalid areas into the screen image; returns them.
  QRegion PaintPending();

  int Kind;
  QImage Screen;
  bool InViewCommand = false;
  QRegion PendingErase;
  QRegion PendingKeep;
};
