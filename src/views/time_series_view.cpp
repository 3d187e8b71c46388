// SPDX-License-Identifier: GPL-3.0-or-later
#include "views/time_series_view.h"

#include <QMouseEvent>
#include <QPushButton>
#include <algorithm>
#include <cmath>
#include <span>

#include "acquisition/read_model.h"
#include "resources/string_table.h"
#include "views/drawing_objects.h"
#include "views/pixel_drawing.h"
#include "views/plot_scroll_bar.h"

namespace {

// Plots the signal against time, from the current sample block in Real Time or from the loaded
// document otherwise. PrepareToPaint works out the column width, cursor column and polyline, and
// the const Paint then draws from that stored state. For a document, ZoomedOut chooses between the
// whole length with a cursor and one sample per column near the position. The scroll bar runs in
// thousandths of the document and is kept in step with the position in both directions: moving it
// while stopped seeks, and a changed position moves it.
struct TColumnsPerSample {
  int FFTSize, Pixels;
};
constexpr TColumnsPerSample ColumnsPerSample[] = {{128, 4}, {256, 3}, {512, 2}, {1024, 1}, {2048, 1}, {4096, 1}, {8192, 1}, {16384, 1}};

const QColor WaveYellow(255, 255, 0);

}  // namespace

TTimeSeriesPlot::TTimeSeriesPlot(const TViewContext& context, QWidget* parent)
    : TPlotBase(context, ViewTimeSeries, parent) {
  CalcPixelsPerSample();
}

bool TTimeSeriesPlot::RealTime() const { return Model.Settings().OpMode == ModeRealTime; }

// An FFT size that is not in the table keeps the 2 pixels set first.
void TTimeSeriesPlot::CalcPixelsPerSample() {
  PixelsPerSample = 2;
  for (const TColumnsPerSample& entry : ColumnsPerSample)
    if (entry.FFTSize == Model.Settings().FFTSize) PixelsPerSample = entry.Pixels;
}

// Seconds of sound in the document: 88200 bytes at 2 bytes per sample and 44100 samples per second
// give 1.0. The lower bound of 1 keeps the integer division defined.
float TTimeSeriesPlot::Duration() const {
  const uint32_t samples = Model.Document().DataLength() / static_cast<uint32_t>(std::max<int16_t>(Model.Settings().BytesPerSample(), 1));
  return static_cast<float>(static_cast<double>(samples) / Model.Settings().SamplingRate);
}

TPlotContent TTimeSeriesPlot::Content() const {
  return {TSamplesContent{RealTime(), Model.Settings().FFTSize, PixelsPerSample}, FormatFixed3, FormatInteger};
}

// Axis ends are milliseconds in Real Time and seconds for a document. Zoomed in, FirstIndex counts
// thousandths of the document and each column is one sample: FirstIndex 250 of 8 s starts at 2 s,
// and 441 columns at 44100 samples per second end at 2.01 s.
void TTimeSeriesPlot::LayoutChanged() {
  const int w = PlotWidth();
  if (RealTime()) {
    AxisStart = static_cast<float>(Layout.FirstIndex * 1000.0 / Model.Settings().SamplingRate);
    AxisEnd = static_cast<float>(Layout.LastIndex * 1000.0 / Model.Settings().SamplingRate);
  } else if (ZoomedOut) {
    AxisStart = 0.0f;
    AxisEnd = Duration();
  } else {
    AxisStart = static_cast<float>((Layout.FirstIndex / 1000.0) * Duration());
    AxisEnd = AxisStart + static_cast<float>(static_cast<double>(w) / Model.Settings().SamplingRate);
  }
}

// PixelsPerSample comes first because Content passes it to the layout, and painting a document
// sets it to 1. The button comes last because its place is read from the plot rectangle.
void TTimeSeriesPlot::Refresh() {
  CalcPixelsPerSample();
  TPlotBase::Refresh();
  PlaceZoomButton(false);
}

void TTimeSeriesPlot::resizeEvent(QResizeEvent* event) {
  TPlotBase::resizeEvent(event);
  PlaceZoomButton(false);
}

