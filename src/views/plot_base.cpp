// SPDX-License-Identifier: GPL-3.0-or-later
#include "views/plot_base.h"

#include <QMdiSubWindow>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QPointer>
#include <QWheelEvent>
#include <algorithm>
#include <cstdio>
#include <iterator>

#include "acquisition/read_model.h"
#include "settings/display_options.h"
#include "views/axis_labels.h"
#include "views/drawing_objects.h"
#include "views/frequency_layout.h"
#include "views/pixel_drawing.h"
#include "views/plot_scroll_bar.h"

namespace {

// Gives the plot windows their layout, repainting, mouse readout and frequency band zoom. Areas to
// repaint gather in PendingErase and PendingKeep until PaintPending draws them into the Screen
// image, from which paintEvent copies to the window. Draw runs PrepareToPaint and then Paint for
// screen, picture and paper alike, told apart by the geometry. Mouse events go to Readout, whose
// plan CarryOut draws straight onto Screen. Derived plots supply Content, Paint and the value
// lookups; a resize creates Screen, and the window paints nothing before that.
const TDisplayOptions NoOptions;

}  // namespace

TPlotBase::TPlotBase(const TViewContext& context, int viewKind, QWidget* parent)
    : QWidget(parent), ReadoutDrawing(context.Drawing), Context(context), Model(context.Model), Commands(context.Commands), Drawing(context.Drawing), HeldFrame(context.Model.LatestFrame()), Kind(viewKind) {
  // Used once, by the first LayoutPlot, which has no scroll bar to ask yet.
  Layout.ScrollPos = context.ScrollPos;
  // Every pixel comes from the screen image, so Qt need not clear anything first.
  setAttribute(Qt::WA_OpaquePaintEvent);
  // Moves arrive without a button held as well, so Readout can follow the pointer.
  setMouseTracking(true);
  setCursor(Drawing.ArrowCursor);
}

// ---- Layout ----

TPlotContent TPlotBase::Content() const { return {}; }

void TPlotBase::LayoutPlot() {
  // Read before the layout is replaced. This is the position wished for; LayOutPlot works out the
  // layout from it.
  const int requested = ScrollBar ? ScrollBar->value() : Layout.ScrollPos;
  Layout = LayOutPlot(Content(), size(), requested);
  // The bar is 16 pixels high, right below the plot, in the gap that TPaintGeometry::ScrollBarGap
  // leaves on screen.
  const QRect barArea(Layout.PlotRect.L, Layout.PlotRect.B, std::max(0, Layout.PlotRect.R - Layout.PlotRect.L), 16);
  if (ScrollBar) {
    ScrollBar->setGeometry(barArea);
  } else {
    // Made on the first layout and owned by this widget as its child.
    ScrollBar = new TPlotScrollBar(this);
    ScrollBar->setGeometry(barArea);
    ScrollBar->show();
    connect(ScrollBar, &TPlotScrollBar::Moved, this, [this] { ScrollBarMoved(); });
  }
  // The range goes first, so that the position is set against the new limits.
  ScrollBar->SetRangeQuietly(Layout.ScrollMax, Layout.ScrollMax / 8);
  ScrollBar->SetPositionQuietly(requested);
  ScrollBar->setVisible(Layout.ScrollBarShown);
  // Comes last, so an override sees the finished layout and bar.
  LayoutChanged();
}

int TPlotBase::ScrollPosition() const { return ScrollBar ? ScrollBar->value() : 0; }

float TPlotBase::XValueAt(QPoint) const { return 0.0f; }
float TPlotBase::YValueAt(QPoint) const { return 0.0f; }

// ---- The virtual interface ----

