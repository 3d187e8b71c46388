// SPDX-License-Identifier: GPL-3.0-or-later
#include "views/plot_base.h"

#include <QMdiSubWindow>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QFontMetrics>
#include <QPainter>
#include <QPointer>
#include <algorithm>
#include <cstdio>
#include <iterator>

#include "acquisition/read_model.h"
#include "views/drawing_objects.h"
#include "views/fitting_font.h"
#include "views/pixel_drawing.h"
#include "views/plot_scroll_bar.h"

namespace {

// The least space between an end label of the x axis and the axis title.
constexpr int XLabelGap = 4;
constexpr int BoxWidth = 36;
constexpr int BoxHeight = 16;

}  // namespace

TPlotBase::TPlotBase(const TViewContext& context, int viewKind, QWidget* parent)
    : QWidget(parent), Context(context), Model(context.Model), Commands(context.Commands), Drawing(context.Drawing), HeldFrame(context.Model.LatestFrame()), Kind(viewKind) {
  Layout.ScrollPos = context.ScrollPos;
  // Every pixel comes from the screen image, so Qt need not clear anything first.
  setAttribute(Qt::WA_OpaquePaintEvent);
  setMouseTracking(true);
  setCursor(Drawing.ArrowCursor);
  for (QImage* box : {&XBoxImage, &XBoxSave, &YBoxImage, &YBoxSave}) {
    *box = QImage(BoxWidth, BoxHeight, QImage::Format_RGB32);
    box->fill(Qt::white);
  }
}

// ---- Layout ----

TPlotContent TPlotBase::Content() const { return {}; }

void TPlotBase::LayoutPlot() {
  const int requested = ScrollBar ? ScrollBar->value() : Layout.ScrollPos;
  Layout = LayOutPlot(Content(), size(), requested);
  const QRect barArea(Layout.PlotRect.L, Layout.PlotRect.B, std::max(0, Layout.PlotRect.R - Layout.PlotRect.L), 16);
  if (ScrollBar) {
    ScrollBar->setGeometry(barArea);
  } else {
    ScrollBar = new TPlotScrollBar(this);
    ScrollBar->setGeometry(barArea);
    ScrollBar->show();
    connect(ScrollBar, &TPlotScrollBar::Moved, this, [this] { ScrollBarMoved(); });
  }
  ScrollBar->SetRangeQuietly(Layout.ScrollMax, Layout.ScrollMax / 8);
  ScrollBar->SetPositionQuietly(requested);
  ScrollBar->setVisible(Layout.ScrollBarShown);
  LayoutChanged();
}

int TPlotBase::ScrollPosition() const { return ScrollBar ? ScrollBar->value() : 0; }

float TPlotBase::XValueAt(QPoint) const { return 0.0f; }
float TPlotBase::YValueAt(QPoint) const { return 0.0f; }

// ---- The virtual interface ----

void TPlotBase::ViewRangeChanged() {
  LayoutPlot();
  RedrawPlot(2);
  // Painting may move the bar (the time series follows the document's position).
  if (ScrollBar) Layout.ScrollPos = ScrollBar->value();
}

void TPlotBase::TakeLatestFrame() { HeldFrame = Model.LatestFrame(); }

void TPlotBase::Refresh() {
  TakeLatestFrame();
  LayoutPlot();
  InvalidateAll(true);
  UpdateWindow();
}

void TPlotBase::RedrawPlot(int kind) {
  const TPlotRect& r = Layout.PlotRect;
  switch (kind) {
    case 1:
      Invalidate(EdgeRect(r.L, r.T, r.R, r.B), false);
      UpdateWindow();
      break;
    case 2:
      Invalidate(EdgeRect(r.L, r.T, r.R, r.B), false);
      UpdateWindow();
      Invalidate(EdgeRect(r.L - 28, r.B + 19, r.L + 20, r.B + 34), true);
      Invalidate(EdgeRect(r.R - 28, r.B + 19, r.R + 20, r.B + 34), true);
      UpdateWindow();
      break;
    case 3:
      InvalidateAll(true);
      UpdateWindow();
      break;
    default:
      break;
  }
}

void TPlotBase::AddFrame(const TSpectrumFrame&) {}

void TPlotBase::TakeFrame(const TSpectrumFrame& frame) {
  HeldFrame = frame;
  AddFrame(frame);
}

void TPlotBase::AddSpectrum() { TakeFrame(Model.LatestFrame()); }

void TPlotBase::PrintPlot(QPainter& painter, const QRect& pageArea) {
  painter.save();
  painter.setWindow(rect());
  painter.setViewport(pageArea);
  painter.setPen(QPen(Qt::black, 0));
  Draw(painter, TPaintGeometry::InPrint(size()));
  painter.restore();
}

