// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The fitted frequency layout shared by the spectrum, spectrogram and surface:
// the bins fitted into the plot width, columns merged by their largest bin,
// the round-frequency ticks under the plot, and the band a dragged span or a
// wheel turn makes. Values in, values out: the view owns the layout and the
// display options and decides what to do with a new band.

#include <QPoint>

#include <cstdint>
#include <optional>
#include <utility>

#include "views/frequency_axis.h"
#include "views/paint_geometry.h"
#include "views/plot_layout.h"

class QPainter;
struct TAnalyzerSettings;
struct TDisplayOptions;
struct TDrawingObjects;

// The bins across the plot for `columnsPerBin` columns per bin, or the band
// fitted into it when the display options ask for that.
TBinsContent FrequencyBinsContent(const TAnalyzerSettings& settings, const TDisplayOptions& display, int columnsPerBin);

// The frequency at the left edge of client column x on the fitted axis.
double FittedFrequencyAt(const TPlotLayout& layout, int x);
// The band's edges (whole hertz) when the layout is fitted; false otherwise.
bool FittedBandHz(const TPlotLayout& layout, int& firstFreq, int& lastFreq);
// The bin of values[FirstBin .. EndBin) of plot column `column` with the
// largest value (the first of equal ones).
int LargestBinOfColumn(const TFrequencyAxis& axis, const uint32_t* values, int column);

// How far the axis title row moves down for the tick labels (printing).
int FreqTickTitleOffset(const TPlotLayout& layout, const TPaintGeometry& geometry, const TDrawingObjects& drawing);
// Tick marks and round-frequency labels under the fitted plot.
void DrawFrequencyTicks(QPainter& dc, const TPlotLayout& layout, const TPaintGeometry& geometry,
                        const TDrawingObjects& drawing);

// The frequency scale of the bins a band is limited to.
struct TBandScale {
  int Bins = 0;
  double BinHz = 0.0;
  bool Logarithmic = false;
};
// None without an FFT size to scale by.
std::optional<TBandScale> BandScaleOf(const TAnalyzerSettings& settings, const TDisplayOptions& display);

// The client columns from x0 to x1 (either order) held inside the plot, as
// the left edge of the first and the right edge of the last.
std::pair<int, int> SpanInPlot(const TPlotRect& plot, int x0, int x1);
// The band a wheel turn makes of the band `shown`: the wheel zooms about
// `pointerHz`, Shift (or a sideways wheel) moves the band.
TFrequencyBand WheelBand(TFrequencyBand shown, double pointerHz, QPoint turn, bool shift, const TBandScale& scale);