// The label names what the next click does, and it is set only when a button is created. A toggle
// therefore passes `recreate` to get a new button, while a resize or refresh just moves the
// present one.
void TTimeSeriesPlot::PlaceZoomButton(bool recreate) {
  if (RealTime()) {
    if (ZoomButton) {
      // The button may be the sender of the signal being handled: let Qt delete it.
      ZoomButton->hide();
      ZoomButton->deleteLater();
    }
    // Cleared at once, since the hidden button lives on until Qt deletes it and a later call must
    // not reuse it.
    ZoomButton = nullptr;
    return;
  }
  const int ym = Layout.PlotRect.T + (Layout.PlotRect.B - Layout.PlotRect.T) / 2;
  const QString label = QString::fromUtf8(LoadResString(ZoomedOut ? StrZoomIn : StrZoomOut)).left(9);
  if (recreate && ZoomButton) {
    // This can run inside the button's own clicked handler, so deletion has to wait here too.
    ZoomButton->hide();
    ZoomButton->deleteLater();
    ZoomButton = nullptr;
  }
  if (!ZoomButton) {
    ZoomButton = new QPushButton(label, this);
    ZoomButton->setAutoDefault(false);
    ZoomButton->setFocusPolicy(Qt::NoFocus);
    connect(ZoomButton, &QPushButton::clicked, this, [this] { HandleZoomButton(); });
  }
  ZoomButton->setGeometry(Layout.PlotRect.R + 6, ym - 10, 32, 20);
  ZoomButton->show();
}

// The flag flips before the other calls because they read it. Kind 3 makes RedrawPlot take the
// full redraw even when zoomed out, where other kinds may move only the cursor.
void TTimeSeriesPlot::HandleZoomButton() {
  ZoomedOut = !ZoomedOut;
  PlaceZoomButton(true);
  FollowPosition();
  RedrawPlot(3);
}

// Position in thousandths of the document, rounded to the nearest: byte 2 of 3000 gives 0.67 and
// so 1. An empty document gives 0 instead of dividing by zero.
int TTimeSeriesPlot::ScrollForPosition() const {
  if (Model.Document().DataLength() == 0) return 0;
  return static_cast<int>(std::trunc(Model.Document().Position() * 1000.0 / Model.Document().DataLength() + 0.5));
}

// Calls ViewRangeChanged directly and not ScrollBarMoved, whose seek would round the position to a
// thousandth of the document.
void TTimeSeriesPlot::FollowPosition() {
  if (RealTime() || !Model.Document().Loaded() || !ScrollBar) return;
  ScrollBar->SetPositionQuietly(ScrollForPosition());
  ViewRangeChanged();
}

void TTimeSeriesPlot::ViewRangeChanged() { TPlotBase::ViewRangeChanged(); }

void TTimeSeriesPlot::ScrollBarMoved() {
  if (!RealTime() && Model.Run().State() == StateStopped && ScrollBar) {
    const uint64_t p = static_cast<uint64_t>(std::max(ScrollBar->value(), 0));
    // The product needs 64 bits: 1000 times a length of 5,000,000 bytes already exceeds a 32-bit
    // value. The quotient fits again as long as the bar stays within 0 to 1000.
    Commands.SeekTo(static_cast<uint32_t>(p * Model.Document().DataLength() / 1000));
  }
  ViewRangeChanged();
}

// Scales the position to the plot's width in 64 bits: with L = 60 and 500 columns, a quarter of
// the way through is column 185.
int TTimeSeriesPlot::CursorColumn() const {
  if (Model.Document().DataLength() == 0) return 0;
  const uint64_t w = static_cast<uint64_t>(std::max(PlotWidth(), 0));
  return Layout.PlotRect.L + static_cast<int>(w * Model.Document().Position() / Model.Document().DataLength());
}

