// SPDX-License-Identifier: GPL-3.0-or-later
// The fitted frequency layout shared by the spectrum, spectrogram and surface:
// the axis over the plot width, columns merged by their largest bin, the
// round-frequency ticks under the plot, and zooming into a dragged band.

#include <QWheelEvent>
#include <QPainter>
#include <algorithm>

#include "acquisition/read_model.h"
#include "settings/display_options.h"
#include "views/drawing_objects.h"
#include "views/pixel_drawing.h"
#include "views/plot_base.h"

namespace {

const TDisplayOptions NoOptions;

// Labels closer than this (in client columns) would run into each other.
constexpr int TickLabelSpacing = 36;
constexpr int TickLength = 3;

}  // namespace

const TDisplayOptions& TPlotBase::Display() const { return Context.Display ? *Context.Display : NoOptions; }

bool TPlotBase::MapsFrequencies() const { return Display().MapsFrequencies(); }

double TPlotBase::FrequencyAtColumn(int x) const { return Layout.FreqAxis.FrequencyAt(x - Layout.PlotRect.L); }

TBinsContent TPlotBase::BinsContent(int columnsPerBin) const {
  TBinsContent content;
  content.Bins = Model.Settings().FFTSize / 2;
  content.ColumnsPerBin = columnsPerBin;
  content.Fitted = MapsFrequencies();
  if (content.Fitted && Model.Settings().FFTSize > 0) {
    content.BinHz = static_cast<double>(Model.Settings().SamplingRate) / Model.Settings().FFTSize;
    content.Logarithmic = Display().LogFrequency != 0;
    content.Band = Display().Band();
  }
  return content;
}

bool TPlotBase::FittedBandEdges(int& firstFreq, int& lastFreq) const {
  if (Layout.FreqAxis.Columns() == 0) return false;
  firstFreq = static_cast<int>(Layout.FreqAxis.LowHz());
  lastFreq = static_cast<int>(Layout.FreqAxis.HighHz());
  return true;
}

uint32_t TPlotBase::ColumnMax(const uint32_t* values, int column) const {
  return values[ColumnMaxBin(values, column)];
}

int TPlotBase::ColumnMaxBin(const uint32_t* values, int column) const {
  const int first = Layout.FreqAxis.FirstBin(column);
  return static_cast<int>(std::max_element(values + first, values + Layout.FreqAxis.EndBin(column)) - values);
}

int TPlotBase::FreqTitleOffset(const TPaintGeometry& geometry) const {
  // On screen the ticks fill the scroll bar's strip; on paper they need a row of their own.
  return geometry.Printing() && Layout.FreqAxis.Columns() > 0 ? Drawing.SmallFontHeight + 2 : 0;
}

void TPlotBase::DrawFreqTicks(QPainter& dc, const TPaintGeometry& geometry) const {
  const TPlotRect& r = Layout.PlotRect;
  if (Layout.FreqAxis.Columns() == 0 || geometry.Area.bottom() < r.B) return;
  dc.save();
  UseLabelFont(dc, geometry);
  dc.setPen(QPen(Qt::black, 0, Qt::SolidLine, Qt::FlatCap));
  for (const TAxisTick& tick : Layout.FreqAxis.Ticks(TickLabelSpacing)) {
    const int x = r.L + tick.Column;
    DrawEdgeLine(dc, x, r.B, x, r.B + TickLength);
    if (!tick.Label.empty())
      DrawTopText(dc, x, r.B + TickLength - 1, TTextAlign::Center, QString::fromStdString(tick.Label));
  }
  dc.restore();
}

void TPlotBase::ZoomToColumns(int x0, int x1) {
  if (!Context.Display || Model.Settings().FFTSize <= 0) return;
  const int left = std::clamp(std::min(x0, x1), Layout.PlotRect.L, Layout.PlotRect.R);
  const int right = std::clamp(std::max(x0, x1) + 1, Layout.PlotRect.L, Layout.PlotRect.R);
  const double binHz = static_cast<double>(Model.Settings().SamplingRate) / Model.Settings().FFTSize;
  UseBand(TFrequencyAxis::LimitBand({FrequencyAtColumn(left), FrequencyAtColumn(right)}, Model.Settings().FFTSize / 2,
                                     binHz, Context.Display->LogFrequency != 0));
}

void TPlotBase::UseBand(TFrequencyBand band) {
  if (!Context.Display) return;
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
  if (!SelectsBand() || !Context.Display || Model.Settings().FFTSize <= 0 || turn.isNull() || Readout.BandActive) {
    QWidget::wheelEvent(event);
    return;
  }
  event->accept();
  const int bins = Model.Settings().FFTSize / 2;
  const double binHz = static_cast<double>(Model.Settings().SamplingRate) / Model.Settings().FFTSize;
  const bool logarithmic = Context.Display->LogFrequency != 0;
  // What the plot shows now, scrolled or fitted, is the band to start from.
  const TFrequencyBand shown{FrequencyAtColumn(Layout.PlotRect.L), FrequencyAtColumn(Layout.PlotRect.R)};
  const bool sideways = turn.y() == 0 || (event->modifiers() & Qt::ShiftModifier);
  const int direction = (turn.y() != 0 ? turn.y() : turn.x()) > 0 ? 1 : -1;
  if (sideways) {
    // Away from the user (or left) goes down in frequency, as a scroll bar would.
    UseBand(TFrequencyAxis::PanBand(shown, -0.125 * direction, bins, binHz, logarithmic));
  } else {
    const int x = std::clamp(static_cast<int>(event->position().x()), Layout.PlotRect.L, std::max(Layout.PlotRect.L, Layout.PlotRect.R));
    UseBand(TFrequencyAxis::ZoomBandAbout(shown, direction > 0 ? 2.0 : 0.5, FrequencyAtColumn(x), bins, binHz,
                                          logarithmic));
  }
}
