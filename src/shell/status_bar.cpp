// SPDX-License-Identifier: GPL-3.0-or-later
#include "shell/status_bar.h"

#include <QFontMetrics>
#include <QHelpEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QToolTip>

#include <algorithm>

#include "acquisition/read_model.h"
#include "resources/string_table.h"
#include "views/fitting_font.h"
#include "views/drawing_objects.h"
#include "wavefile/source_description.h"

namespace {

// Field edges (left, top, right, bottom) in client coordinates.
constexpr int Fields[5][4] = {{4, 2, 114, 16}, {118, 2, 198, 16}, {202, 2, 312, 16}, {316, 2, 416, 16},
                              {420, 2, 720, 16}};
// The last field says where a converted or cut-short document came from; it
// is drawn only then, so the bar of every other document stays as it was.
constexpr int SourceField = 4;
constexpr int BorderWidth = 1;  // the window's thin black border
const QColor Highlight(230, 230, 230);
const QColor Shadow(140, 140, 140);
const QColor TriggerWaitColor(255, 0, 0);

// A line that stops one pixel short of `to`, as the platform's line drawing
// does; only horizontal and vertical lines are needed here.
void LineTo(QPainter& painter, QPoint& at, QPoint to) {
  QPoint step((to.x() > at.x()) - (to.x() < at.x()), (to.y() > at.y()) - (to.y() < at.y()));
  if (at != to) painter.drawLine(at, to - step);
  at = to;
}

// The frame's font height is a character-cell height (ascent plus descent), as
// the field sizes were drawn for; Qt sizes fonts by the em, so shrink until the
// cell fits.
QFont CellHeightFont(QFont font, int cellHeight) {
  int pixels = font.pixelSize() > 0 ? font.pixelSize() : cellHeight;
  font.setPixelSize(pixels);
  while (pixels > 1 && QFontMetrics(font).height() > cellHeight) font.setPixelSize(--pixels);
  return font;
}

// Each text takes the argument type its format names: "%d" an int, "%ld" a long.
QString Format(int id, int value) { return QString::fromStdString(FormatText(LoadResString(id), value)); }
QString FormatLong(int id, long value) { return QString::fromStdString(FormatText(LoadResString(id), value)); }

}  // namespace

TStatusBar::TStatusBar(const TReadModel& model, const TDrawingObjects& drawing, QWidget* parent)
    : QWidget(parent), Model(model), Drawing(drawing), PeakFrame(model.LatestFrame()) {
  setObjectName("StatusBarClass");
  setAutoFillBackground(false);
}

QRect TStatusBar::FieldRect(int field) {
  const int* f = Fields[field];
  return QRect(QPoint(f[0], f[1]), QPoint(f[2], f[3]));
}

QRect TStatusBar::TextRect(int field) {
  // From 4 pixels inside the left edge to 2 pixels inside the right one.
  const int* f = Fields[field];
  return QRect(QPoint(f[0] + 4, f[1] + 1), QPoint(f[2] - 3, f[3] - 1));
}

QFont TStatusBar::FieldFont(int field) const {
  const QFont font = CellHeightFont(Drawing.LargeFont, Drawing.LargeFontHeight);
  // A longer text is condensed to stay inside the frame (a file name in the
  // source field is cut instead).
  return field == SourceField ? font : CondensedToFit(font, FieldText(field), TextRect(field).width());
}

QRect TStatusBar::ToWidget(const QRect& client) { return client.translated(BorderWidth, BorderWidth); }

QString TStatusBar::FieldText(int field) const {
  switch (field) {
    case 0:
      switch (Model.Run().State()) {
        case StateRunning:
          return LoadResString(Model.Settings().TriggerEnable && Model.Run().TriggerArmed() ? StrWaitingForTrigger : StrRunning);
        // Stopped for want of a sound server: say so rather than just "Stopped".
        case StateStopped: return LoadResString(Model.SoundServerAnswers() ? StrStopped : StrNoSoundServer);
        case StateRecording: return LoadResString(StrRecording);
        case StatePlaying: return LoadResString(StrPlaying);
        default: return QString();
      }
    case 1: return Format(StrFFTPoints, Model.Settings().FFTSize);
    case 2: return FormatLong(StrSamplingHz, Model.Settings().SamplingRate);
    case 3: {
      if (!Model.Settings().FrequencyViewShown() || !PeakDescribesData()) return LoadResString(StrPeakNotAvailable);
      if (Model.Settings().PrecisePeak)
        return QString::fromStdString(FormatText(LoadResString(StrPeakRefined), PeakFrame.RefinedPeakHz));
      // Truncating, as the readout is defined; the product is taken in 64
      // bits, as a high bin at 384 kHz overflows 32.
      const int64_t product = static_cast<int64_t>(PeakFrame.PeakBin) * Model.Settings().SamplingRate;
      const long hz = Model.Settings().FFTSize ? static_cast<long>(product / Model.Settings().FFTSize) : 0;
      return FormatLong(StrPeakHz, hz);
    }
    case SourceField: return SourceText();
    default: return QString();
  }
}

