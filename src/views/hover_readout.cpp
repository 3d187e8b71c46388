// SPDX-License-Identifier: GPL-3.0-or-later
#include "views/hover_readout.h"

#include <QEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>

#include <cmath>
#include <optional>
#include <vector>

#include "acquisition/read_model.h"
#include "resources/string_table.h"
#include "settings/display_options.h"
#include "views/history_view.h"
#include "views/level_scale.h"
#include "views/overview_view.h"
#include "views/plot_base.h"
#include "views/spectrum_view.h"

namespace {

// Indexed by the note number modulo 12, so the list must start at C: note 60 gives 0.
const char* const NoteNames[12] = {"C", "C#", "D", "D#", "E", "F", "F#", "G", "G#", "A", "A#", "B"};
// Keeps note numbers positive for the modulo and the octave: 16 Hz is 11.62, which rounds to 12
// and reads C0 -38 ct.
constexpr double LowestNoteHz = 16.0;
constexpr int HighestHarmonic = 8;
const QColor HarmonicColour(0, 200, 255);

QString Hertz(double hz) { return hz >= 100.0 ? QString::asprintf("%.0f Hz", hz) : QString::asprintf("%.1f Hz", hz); }

// A magnitude as the spectrum's readout gives it, in dB or dBFS, at the
// scale of the frame the view shows; empty for none.
QString Level(std::optional<uint32_t> magnitude, const TReadModel& model, const TPlotBase& view, bool dbfs) {
  // The empty string is dropped by TextAt, so a missing level leaves no gap in the line.
  if (!magnitude) return QString();
  const char* unit = dbfs ? LoadResString(StrDBFS) : LoadResString(StrDecibels);
  return QString::asprintf("%.1f %s", ShownLevelDB(*magnitude, model, view.ShownFrame().PeakValue, dbfs), unit);
}

}  // namespace

// Counts semitones with A4 = 440 Hz as number 69, rounds to the nearest note and gives the rest in
// cents, from -50 to +50. 450 Hz is 69.39: note 69, 69 % 12 = 9 for A, 69 / 12 - 1 = 4 for the
// octave, hence "A4 +39 ct".
QString NoteName(double hz) {
  if (!std::isfinite(hz) || hz < LowestNoteHz) return QString();
  const double semitones = 69.0 + 12.0 * std::log2(hz / 440.0);
  const long nearest = std::lround(semitones);
  const int cents = static_cast<int>(std::lround((semitones - nearest) * 100.0));
  const int octave = static_cast<int>(nearest / 12) - 1;
  return QString::asprintf("%s%d %+d ct", NoteNames[nearest % 12], octave, cents);
}

// The harmonics as thin lines over the plot, each with its number at the top.
class THarmonicMarks : public QWidget {
 public:
  explicit THarmonicMarks(QWidget* parent) : QWidget(parent) {
    // Without this the overlay would take the mouse events meant for the plot beneath it.
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAttribute(Qt::WA_NoSystemBackground);
    hide();
  }
  void Show(const std::vector<int>& columns, int top, int bottom) {
    Columns = columns;
    Top = top;
    Bottom = bottom;
    // Covering the whole parent lets plot columns be used unchanged as the overlay's own
    // coordinates. It is set on each call because the parent may have been resized.
    setGeometry(parentWidget()->rect());
    raise();
    show();
    // An overlay that is already visible at the same size would not repaint for new columns by
    // itself.
    update();
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    p.setPen(QPen(HarmonicColour, 1, Qt::DashLine));
    for (size_t i = 0; i < Columns.size(); ++i) {
      p.drawLine(Columns[i], Top, Columns[i], Bottom);
      // The first column belongs to the second harmonic, so index 0 is labelled 2f.
      p.drawText(Columns[i] + 2, Top + p.fontMetrics().ascent(), QStringLiteral("%1f").arg(i + 2));
    }
  }

 private:
  std::vector<int> Columns;
  int Top = 0, Bottom = 0;
};

THoverReadout::THoverReadout(TPlotBase* view, const TReadModel& model)
    : QObject(view), Plot(view), Model(model), Box(new QLabel(view)), Marks(new THarmonicMarks(view)) {
  Box->setAttribute(Qt::WA_TransparentForMouseEvents);
  // The plots keep their own colours whatever the desktop's palette: so does the box.
  Box->setStyleSheet(QStringLiteral("QLabel { background: #ffffe0; color: black; border: 1px solid #606060; padding: 1px 3px; }"));
  Box->hide();
  // The filter sees the view's events before the view does. Qt reports moves without a held button
  // just to widgets with mouse tracking on, so the readout depends on the view having it.
  view->installEventFilter(this);
}

// The overview has frequency on its vertical axis, so upright harmonic lines would mean nothing
// there.
bool THoverReadout::FrequencyAcross() const {
  return Plot->ViewKind() == ViewSpectrum || Plot->ViewKind() == ViewSpectrogram;
}