void TPlotBase::RenderOnto(QPainter& painter, const QRect& target) {
  painter.save();
  if (target != rect()) {
    painter.setWindow(rect());
    painter.setViewport(target);
  }
  painter.setClipRect(rect());
  painter.fillRect(rect(), Drawing.GrayBrush);
  Draw(painter, TPaintGeometry::OnScreen(size(), rect()));
  // The controls belong to the window as it is: a picture of another size
  // shows the plot alone, as printing does.
  if (target == rect())
    for (QWidget* child : findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly))
      if (child->isVisible()) child->render(&painter, child->pos());
  painter.restore();
}

bool TPlotBase::DataCsv(std::string&) const { return false; }

int TPlotBase::UseLabelFont(QPainter& dc, const TPaintGeometry& geometry) const {
  dc.setFont(geometry.Printing() ? Drawing.SmallFont : Drawing.LargeFont);
  return geometry.Printing() ? Drawing.SmallFontHeight : Drawing.LargeFontHeight;
}

void TPlotBase::DrawXAxisLabels(QPainter& dc, const TPaintGeometry& geometry, const QString& title, const QString& first,
                                const QString& last, int lastX, int rowOffset) const {
  const TPlotRect& r = Layout.PlotRect;
  if (geometry.Area.bottom() < r.B) return;
  const int y = r.B + geometry.ScrollBarGap() + 3 + rowOffset;
  dc.save();
  UseLabelFont(dc, geometry);
  dc.setPen(Qt::black);
  const int titleX = r.L + (r.R - r.L) / 2;
  DrawTopText(dc, titleX, y, TTextAlign::Center, title);
  // The end labels are centred on their ticks; one that would run into the
  // title or past the window's edge (long times, a narrow view) is condensed
  // to the room it has there. Labels that fit are drawn as they are.
  const QFont font = dc.font();
  const int titleWidth = QFontMetrics(font).horizontalAdvance(title);
  const int titleLeft = titleX - titleWidth / 2;
  const int titleRight = titleLeft + titleWidth;
  const int firstRoom = 2 * std::min(r.L, titleLeft - XLabelGap - r.L);
  const int lastRoom = 2 * std::min(geometry.Client.width() - lastX, lastX - titleRight - XLabelGap);
  dc.setFont(CondensedToFit(font, first, firstRoom));
  DrawTopText(dc, r.L, y, TTextAlign::Center, first);
  dc.setFont(CondensedToFit(font, last, lastRoom));
  DrawTopText(dc, lastX, y, TTextAlign::Center, last);
  dc.restore();
}

// ---- Painting ----

void TPlotBase::Draw(QPainter& dc, const TPaintGeometry& geometry) {
  PrepareToPaint(geometry);
  Paint(dc, geometry);
}

void TPlotBase::Paint(QPainter& dc, const TPaintGeometry& geometry) const {
  if (geometry.Printing()) {
    PaintPaperPlot(dc, Layout.PlotRect.T);
    return;
  }
  PaintFrame(dc, geometry.Area);
  PaintBackground(dc, geometry.Area);
}

void TPlotBase::PaintPaperPlot(QPainter& dc, int top) const {
  DrawEdgeRectangle(dc, Layout.PlotRect.L, top, Layout.PlotRect.R, Layout.PlotRect.B, QBrush(Qt::white));
}

void TPlotBase::PaintFrame(QPainter& dc, const QRect& paintRect) const {
  const TPlotRect& r = Layout.PlotRect;
  const QRect inner = EdgeRect(r.L - 1, r.T - 1, r.R + 1, r.B + 1);
  if (inner.contains(paintRect)) return;
  dc.save();
  dc.setPen(QPen(QColor(230, 230, 230), 2, Qt::SolidLine, Qt::SquareCap));
  dc.drawLine(r.L - 1, r.B + 17, r.R + 1, r.B + 17);
  dc.drawLine(r.R + 1, r.B + 17, r.R + 1, r.T - 1);
  dc.setPen(QPen(QColor(140, 140, 140), 2, Qt::SolidLine, Qt::SquareCap));
  dc.drawLine(r.R + 1, r.T - 1, r.L - 1, r.T - 1);
  dc.drawLine(r.L - 1, r.T - 1, r.L - 1, r.B + 17);
  dc.restore();
}