int TStatusBar::SourceTextWidth() const {
  // Up to the field's right edge, or the bar's when the window is narrower.
  const int right = std::min(Fields[SourceField][2], width() - 2 * BorderWidth);
  return std::max(0, right - Fields[SourceField][0] - 6);
}

QString TStatusBar::SourceText() const {
  const TSourceInfo& source = Model.Document().Source();
  const QFontMetrics metrics(CellHeightFont(Drawing.LargeFont, Drawing.LargeFontHeight));
  const int room = SourceTextWidth();
  // The whole description where it fits, else the brief one, else as much of
  // that as fits; the tool tip always has the whole.
  const QString forms[] = {QString::fromStdString(DescribeSource(source)),
                           QString::fromStdString(DescribeSourceBriefly(source))};
  for (const QString& form : forms)
    if (metrics.horizontalAdvance(form) <= room) return form;
  return metrics.elidedText(forms[1], Qt::ElideRight, room);
}

void TStatusBar::PeakAnalysed(const TSpectrumFrame& frame) {
  PeakFrame = frame;
  PeakForgotten = false;
  PeakRate = Model.Settings().SamplingRate;
  PeakSize = Model.Settings().FFTSize;
}

void TStatusBar::ForgetPeak() { PeakForgotten = true; }

bool TStatusBar::PeakDescribesData() const {
  if (PeakForgotten) return false;
  return PeakRate < 0 || (PeakRate == Model.Settings().SamplingRate && PeakSize == Model.Settings().FFTSize);
}

QString TStatusBar::SourceToolTip() const {
  if (!Model.Document().Loaded() || !SourceNeedsDescription(Model.Document().Source())) return QString();
  return QString::fromStdString(DescribeSource(Model.Document().Source()));
}

bool TStatusBar::event(QEvent* event) {
  if (event->type() == QEvent::ToolTip) {
    auto* help = static_cast<QHelpEvent*>(event);
    const QString tip = SourceToolTip();
    if (!tip.isEmpty() && ToWidget(FieldRect(SourceField)).contains(help->pos()))
      QToolTip::showText(help->globalPos(), tip, this);
    else
      QToolTip::hideText();
    return true;
  }
  return QWidget::event(event);
}

void TStatusBar::UpdateStatus(int kind) {
  QRect area;
  switch (kind) {
    case 1: area = ToWidget(FieldRect(0)); break;
    case 2: area = ToWidget(FieldRect(3)); break;
    case 3: area = rect(); break;
    default: return;
  }
  // A faster Post Process run paints with the next frame, once however many
  // blocks went by; one of a block per tick paints before the tick ends.
  if (Model.Settings().BlocksPerTick != 1)
    update(area);
  else
    repaint(area);
}

void TStatusBar::paintEvent(QPaintEvent* event) {
  QPainter painter(this);
  painter.setClipRegion(event->region());
  painter.fillRect(rect(), Drawing.GrayBrush);
  painter.setPen(Qt::black);
  painter.drawRect(rect().adjusted(0, 0, -1, -1));
  painter.setClipRect(rect().adjusted(BorderWidth, BorderWidth, -BorderWidth, -BorderWidth), Qt::IntersectClip);
  painter.translate(BorderWidth, BorderWidth);

  QPoint at(0, 0);
  painter.setPen(QPen(Highlight, 1));
  LineTo(painter, at, QPoint(1000, 0));

  const int fields = Model.Document().Loaded() && SourceNeedsDescription(Model.Document().Source()) ? 5 : 4;
  // Sunken bevels: light bottom and right edges, dark top and left.
  for (int field = 0; field < fields; ++field) {
    const int* f = Fields[field];
    const int l = f[0], t = f[1], r = f[2], b = f[3];
    painter.setPen(QPen(Highlight, 1));
    at = QPoint(l, b);
    LineTo(painter, at, QPoint(r, b));
    LineTo(painter, at, QPoint(r, t));
    painter.setPen(QPen(Shadow, 1));
    LineTo(painter, at, QPoint(l, t));
    LineTo(painter, at, QPoint(l, b));
  }

  for (int field = 0; field < fields; ++field) {
    const QString text = FieldText(field);
    const int inside = TextRect(field).width();
    painter.setFont(FieldFont(field));
    const bool waiting = field == 0 && Model.Run().State() == StateRunning && Model.Settings().TriggerEnable && Model.Run().TriggerArmed();
    painter.setPen(waiting ? TriggerWaitColor : QColor(Qt::black));
    const int width = field == SourceField ? inside : 200;
    painter.drawText(QRect(Fields[field][0] + 4, 3, width, 40), Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine, text);
  }
}