// The cursor-only path needs a zoomed-out document, no recording in progress and a kind other than
// 3. While recording the document's contents change, so the waveform has to be drawn again as
// well.
void TTimeSeriesPlot::RedrawPlot(int kind) {
  if (RealTime() || Model.Run().State() == StateRecording || !ZoomedOut || kind == 3) {
    TPlotBase::RedrawPlot(kind);
    return;
  }
  // Zoomed out only the cursor moves: repaint the strips it leaves and enters.
  const TPlotRect& r = Layout.PlotRect;
  // PositionX still holds the column last drawn, so the old strip must be invalidated before the
  // new column is stored. Each strip reaches one column beyond either side of the three-column
  // cursor.
  Invalidate(EdgeRect(PositionX - 2, r.T, PositionX + 2, r.B), false);
  const int x = Model.Document().DataLength() == 0 ? 0 : CursorColumn();
  Invalidate(EdgeRect(x - 2, r.T, x + 2, r.B), false);
  PositionX = x;
  UpdateWindow();
  Invalidate(EdgeRect(r.R - 28, r.B + 19, r.R + 20, r.B + 34), true);
  UpdateWindow();
}

void TTimeSeriesPlot::PrepareToPaint(const TPaintGeometry& geometry) {
  const TPlotRect& r = Layout.PlotRect;
  const bool document = !RealTime() && Model.Document().Loaded();
  // Only when the plot itself is painted: the readout reads the column width
  // the plot shows, and the next cursor move erases the column drawn.
  if (geometry.Area.intersects(EdgeRect(r.L, r.T, r.R, r.B))) {
    if (document && PlotWidth() > 0) {
      const uint32_t bytes = static_cast<uint32_t>(Model.Settings().BytesPerSample());
      // 1,000,000 bytes of 2-byte samples over 500 columns make 1000 samples per column. This must
      // be set before TracePolyline, which steps through the document by it.
      SamplesPerPixel = ZoomedOut ? static_cast<int32_t>((Model.Document().DataLength() / bytes) / static_cast<uint32_t>(PlotWidth())) : 1;
      PixelsPerSample = 1;
    }
    if (document && ZoomedOut) PositionX = CursorColumn();
    TracePolyline();
  }
  // Printing leaves the scroll bar on screen alone.
  if (!geometry.Printing() && document && ScrollBar) ScrollBar->SetPositionQuietly(ScrollForPosition());
}

// On screen the time labels go on after the waveform, which is clipped to the plot region.
void TTimeSeriesPlot::Paint(QPainter& dc, const TPaintGeometry& geometry) const {
  TPlotBase::Paint(dc, geometry);
  DrawValueAxis(dc, geometry);
  if (geometry.Printing()) {
    // A page has the labels first, and no zoom button to label.
    DrawTimeLabels(dc, geometry);
    DrawWaveform(dc, geometry);
    return;
  }
  DrawWaveform(dc, geometry);
  if (!RealTime()) DrawZoomLabel(dc, geometry);
  DrawTimeLabels(dc, geometry);
}

void TTimeSeriesPlot::DrawValueAxis(QPainter& dc, const TPaintGeometry& geometry) const {
  const TPlotRect& r = Layout.PlotRect;
  // Nothing to draw when the painted area begins at or right of the plot's left edge, as a cursor
  // strip in mid-plot does.
  if (geometry.Area.left() >= r.L) return;
  const int plotHeight = r.B - r.T + 1;
  const int half = Model.Settings().FullScale() / 2;
  dc.save();
  const int fh = UseLabelFont(dc, geometry);
  dc.setPen(Qt::black);
  DrawTopText(dc, 22, r.T + plotHeight / 2 - fh / 2, TTextAlign::Center, QString::fromUtf8(LoadResString(StrValue)));
  DrawTopText(dc, r.L - 4, r.T - fh / 2, TTextAlign::Right, QString::asprintf("+%d", half));
  DrawTopText(dc, r.L - 4, r.B - fh / 2, TTextAlign::Right, QString::asprintf("-%d", half));
  dc.restore();
}