QString THoverReadout::TextAt(QPoint p) const {
  const TPlotRect& r = Plot->Layout.PlotRect;
  if (p.x() < r.L || p.x() >= r.R || p.y() < r.T || p.y() >= r.B) return QString();
  const TReadModel& a = Model;
  const bool dbfs = Plot->Display().LevelsDBFS != 0;
  double hz = 0.0;
  QStringList parts;
  switch (Plot->ViewKind()) {
    case ViewSpectrum: {
      // The casts in this switch rest on ViewKind() matching the view's real class.
      const auto* spectrum = static_cast<const TSpectrumPlot*>(Plot);
      // Over a bar, the bar's own frequency: the level given is that bin's.
      const int bin = spectrum->BinUnder(p.x());
      // The bounds also guard the index into AvgSpectrum below.
      const bool onBar = bin >= 0 && bin < MaxFFTSize;
      hz = onBar ? spectrum->BinFrequency(bin) : spectrum->XValueAt(p);
      parts << Hertz(hz) << NoteName(hz);
      if (onBar) parts << Level(Plot->ShownFrame().AvgSpectrum[bin], a, *Plot, dbfs);
      break;
    }
    // The level of what the view keeps under the pointer: the line's bin, the column's bin.
    case ViewSpectrogram:
      hz = Plot->XValueAt(p);
      parts << Hertz(hz) << NoteName(hz) << Level(static_cast<const THistoryPlot*>(Plot)->MagnitudeAt(p), a, *Plot, dbfs)
            << QString::asprintf("%.3f s", Plot->YValueAt(p));
      break;
    case ViewOverview:
      hz = Plot->YValueAt(p);
      parts << Hertz(hz) << NoteName(hz) << Level(static_cast<const TOverviewPlot*>(Plot)->MagnitudeAt(p), a, *Plot, dbfs)
            << QString::asprintf("%.3f s", Plot->XValueAt(p));
      break;
    default: return QString();
  }
  // NoteName and Level give empty strings when they have nothing to say; left in, they would
  // double the separators.
  parts.removeAll(QString());
  return parts.join(QStringLiteral("  "));
}

std::vector<int> THoverReadout::HarmonicColumns(QPoint p) const {
  std::vector<int> columns;
  if (!FrequencyAcross()) return columns;
  const TPlotRect& r = Plot->Layout.PlotRect;
  const double f = Plot->XValueAt(p);
  // Turns away zero, for which no harmonic lies further on, and NaN too.
  if (!(f > 0)) return columns;
  // x is not reset between harmonics: each lies at or after the one before, so a single pass over
  // the plot finds them.
  int x = r.L;
  for (int h = 2; h <= HighestHarmonic; ++h) {
    // Frequency grows along the plot: the first column at or past h f.
    while (x < r.R && Plot->XValueAt(QPoint(x, p.y())) < h * f) ++x;
    // Higher harmonics lie further right still. Stopping here leaves no holes in the list, which
    // the numbering in THarmonicMarks relies on.
    if (x >= r.R) break;
    columns.push_back(x);
  }
  return columns;
}

void THoverReadout::Hide() {
  Box->hide();
  Marks->hide();
}

void THoverReadout::Follow(QPoint p, Qt::KeyboardModifiers modifiers, Qt::MouseButtons buttons) {
  // Kept even when nothing is shown, so that a later Shift press knows where the pointer is.
  LastPoint = p;
  // The readout of a held button takes over; without the option nothing shows.
  if (!Plot->Display().HoverReadout || buttons != Qt::NoButton) {
    Hide();
    return;
  }
  const QString text = TextAt(p);
  if (text.isEmpty()) {
    Hide();
    return;
  }
  Box->setText(text);
  // Sizes the box to the new text before its width and height are used for placing it.
  Box->adjustSize();
  // Beside the pointer, turned back inside the view at its edges.
  QPoint at = p + QPoint(12, 12);
  // In a view 800 wide with a box of 120 and the pointer at 700, 712 + 120 passes the edge, so the
  // box goes to 700 - 8 - 120 = 572.
  if (at.x() + Box->width() > Plot->width()) at.setX(p.x() - 8 - Box->width());
  if (at.y() + Box->height() > Plot->height()) at.setY(p.y() - 8 - Box->height());
  Box->move(std::max(at.x(), 0), std::max(at.y(), 0));
  Box->raise();
  Box->show();
  if (modifiers & Qt::ShiftModifier) {
    Marks->Show(HarmonicColumns(p), Plot->Layout.PlotRect.T, Plot->Layout.PlotRect.B - 1);
  } else {
    Marks->hide();
  }
}

bool THoverReadout::eventFilter(QObject* watched, QEvent* event) {
  if (watched != Plot) return false;
  switch (event->type()) {
    case QEvent::MouseMove: {
      auto* move = static_cast<QMouseEvent*>(event);
      Follow(move->position().toPoint(), move->modifiers(), move->buttons());
      break;
    }
    case QEvent::MouseButtonPress: Hide(); break;
    case QEvent::KeyPress:
    case QEvent::KeyRelease: {
      auto* key = static_cast<QKeyEvent*>(event);
      // Pressing or releasing Shift sends no mouse move, so the last point is followed again to
      // show or hide the harmonics. A key's modifiers already include the change it makes.
      if (key->key() == Qt::Key_Shift && Box->isVisible()) Follow(LastPoint, key->modifiers(), Qt::NoButton);
      break;
    }
    case QEvent::Leave:
    case QEvent::Hide: Hide(); break;
    default: break;
  }
  // The view still handles the events itself; this filter just watches.
  return false;
}
