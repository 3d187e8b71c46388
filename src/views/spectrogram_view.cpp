// SPDX-License-Identifier: GPL-3.0-or-later
#include "views/spectrogram_view.h"

#include <algorithm>
#include <cmath>

#include "acquisition/read_model.h"
#include "resources/string_table.h"
#include "views/colour_map.h"
#include "settings/display_options.h"
#include "views/drawing_objects.h"
#include "views/level_scale.h"
#include "views/pixel_drawing.h"
#include "views/scale_reference.h"

namespace {

// The level bands, lowest first: all colours of the 16-colour palette.
constexpr QRgb LevelPalette[8] = {qRgb(0, 0, 128),   qRgb(128, 0, 0),   qRgb(128, 0, 128),   qRgb(0, 128, 0),
                              qRgb(0, 128, 128), qRgb(128, 128, 0), qRgb(255, 255, 0), qRgb(255, 255, 255)};

}  // namespace

// Turns each spectrum into one row of coloured pixels and paints the marker ticks and the legend
// around the picture. DrawLine shifts the picture, lets PrepareColours set up Steps and
// StepColours for the reference it was given, and fills the bottom row from them. Level, MapStep
// and LevelColour answer the same question for a single magnitude. DrawLegend uses the same
// palette or map, but takes its reference from the frame shown.
TSpectrogramPlot::TSpectrogramPlot(const TViewContext& context, QWidget* parent)
    : THistoryPlot(context, ViewSpectrogram, 1, parent) {
  for (int i = 0; i < 8; ++i) LevelColors[i] = QColor(LevelPalette[i]);
  CreateImage();
}

int TSpectrogramPlot::Level(uint32_t p, const TScaleReference& ref) {
  int level = 0;
  // Zero has no logarithm and takes the lowest level, as does everything when TopDB is not
  // positive. A magnitude at the top gives 8, which the clamp folds into level 7.
  if (ref.Logarithmic) level = (p == 0 || ref.TopDB <= 0.0f) ? 0 : ref.DecibelUnits(p, 8);
  else level = ref.LinearUnits(p, 8);
  return std::clamp(level, 0, 7);
}

QRgb TSpectrogramPlot::LevelRgb(int level) { return LevelPalette[std::clamp(level, 0, 7)]; }

double TSpectrogramPlot::LegendValue(const TReadModel& a, int i) {
  // A range of 96 dB makes each band 12 dB: -96 at i = 0 and -12 at i = 7.
  if (a.Settings().ScaleType == ScaleLogarithmic) return -(a.Settings().PlotRangeDB / 8.0) * (8 - i);
  // Linear bands start at i/8 of the top amplitude, so i = 4 gives about -6 dB. The bottom would
  // be log10(0), so the sample width's 48 dB per byte is used instead.
  return i == 0 ? -48.0 * a.Settings().BytesPerSample() : 20.0 * std::log10(i / 8.0);
}

QString LegendLabel(const TReadModel& a, const TScaleReference& ref, int level, bool dbfs) {
  // Whole decibels: the legend's column has room for "-104" but not "-104.0".
  if (dbfs) return QString::asprintf("%.0f", DBFSAtHeight(ref, a.Settings(), level / 8.0));
  if (level >= 8) return QStringLiteral("-0");
  return QString::asprintf("%2.1f", TSpectrogramPlot::LegendValue(a, level));
}

int TSpectrogramPlot::MapStep(uint32_t p, const TScaleReference& ref) {
  int step = 0;
  if (ref.Logarithmic) step = (p == 0 || ref.TopDB <= 0.0f) ? 0 : ref.DecibelUnits(p, ColourMapSteps);
  else step = ref.LinearUnits(p, ColourMapSteps);
  return std::clamp(step, 0, ColourMapSteps - 1);
}

QRgb TSpectrogramPlot::LevelColour(uint32_t p, const TScaleReference& ref) const {
  if (Display().ColourMap) return PerceptualColourTable()[MapStep(p, ref)];
  return LevelColors[Level(p, ref)].rgb();
}

// Step range and colour count must change together: DrawLine indexes StepColours with the step and
// makes no check. The bounds passed match the clamps in Level and MapStep.
void TSpectrogramPlot::PrepareColours(const TScaleReference& ref) {
  if (Display().ColourMap) {
    Steps.Prepare(ref, ColourMapSteps, 0, ColourMapSteps - 1);
    const auto& map = PerceptualColourTable();
    StepColours.assign(map.begin(), map.end());
  } else {
    Steps.Prepare(ref, 8, 0, 7);
    StepColours.resize(8);
    for (int i = 0; i < 8; ++i) StepColours[i] = LevelColors[i].rgb();
  }
}