void TTimeSeriesPlot::DrawTimeLabels(QPainter& dc, const TPaintGeometry& geometry) const {
  DrawXAxisLabels(dc, geometry, AxisTitle(StrTime, RealTime() ? StrMilliseconds : StrSeconds), QString::asprintf("%3.3f", AxisStart),
                  QString::asprintf("%3.3f", AxisEnd), Layout.PlotRect.R - 4);
}

void TTimeSeriesPlot::DrawZoomLabel(QPainter& dc, const TPaintGeometry& geometry) const {
  if (geometry.Area.right() < Layout.PlotRect.R) return;
  const int ym = Layout.PlotRect.T + (Layout.PlotRect.B - Layout.PlotRect.T) / 2;
  dc.save();
  dc.setFont(Drawing.LargeFont);
  dc.setPen(Qt::black);
  // R + 22 is the middle of the zoom button, which starts at R + 6 and is 32 wide.
  DrawTopText(dc, Layout.PlotRect.R + 22, ym - Drawing.LargeFontHeight / 2 - 20, TTextAlign::Center,
              QString::fromUtf8(LoadResString(StrZoom)));
  dc.restore();
}

// Maps FullScale onto the plot's height, upwards from the bottom. 16-bit samples are signed, so
// their zero is raised by half the height. With T = 0, B = 255 and a FullScale of 65536, sample
// 16384 lands at 255 - 64 - 128 = 63.
int TTimeSeriesPlot::SampleY(int32_t s) const {
  const int plotHeight = Layout.PlotRect.B - Layout.PlotRect.T + 1;
  int y = Layout.PlotRect.B - (s * plotHeight) / std::max<int32_t>(Model.Settings().FullScale(), 1);
  if (Model.Settings().BitsPerSample() == 16) y -= plotHeight / 2;
  return y;
}

uint32_t TTimeSeriesPlot::WaveformStart() const {
  if (ZoomedOut) return 0;
  const uint32_t block = static_cast<uint32_t>(Model.Settings().FFTSize) * static_cast<uint32_t>(Model.Settings().BytesPerSample());
  uint32_t start = Model.Document().Position();
  if (Model.Run().State() == StateRecording || Model.Run().State() == StatePlaying) start = Model.Document().Position() - block;
  // Near the end the start moves back one block so that more of the signal is in view: with 10000
  // bytes and a 1024-byte block, position 9500 is past 8976 and the plot starts at 8476.
  if (start >= Model.Document().DataLength() - block) start -= block;
  return start;
}

// Needs SamplesPerPixel, PixelsPerSample and the layout to be current, which PrepareToPaint sees
// to. Real Time places the visible samples PixelsPerSample apart. A document gets one point for
// each column, taken from a single sample and not from the peak of those the column spans.
void TTimeSeriesPlot::TracePolyline() {
  const TPlotRect& r = Layout.PlotRect;
  const int w = PlotWidth();
  const int plotHeight = r.B - r.T + 1;
  Points.clear();
  if (RealTime()) {
    const int16_t* block = ShownFrame().SampleBlock;
    for (int i = Layout.FirstIndex; i < Layout.LastIndex; ++i)
      Points.append(QPoint(r.L + (i - Layout.FirstIndex) * PixelsPerSample, SampleY(block[i])));
  } else if (Model.Document().Loaded() && w > 0) {
    const uint32_t bytes = static_cast<uint32_t>(Model.Settings().BytesPerSample());
    const uint32_t start = WaveformStart();
    const std::span<const uint8_t> samples = Model.Document().Samples();
    const uint32_t valid = static_cast<uint32_t>(samples.size());
    const uint32_t step = static_cast<uint32_t>(SamplesPerPixel) * bytes;
    for (int k = 0; k < w; ++k) {
      const uint32_t pos = start + static_cast<uint32_t>(k) * step;
      // A column without a whole sample behind it stays at mid-height, so the line runs flat past
      // the end of the data.
      int y = r.T + plotHeight / 2;
      if (pos < valid && pos + bytes <= valid) {
        // Two-byte samples are stored low byte first and signed: bytes 0x34 0x12 give 4660, and
        // 0xFF 0xFF give -1. One-byte samples are read as 0 to 255.
        const int32_t v = bytes == 2 ? static_cast<int16_t>(samples[pos] | (samples[pos + 1] << 8)) : samples[pos];
        y = SampleY(v);
      }
      Points.append(QPoint(r.L + k, y));
    }
  }
}

