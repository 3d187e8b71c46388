// SPDX-License-Identifier: GPL-3.0-or-later
#include "views/frequency_layout.h"

#include <QPainter>
#include <algorithm>

#include "settings/analyzer_settings.h"
#include "settings/display_options.h"
#include "views/axis_labels.h"
#include "views/drawing_objects.h"
#include "views/pixel_drawing.h"

namespace {

// Labels closer than this (in client columns) would run into each other.
constexpr int TickLabelSpacing = 36;
constexpr int TickLength = 3;

}  // namespace

// The frequency scale is filled in just for a fitted layout with an FFT size above zero, which
// also guards the division; otherwise those fields keep their defaults. 44100 Hz over 1024 samples
// gives bins 43.07 Hz wide.
TBinsContent FrequencyBinsContent(const TAnalyzerSettings& settings, const TDisplayOptions& display, int columnsPerBin) {
  TBinsContent content;
  content.Bins = settings.FFTSize / 2;
  content.ColumnsPerBin = columnsPerBin;
  content.Fitted = display.MapsFrequencies();
  if (content.Fitted && settings.FFTSize > 0) {
    content.BinHz = static_cast<double>(settings.SamplingRate) / settings.FFTSize;
    content.Logarithmic = display.LogFrequency != 0;
    content.Band = display.Band();
  }
  return content;
}

double FittedFrequencyAt(const TPlotLayout& layout, int x) { return layout.FreqAxis.FrequencyAt(x - layout.PlotRect.L); }

// Zero axis columns mark a layout that is not fitted; both outputs are then left as they were. The
// casts drop the fraction, so an edge at 99.9 Hz reads 99.
bool FittedBandHz(const TPlotLayout& layout, int& firstFreq, int& lastFreq) {
  if (layout.FreqAxis.Columns() == 0) return false;
  firstFreq = static_cast<int>(layout.FreqAxis.LowHz());
  lastFreq = static_cast<int>(layout.FreqAxis.HighHz());
  return true;
}

// The result is an index into the whole of values, not an offset from the column's first bin: with
// 4, 9, 9 in bins 10 to 12 it is 11.
int LargestBinOfColumn(const TFrequencyAxis& axis, const uint32_t* values, int column) {
  const int first = axis.FirstBin(column);
  return static_cast<int>(std::max_element(values + first, values + axis.EndBin(column)) - values);
}

int FreqTickTitleOffset(const TPlotLayout& layout, const TPaintGeometry& geometry, const TDrawingObjects& drawing) {
  // On screen the ticks fill the scroll bar's strip; on paper they need a row of their own.
  return geometry.Printing() && layout.FreqAxis.Columns() > 0 ? drawing.SmallFontHeight + 2 : 0;
}

void DrawFrequencyTicks(QPainter& dc, const TPlotLayout& layout, const TPaintGeometry& geometry,
                        const TDrawingObjects& drawing) {
  const TPlotRect& r = layout.PlotRect;
  // A repaint area that ends above the plot's bottom edge touches no tick.
  if (layout.FreqAxis.Columns() == 0 || geometry.Area.bottom() < r.B) return;
  dc.save();
  SelectLabelFont(dc, drawing, geometry);
  dc.setPen(QPen(Qt::black, 0, Qt::SolidLine, Qt::FlatCap));
  for (const TAxisTick& tick : layout.FreqAxis.Ticks(TickLabelSpacing)) {
    const int x = r.L + tick.Column;
    DrawEdgeLine(dc, x, r.B, x, r.B + TickLength);
    if (!tick.Label.empty())
      DrawTopText(dc, x, r.B + TickLength - 1, TTextAlign::Center, QString::fromStdString(tick.Label));
  }
  dc.restore();
}

std::optional<TBandScale> BandScaleOf(const TAnalyzerSettings& settings, const TDisplayOptions& display) {
  if (settings.FFTSize <= 0) return std::nullopt;
  return TBandScale{settings.FFTSize / 2, static_cast<double>(settings.SamplingRate) / settings.FFTSize,
                    display.LogFrequency != 0};
}

// The + 1 turns the last column into its right edge, so a click with x0 == x1 is one column wide.
// In a plot from 50 to 550 a drag from 600 back to 100 gives {100, 550}, and a span wholly to the
// right gives the empty {550, 550}. std::clamp needs plot.L <= plot.R.
std::pair<int, int> SpanInPlot(const TPlotRect& plot, int x0, int x1) {
  return {std::clamp(std::min(x0, x1), plot.L, plot.R), std::clamp(std::max(x0, x1) + 1, plot.L, plot.R)};
}

TFrequencyBand WheelBand(TFrequencyBand shown, double pointerHz, QPoint turn, bool shift, const TBandScale& scale) {
  const bool sideways = turn.y() == 0 || shift;
  // The vertical turn decides the sign when there is one, so Shift with an ordinary wheel still
  // pans the right way. The size of the turn is ignored: one event makes one step.
  const int direction = (turn.y() != 0 ? turn.y() : turn.x()) > 0 ? 1 : -1;
  // Away from the user (or left) goes down in frequency, as a scroll bar would.
  if (sideways) return TFrequencyAxis::PanBand(shown, -0.125 * direction, scale.Bins, scale.BinHz, scale.Logarithmic);
  return TFrequencyAxis::ZoomBandAbout(shown, direction > 0 ? 2.0 : 0.5, pointerHz, scale.Bins, scale.BinHz,
                                       scale.Logarithmic);
}