void TSpectrogramPlot::DrawLine(const uint32_t* spectrum, int, const TScaleReference& ref) {
  // The shift has to come before Row is asked for: it brings in the bottom row that this spectrum
  // fills.
  Image.Shift();
  PrepareColours(ref);
  const QRgb* colours = StepColours.data();
  QRgb* row = Image.Row(ImageHeight - 1);
  if (Layout.FreqAxis.Columns() > 0) {
    // Limited to the picture's width, so a wider axis cannot write past the end of the row.
    const int columns = std::min(Layout.FreqAxis.Columns(), ImageWidth);
    for (int c = 0; c < columns; ++c) row[c] = colours[Steps.At(ColumnMax(spectrum, c))];
    return;
  }
  // No wider than the picture: a fitted picture too narrow for any column is one pixel wide.
  const int bins = std::min(Model.Settings().FFTSize / 2, ImageWidth / std::max(PixelsPerBin, 1));
  if (PixelsPerBin == 1) {
    for (int i = 0; i < bins; ++i) row[i] = colours[Steps.At(spectrum[i])];
    return;
  }
  // With 3 pixels per bin, bin 2 fills pixels 6 to 8.
  for (int i = 0; i < bins; ++i) std::fill_n(row + i * PixelsPerBin, PixelsPerBin, colours[Steps.At(spectrum[i])]);
}

void TSpectrogramPlot::RedrawPlot(int kind) {
  // This strip takes in the marker ticks, which run from B + 18 to B + 22, so ticks of moved
  // markers get repainted too.
  if (kind == 2) Invalidate(EdgeRect(Layout.PlotRect.L, Layout.PlotRect.B + 18, Layout.PlotRect.R, Layout.PlotRect.B + 26), true);
  THistoryPlot::RedrawPlot(kind);
}

void TSpectrogramPlot::DrawExtras(QPainter& dc, const TPaintGeometry& geometry) const {
  DrawMarkerTicks(dc, geometry);
  DrawLegend(dc, geometry);
}

void TSpectrogramPlot::DrawMarkerTicks(QPainter& dc, const TPaintGeometry& geometry) const {
  // They sit in the scroll bar's strip, which paper does not have.
  if (geometry.Printing() || geometry.Area.bottom() < Layout.PlotRect.B + 16) return;
  dc.save();
  dc.setPen(Drawing.DarkRedPen);
  for (int k = 0; k < 3; ++k) {
    const int bin = Model.Settings().MarkerBin(k);
    if (!Model.Settings().MarkerEnable[k] || bin < Layout.FirstIndex || bin > Layout.LastIndex) continue;
    // The middle of the bin: with 4 pixels per bin, a bin two after FirstIndex gets its tick 2 * 4
    // + 2 = 10 pixels from the plot's left edge.
    int x = (bin - Layout.FirstIndex) * PixelsPerBin + PixelsPerBin / 2 + Layout.PlotRect.L;
    if (Layout.FreqAxis.Columns() > 0) {
      int first = 0, end = 0;
      Layout.FreqAxis.ColumnsOfBin(bin, &first, &end);
      // An empty range means that no column shows this bin, so there is no place for a tick.
      if (first >= end) continue;
      x = Layout.PlotRect.L + (first + end - 1) / 2;
    }
    DrawEdgeLine(dc, x, Layout.PlotRect.B + 18, x, Layout.PlotRect.B + 22);
  }
  dc.restore();
}

void TSpectrogramPlot::DrawLegend(QPainter& dc, const TPaintGeometry& geometry) const {
  const TPlotRect& r = Layout.PlotRect;
  if (geometry.Area.right() < r.R) return;
  const int x0 = r.R + 4;
  // The division drops the remainder: a plot 203 high has bands of 25, and the top 3 rows stay
  // without colour. The gradient uses the same 8 * band, so the labels fit both.
  const int band = (r.B - r.T) / 8;
  dc.save();
  const int h = UseLabelFont(dc, geometry);
  dc.setPen(Qt::black);
  if (Display().ColourMap) {
    // The continuous map as a gradient over the eight bands' height.
    const int height = 8 * band;
    // y counts up from the bottom, and the added half samples the middle of a row: 200 rows run
    // from 0.0025 to 0.9975.
    for (int y = 0; y < height; ++y)
      dc.fillRect(EdgeRect(x0, r.B - y - 1, x0 + 8, r.B - y),
                  QColor(PerceptualColour((y + 0.5) / std::max(height, 1))));
  }
  const bool dbfs = Display().LevelsDBFS != 0;
  const TScaleReference ref = ComputeScaleReference(Model, ShownFrame());
  for (int i = 0; i < 8; ++i) {
    if (!Display().ColourMap) dc.fillRect(EdgeRect(x0, r.B - i * band - band, x0 + 8, r.B - i * band), LevelColors[i]);
    DrawTopText(dc, x0 + 10, r.B - i * band - h / 2 - 2, TTextAlign::Left, LegendLabel(Model, ref, i, dbfs));
  }
  DrawTopText(dc, x0 + 10, r.B - 8 * band - h / 2 - 1, TTextAlign::Left, LegendLabel(Model, ref, 8, dbfs));
  // Placed above the top label; the bound keeps it in the image when the plot starts near the
  // upper edge.
  if (dbfs) DrawTopText(dc, x0, std::max(0, r.B - 8 * band - 3 * h / 2 - 2), TTextAlign::Left, QString::fromUtf8(LoadResString(StrDBFS)));
  dc.restore();
}