void TPlotBase::ViewRangeChanged() {
  LayoutPlot();
  // Kind 2: the plot and the labels at both ends of its x-axis, which change with the range.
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

// Kind 1 repaints the plot, kind 2 also the two end labels, kind 3 the whole client; others do
// nothing.
void TPlotBase::RedrawPlot(int kind) {
  const TPlotRect& r = Layout.PlotRect;
  switch (kind) {
    case 1:
      Invalidate(EdgeRect(r.L, r.T, r.R, r.B), false);
      UpdateWindow();
      break;
    case 2:
      Invalidate(EdgeRect(r.L, r.T, r.R, r.B), false);
      // Painted apart from the labels: the area then lies inside the frame, so PaintFrame skips
      // its lines. The second pass in turn lies below the plot, so PaintBackground leaves that
      // alone.
      UpdateWindow();
      // Strips 48 by 15 pixels around the plot's left and right ends, below the scroll bar. They
      // are erased first, since a shorter label would leave parts of the longer one.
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
  // Held before AddFrame runs, so an override finds the same frame in HeldFrame as in its
  // argument.
  HeldFrame = frame;
  AddFrame(frame);
}

void TPlotBase::AddSpectrum() { TakeFrame(Model.LatestFrame()); }

void TPlotBase::PrintPlot(QPainter& painter, const QRect& pageArea) {
  painter.save();
  // Maps the client onto the page, possibly with unequal scales, for which DrawTopText makes up.
  painter.setWindow(rect());
  painter.setViewport(pageArea);
  // A pen of width 0 is one device pixel wide whatever the mapping.
  painter.setPen(QPen(Qt::black, 0));
  Draw(painter, TPaintGeometry::InPrint(size()));
  painter.restore();
}

void TPlotBase::RenderOnto(QPainter& painter, const QRect& target) {
  painter.save();
  // At the window's own size the painter keeps the mapping it came with.
  if (target != rect()) {
    painter.setWindow(rect());
    painter.setViewport(target);
  }
  // Set after the mapping, as the clip is in client coordinates.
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

// False means the plot has no table to offer, and the text is left as it was.
bool TPlotBase::DataCsv(std::string&) const { return false; }

int TPlotBase::UseLabelFont(QPainter& dc, const TPaintGeometry& geometry) const {
  return SelectLabelFont(dc, Drawing, geometry);
}

void TPlotBase::DrawXAxisLabels(QPainter& dc, const TPaintGeometry& geometry, const QString& title, const QString& first,
                                const QString& last, int lastX, int rowOffset) const {
  DrawPlotXLabels(dc, Layout.PlotRect, Drawing, geometry, title, first, last, lastX, rowOffset);
}

// ---- The fitted frequency layout ----

const TDisplayOptions& TPlotBase::Display() const { return Context.Display ? *Context.Display : NoOptions; }

// Without display options in the context Display falls back to the defaults in NoOptions, so
// callers need no null check.
bool TPlotBase::MapsFrequencies() const { return Display().MapsFrequencies(); }

double TPlotBase::FrequencyAtColumn(int x) const { return FittedFrequencyAt(Layout, x); }

TBinsContent TPlotBase::BinsContent(int columnsPerBin) const {
  return FrequencyBinsContent(Model.Settings(), Display(), columnsPerBin);
}

bool TPlotBase::FittedBandEdges(int& firstFreq, int& lastFreq) const { return FittedBandHz(Layout, firstFreq, lastFreq); }

// A column may cover several bins; the largest stands for them all, so a narrow peak isn't lost.
uint32_t TPlotBase::ColumnMax(const uint32_t* values, int column) const {
  return values[LargestBinOfColumn(Layout.FreqAxis, values, column)];
}

int TPlotBase::ColumnMaxBin(const uint32_t* values, int column) const {
  return LargestBinOfColumn(Layout.FreqAxis, values, column);
}

int TPlotBase::FreqTitleOffset(const TPaintGeometry& geometry) const {
  return FreqTickTitleOffset(Layout, geometry, Drawing);
}

void TPlotBase::DrawFreqTicks(QPainter& dc, const TPaintGeometry& geometry) const {
  DrawFrequencyTicks(dc, Layout, geometry, Drawing);
}

void TPlotBase::ZoomToColumns(int x0, int x1) {
  const std::optional<TBandScale> scale = BandScaleOf(Model.Settings(), Display());
  // Without options there is nowhere to keep a band, and without a scale no limits for it.
  if (!Context.Display || !scale) return;
  const auto [left, right] = SpanInPlot(Layout.PlotRect, x0, x1);
  // The columns are turned into frequencies by the present layout, so this must happen before the
  // new band changes it.
  UseBand(TFrequencyAxis::LimitBand({FrequencyAtColumn(left), FrequencyAtColumn(right)}, scale->Bins, scale->BinHz,
                                     scale->Logarithmic));
}

void TPlotBase::UseBand(TFrequencyBand band) {
  if (!Context.Display) return;
  // Changed in a copy: a listener gets the new options and the shared ones stay untouched here.
  // Without a listener they are written back and this view refreshes itself.
  TDisplayOptions next = *Context.Display;
  next.SetBand(band);
  if (Context.DisplayChanged) {
    Context.DisplayChanged(next);
  } else {
    *Context.Display = next;
    RefreshDisplay();
  }
}

void TPlotBase::wheelEvent(QWheelEvent* event) {
  const QPoint turn = event->angleDelta();
  const std::optional<TBandScale> scale = BandScaleOf(Model.Settings(), Display());
  // A wheel turn during a band drag is left alone, since a new layout would shift the frequencies
  // under the edges already marked.
  if (!SelectsBand() || !Context.Display || !scale || turn.isNull() || Readout.BandActive) {
    QWidget::wheelEvent(event);
    return;
  }
  event->accept();
  const TPlotRect& r = Layout.PlotRect;
  // What the plot shows now, scrolled or fitted, is the band to start from.
  const TFrequencyBand shown{FrequencyAtColumn(r.L), FrequencyAtColumn(r.R)};
  // A pointer beside the plot counts as its nearest edge. The inner max keeps the clamp's bounds
  // in order when the plot has no width.
  const int x = std::clamp(static_cast<int>(event->position().x()), r.L, std::max(r.L, r.R));
  UseBand(WheelBand(shown, FrequencyAtColumn(x), turn, (event->modifiers() & Qt::ShiftModifier) != 0, *scale));
}

// ---- Painting ----

void TPlotBase::Draw(QPainter& dc, const TPaintGeometry& geometry) {
  // Paint is const, so whatever it needs cached must be brought up to date here first.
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
  // Outlined in the painter's current pen, which PrintPlot has set to black.
  DrawEdgeRectangle(dc, Layout.PlotRect.L, top, Layout.PlotRect.R, Layout.PlotRect.B, QBrush(Qt::white));
}

void TPlotBase::PaintFrame(QPainter& dc, const QRect& paintRect) const {
  const TPlotRect& r = Layout.PlotRect;
  const QRect inner = EdgeRect(r.L - 1, r.T - 1, r.R + 1, r.B + 1);
  // An area inside the frame can't touch its lines, so the frequent repaints of the plot alone
  // skip them.
  if (inner.contains(paintRect)) return;
  dc.save();
  dc.setPen(QPen(QColor(230, 230, 230), 2, Qt::SolidLine, Qt::SquareCap));
  // Reaches 17 pixels below the plot so that the frame encloses the scroll bar too. Light lines
  // below and right, darker ones above and left make it look sunken.
  dc.drawLine(r.L - 1, r.B + 17, r.R + 1, r.B + 17);
  dc.drawLine(r.R + 1, r.B + 17, r.R + 1, r.T - 1);
  dc.setPen(QPen(QColor(140, 140, 140), 2, Qt::SolidLine, Qt::SquareCap));
  dc.drawLine(r.R + 1, r.T - 1, r.L - 1, r.T - 1);
  dc.drawLine(r.L - 1, r.T - 1, r.L - 1, r.B + 17);
  dc.restore();
}

void TPlotBase::PaintBackground(QPainter& dc, const QRect& paintRect) const {
  const QRect plot = EdgeRect(Layout.PlotRect.L, Layout.PlotRect.T, Layout.PlotRect.R, Layout.PlotRect.B);
  // The fill covers the whole plot once any of it is touched; the clip set in PaintPending holds
  // it to the pending areas.
  if (!paintRect.intersects(plot)) return;
  dc.fillRect(plot, Drawing.BlackBrush);
}

// Notes an area for the next PaintPending and draws nothing. With erase it is filled gray before
// drawing; an area in both regions is filled too. Parts outside the client are dropped.
void TPlotBase::Invalidate(const QRect& area, bool erase) {
  const QRect clipped = area & rect();
  if (clipped.isEmpty()) return;
  if (erase) PendingErase += clipped;
  else PendingKeep += clipped;
}

QRegion TPlotBase::PaintPending() {
  const QRegion region = PendingErase + PendingKeep;
  // Without an image the pending areas are kept, not lost.
  if (Screen.isNull() || region.isEmpty()) return QRegion();
  const QRegion erase = PendingErase;
  // Cleared before drawing, so that areas invalidated while Draw runs are kept for the next pass.
  PendingErase = QRegion();
  PendingKeep = QRegion();
  QPainter dc(&Screen);
  // Draw is told just the bounding rectangle, which may cover more than the region; the clip
  // protects the rest of the image.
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
  // Screen is up to date at once, whereas the copy to the window waits for Qt's next paint event.
  if (!painted.isEmpty()) update(painted);
}

void TPlotBase::paintEvent(QPaintEvent* event) {
  if (Screen.isNull()) return;
  // Catches up on areas left pending while the view was hidden or covered.
  const QRegion painted = PaintPending();
  // Qt clips this event to its own region, so areas painted into Screen beyond it need another
  // event to reach the window.
  const QRegion outside = painted - event->region();
  if (!outside.isEmpty()) update(outside);
  QPainter painter(this);
  for (const QRect& area : event->region()) painter.drawImage(area.topLeft(), Screen, area);
}

void TPlotBase::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  if (width() > 0 && height() > 0) {
    // The image keeps its storage when the size is the same, but its content is filled anew either
    // way.
    if (Screen.size() != size()) Screen = QImage(size(), QImage::Format_RGB32);
    Screen.fill(Drawing.GrayBrush.color());
  } else {
    // A null image stops PaintPending, paintEvent and the readout's drawing while the client has
    // no area.
    Screen = QImage();
  }
  // Areas from the old size no longer mean anything; the whole client takes their place.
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
  // Outside the plot, or when the caller needs no values, X and Y keep their defaults.
  if (withValues && PlotContains(p)) {
    input.X = XValueAt(p);
    input.Y = YValueAt(p);
  }
  return input;
}

bool TPlotBase::PlotContains(QPoint p) const {
  // Left and top edges count as inside, right and bottom as outside, as in EdgeRect.
  return p.x() >= Layout.PlotRect.L && p.x() < Layout.PlotRect.R && p.y() >= Layout.PlotRect.T && p.y() < Layout.PlotRect.B;
}

void TPlotBase::DrawCrosshair(QPainter& dc, QPoint p) { TReadoutDrawing::DrawCross(dc, Layout, p); }

void TPlotBase::DrawBox(QPainter& dc, QPoint corner, TReadoutBox box, float value, int code) {
  ReadoutDrawing.DrawValueBox(dc, Screen, corner, box, value, code);
}

void TPlotBase::EraseBox(QPainter& dc, QPoint corner, TReadoutBox box) { ReadoutDrawing.RestoreUnderBox(dc, corner, box); }

void TPlotBase::DrawXReadout(QPainter& dc, QPoint p, float value) {
  DrawBox(dc, TReadoutDrawing::XBoxCorner(Layout.PlotRect, p), TReadoutBox::X, value, Layout.XFormat);
}

// The corner is worked out again from the point, so this must get the point the box was drawn
// with, under the same layout.
void TPlotBase::EraseXReadout(QPainter& dc, QPoint p) {
  EraseBox(dc, TReadoutDrawing::XBoxCorner(Layout.PlotRect, p), TReadoutBox::X);
}

void TPlotBase::DrawYReadout(QPainter& dc, QPoint p, float value) {
  DrawBox(dc, TReadoutDrawing::YBoxCorner(Layout.PlotRect, p), TReadoutBox::Y, value, Layout.YFormat);
}

void TPlotBase::EraseYReadout(QPainter& dc, QPoint p) {
  EraseBox(dc, TReadoutDrawing::YBoxCorner(Layout.PlotRect, p), TReadoutBox::Y);
}

void TPlotBase::UseReadoutCursor(TReadoutCursor cursor) {
  // Indexed by the value of TReadoutCursor, so the order here must follow that enum.
  const QCursor* const cursors[] = {&Drawing.ArrowCursor, &Drawing.PlotCursor, &Drawing.BlankCursor};
  setCursor(*cursors[static_cast<int>(cursor)]);
}

void TPlotBase::CarryOut(const TReadoutPlan& plan) {
  if (plan.Cursor) UseReadoutCursor(*plan.Cursor);
  // Without an image the marks are skipped, but cursor and zoom still take effect.
  if (!plan.Steps.empty() && !Screen.isNull()) {
    // Lines invert what they cross, so a second step with the same points takes a mark off again,
    // and steps must run in the order planned.
    TInvertingPainter dc(Screen);
    for (const TReadoutStep& step : plan.Steps) {
      switch (step.Mark) {
        case TReadoutMark::Crosshair: DrawCrosshair(dc, step.At); break;
        case TReadoutMark::EdgeLine: DrawEdgeLine(dc, step.At.x(), step.At.y(), step.To.x(), step.To.y()); break;
        case TReadoutMark::XBox: DrawXReadout(dc, step.At, step.Value); break;
        case TReadoutMark::YBox: DrawYReadout(dc, step.At, step.Value); break;
        case TReadoutMark::EraseXBox: EraseXReadout(dc, step.At); break;
        case TReadoutMark::EraseYBox: EraseYReadout(dc, step.At); break;
        case TReadoutMark::BandEdges: TReadoutDrawing::DrawBandLines(dc, Layout, step.At.x(), step.To.x()); break;
      }
    }
  }
  if (plan.Show) update();
  // Comes after the block above has closed its painter: a new band may repaint Screen, and Qt
  // allows one active painter on an image.
  if (plan.Zoom) ZoomToColumns(plan.Zoom->From, plan.Zoom->To);
}

void TPlotBase::mousePressEvent(QMouseEvent* event) {
  const QPoint p = event->position().toPoint();
  const bool band = (event->modifiers() & Qt::ShiftModifier) && SelectsBand();
  // Shift with the left button marks a band where the plot allows one; that needs positions but no
  // values.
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
  // The values are looked up just while Readout shows them, since most moves need none.
  CarryOut(Readout.Move(ReadoutInput(p, Readout.ShowsValues())));
}

// Left empty on purpose of effect: QWidget would treat the second press as an ordinary one and
// start a gesture.
void TPlotBase::mouseDoubleClickEvent(QMouseEvent*) {}

bool TPlotBase::event(QEvent* event) {
  // The close event goes to the window around the view, so each new parent must be watched.
  if (event->type() == QEvent::ParentChange && parentWidget()) parentWidget()->installEventFilter(this);
  return QWidget::event(event);
}

bool TPlotBase::eventFilter(QObject* watched, QEvent* event) {
  // Closing the view's own window is the View command of its kind, so the
  // frame's flag and menu check follow; a close the command itself makes passes.
  if (watched == parentWidget() && event->type() == QEvent::Close && !InViewCommand && Context.SendViewCommand) {
    // The window stays open here; the command is left to close it.
    event->ignore();
    // Lets a close event sent by the command itself pass this filter instead of starting the
    // command again.
    InViewCommand = true;
    // The command may delete this view, so the flag is reset only if it is still there, and no
    // member is touched otherwise.
    const QPointer<TPlotBase> alive(this);
    Context.SendViewCommand(Kind);
    if (alive) InViewCommand = false;
    return true;
  }
  return QWidget::eventFilter(watched, event);
}