void TPlotBase::PaintBackground(QPainter& dc, const QRect& paintRect) const {
  const QRect plot = EdgeRect(Layout.PlotRect.L, Layout.PlotRect.T, Layout.PlotRect.R, Layout.PlotRect.B);
  if (!paintRect.intersects(plot)) return;
  dc.fillRect(plot, Drawing.BlackBrush);
}

void TPlotBase::Invalidate(const QRect& area, bool erase) {
  const QRect clipped = area & rect();
  if (clipped.isEmpty()) return;
  if (erase) PendingErase += clipped;
  else PendingKeep += clipped;
}

QRegion TPlotBase::PaintPending() {
  const QRegion region = PendingErase + PendingKeep;
  if (Screen.isNull() || region.isEmpty()) return QRegion();
  const QRegion erase = PendingErase;
  PendingErase = QRegion();
  PendingKeep = QRegion();
  QPainter dc(&Screen);
  dc.setClipRegion(region);
  for (const QRect& area : erase) dc.fillRect(area, Drawing.GrayBrush);
  Draw(dc, TPaintGeometry::OnScreen(size(), region.boundingRect()));
  return region;
}

void TPlotBase::UpdateWindow() {
  // Like a hidden window, a hidden view keeps its invalid areas for later;
  // so does one wholly covered by other windows (uncovering it paints them).
  if (!isVisible() || visibleRegion().isEmpty()) return;
  const QRegion painted = PaintPending();
  if (!painted.isEmpty()) update(painted);
}

void TPlotBase::paintEvent(QPaintEvent* event) {
  if (Screen.isNull()) return;
  const QRegion painted = PaintPending();
  const QRegion outside = painted - event->region();
  if (!outside.isEmpty()) update(outside);
  QPainter painter(this);
  for (const QRect& area : event->region()) painter.drawImage(area.topLeft(), Screen, area);
}

void TPlotBase::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  if (width() > 0 && height() > 0) {
    if (Screen.size() != size()) Screen = QImage(size(), QImage::Format_RGB32);
    Screen.fill(Drawing.GrayBrush.color());
  } else {
    Screen = QImage();
  }
  PendingKeep = QRegion();
  PendingErase = QRegion(rect());
  LayoutPlot();
  ViewRangeChanged();
  UpdateWindow();
}

// The readout keeps where a gesture stands and plans the drawing; Qt keeps
// the mouse with the view from a press until the release.

TReadoutInput TPlotBase::ReadoutInput(QPoint p, bool withValues) const {
  TReadoutInput input{p, Layout.PlotRect, !Screen.isNull()};
  if (withValues && PlotContains(p)) {
    input.X = XValueAt(p);
    input.Y = YValueAt(p);
  }
  return input;
}

void TPlotBase::mousePressEvent(QMouseEvent* event) {
  const QPoint p = event->position().toPoint();
  const bool band = (event->modifiers() & Qt::ShiftModifier) && SelectsBand();
  if (event->button() == Qt::LeftButton && band) CarryOut(Readout.Press(TReadoutButton::Band, ReadoutInput(p, false)));
  else if (event->button() == Qt::LeftButton) CarryOut(Readout.Press(TReadoutButton::Left, ReadoutInput(p, true)));
  else if (event->button() == Qt::RightButton) CarryOut(Readout.Press(TReadoutButton::Right, ReadoutInput(p, true)));
}

void TPlotBase::mouseReleaseEvent(QMouseEvent* event) {
  if (event->button() == Qt::LeftButton) CarryOut(Readout.Release(TReadoutButton::Left));
  else if (event->button() == Qt::RightButton) CarryOut(Readout.Release(TReadoutButton::Right));
}

void TPlotBase::mouseMoveEvent(QMouseEvent* event) {
  const QPoint p = event->position().toPoint();
  CarryOut(Readout.Move(ReadoutInput(p, Readout.ShowsValues())));
}

void TPlotBase::mouseDoubleClickEvent(QMouseEvent*) {}

bool TPlotBase::event(QEvent* event) {
  if (event->type() == QEvent::ParentChange && parentWidget()) parentWidget()->installEventFilter(this);
  return QWidget::event(event);
}

bool TPlotBase::eventFilter(QObject* watched, QEvent* event) {
  // Closing the view's own window is the View command of its kind, so the
  // frame's flag and menu check follow; a close the command itself makes passes.
  if (watched == parentWidget() && event->type() == QEvent::Close && !InViewCommand && Context.SendViewCommand) {
    event->ignore();
    InViewCommand = true;
    const QPointer<TPlotBase> alive(this);
    Context.SendViewCommand(Kind);
    if (alive) InViewCommand = false;
    return true;
  }
  return QWidget::eventFilter(watched, event);
}