void TTimeSeriesPlot::DrawWaveform(QPainter& dc, const TPaintGeometry& geometry) const {
  const TPlotRect& r = Layout.PlotRect;
  if (!geometry.Area.intersects(EdgeRect(r.L, r.T, r.R, r.B))) return;
  dc.save();
  if (!geometry.Printing()) dc.setClipRect(Layout.PlotRegion, Qt::IntersectClip);
  dc.setPen(QPen(geometry.Printing() ? Qt::black : WaveYellow, 0, Qt::SolidLine, Qt::FlatCap));
  // Points was filled by PrepareToPaint; a single point makes no line.
  if (Points.size() > 1) dc.drawPolyline(Points.constData(), static_cast<int>(Points.size()));
  if (!RealTime() && Model.Document().Loaded() && ZoomedOut) {
    dc.setPen(Drawing.DarkRedPen);
    // Three columns wide. RedrawPlot invalidates two columns to either side of PositionX, so a
    // wider cursor would leave traces behind unless those strips grow too.
    for (int x = PositionX - 1; x <= PositionX + 1; ++x) DrawEdgeLine(dc, x, r.T, x, r.B);
  }
  dc.restore();
}

// Inverse of the drawing, in the units of the axis labels: milliseconds in Real Time, seconds
// otherwise.
float TTimeSeriesPlot::XValueAt(QPoint p) const {
  const int w = PlotWidth();
  if (RealTime()) {
    // Half a sample's width is added to pick the nearest sample: at 4 pixels per sample, offset 6
    // gives (6 + 2) / 4 = 2.
    const int i = (p.x() - Layout.PlotRect.L + PixelsPerSample / 2) / PixelsPerSample + Layout.FirstIndex;
    return static_cast<float>(i * 1000.0 / Model.Settings().SamplingRate);
  }
  if (w <= 0) return 0.0f;
  if (ZoomedOut) return static_cast<float>(static_cast<double>(p.x() - Layout.PlotRect.L) / w) * Duration();
  return static_cast<float>((Layout.FirstIndex / 1000.0) * Duration()) +
         static_cast<float>(static_cast<double>(p.x() - Layout.PlotRect.L) / Model.Settings().SamplingRate);
}

// Falls linearly from half of FullScale at the top edge to minus half at the bottom: with
// FullScale 256 and a span of 200, 50 rows down reads 128 - 64 = 64.
float TTimeSeriesPlot::YValueAt(QPoint p) const {
  const int span = Layout.PlotRect.B - Layout.PlotRect.T;
  if (span == 0) return 0.0f;
  return static_cast<float>(Model.Settings().FullScale() / 2 -
                            static_cast<double>(p.y() - Layout.PlotRect.T) * Model.Settings().FullScale() / span);
}

void TTimeSeriesPlot::SeekToColumn(QPoint p) {
  if (RealTime() || !ZoomedOut) return;
  const int w = PlotWidth();
  if (w <= 0) return;
  // A click beside the plot's columns seeks to the nearer end of the document.
  const double target = std::trunc(static_cast<double>(Model.Document().DataLength()) * (p.x() - Layout.PlotRect.L) / w + 0.5);
  // Clamped while still a double, because converting a negative or too large value to an unsigned
  // integer is undefined. With 100000 bytes over 500 columns, a click 125 columns in seeks to byte
  // 25000.
  Commands.SeekTo(static_cast<uint32_t>(std::clamp(target, 0.0, static_cast<double>(Model.Document().DataLength()))));
  RedrawPlot(2);
  FollowPosition();
}

void TTimeSeriesPlot::mouseDoubleClickEvent(QMouseEvent* event) {
  if (event->button() == Qt::LeftButton) SeekToColumn(event->position().toPoint());
}
