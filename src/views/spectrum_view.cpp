#include "views/spectrum_view.h"

#include <algorithm>
#include <cmath>

#include "acquisition/analyzer.h"
#include "resources/string_table.h"
#include "views/drawing_objects.h"
#include "views/pixel_drawing.h"
#include "views/scale_reference.h"

namespace {

struct TBarSize {
  int FFTSize, Width, Gap;
};
constexpr TBarSize BarSizes[] = {{128, 4, 4}, {256, 3, 3}, {512, 2, 2}, {1024, 1, 1}, {2048, 1, 0}};

const QColor BarGreen(0, 255, 0);

// Ticks of the linear axis that carry a label (-3 dB each).
constexpr bool LinearTickLabelled[17] = {true, true, true, true, true, false, true, false, false,
                                         false, false, false, false, false, false, false, true};

}  // namespace

TSpectrumPlot::TSpectrumPlot(const TViewContext& context, QWidget* parent) : TPlotBase(context, ViewSpectrum, parent) {
  CalcBarSize();
  XFormat = FormatInteger;
  YFormat = FormatFixed1;
}

void TSpectrumPlot::CalcBarSize() {
  BarWidth = 1;
  BarGap = 0;
  for (const TBarSize& size : BarSizes) {
    if (size.FFTSize != Analyzer.FFTSize) continue;
    BarWidth = size.Width;
    BarGap = size.Gap;
  }
}

float TSpectrumPlot::BinFrequency(int bin) const {
  const float resolution = static_cast<float>(static_cast<double>(Analyzer.SamplingRate) / Analyzer.FFTSize);
  return static_cast<float>(bin * resolution);
}

void TSpectrumPlot::CalcViewRange() {
  FirstIndex = ScrollPosition();
  LastIndex = (PlotRect.R - PlotRect.L) / Pitch() + FirstIndex;
  if (LastIndex > Analyzer.FFTSize / 2) LastIndex = Analyzer.FFTSize / 2;
  FirstFreq = static_cast<int16_t>(BinFrequency(FirstIndex));
  LastFreq = static_cast<int16_t>(BinFrequency(LastIndex));
}

void TSpectrumPlot::CalcScrollRange() { ScrollMax = Analyzer.FFTSize / 2 - (PlotRect.R - PlotRect.L) / Pitch(); }

int TSpectrumPlot::GetPlotExtent() const { return Analyzer.FFTSize / 2 * Pitch(); }

void TSpectrumPlot::Refresh() {
  CalcBarSize();
  CalcScrollRange();
  CalcViewRange();
  TPlotBase::Refresh();
}

int TSpectrumPlot::BarHeight(uint32_t v, int plotHeight, const TScaleReference& ref, bool marker) const {
  int h = 0;
  if (ref.Logarithmic) {
    if (v == 0 || (!marker && ref.TopDB <= 0.0f)) return 0;
    h = ref.DecibelUnits(v, plotHeight);
  } else {
    h = ref.LinearUnits(v, plotHeight);
  }
  // Heights beyond the plot are cut off by its clip anyway.
  return std::clamp(h, 0, std::max(plotHeight, 0));
}

void TSpectrumPlot::Paint(QPainter& dc, const QRect& paintRect) {
  TPlotBase::Paint(dc, paintRect);
  DrawAmplitudeAxis(dc, paintRect);
  DrawFreqAxis(dc, paintRect);
  DrawSpectrum(dc, paintRect);
}

void TSpectrumPlot::DrawBar(QPainter& dc, int bin, int height, const QColor& colour) {
  // Columns x .. x + BarWidth - 1 from row B up, height rows (row B included).
  const int x = (bin - FirstIndex) * Pitch() + PlotRect.L;
  const QRect bar = QRect(x, PlotRect.B - height + 1, BarWidth, height) & PlotRegion;
  if (!bar.isEmpty()) dc.fillRect(bar, colour);
}

void TSpectrumPlot::DrawSpectrum(QPainter& dc, const QRect& paintRect) {
  if (!paintRect.intersects(EdgeRect(PlotRect.L, PlotRect.T, PlotRect.R, PlotRect.B))) return;
  const int plotHeight = PlotRect.B - PlotRect.T + 1;
  const TScaleReference ref = ComputeScaleReference(Analyzer);
  for (int i = FirstIndex; i < LastIndex; ++i) DrawBar(dc, i, BarHeight(Analyzer.AvgSpectrum[i], plotHeight, ref, false), BarGreen);
  const QColor markerColour = Drawing.DarkRedPen.color();
  for (int k = 0; k < 3; ++k) {
    const int bin = Analyzer.MarkerBin[k];
    if (!Analyzer.MarkerEnable[k] || bin < FirstIndex || bin > LastIndex) continue;
    const uint32_t v = bin < MaxFFTSize ? Analyzer.AvgSpectrum[bin] : 0;
    DrawBar(dc, bin, BarHeight(v, plotHeight, ref, true), markerColour);
  }
}

void TSpectrumPlot::DrawAmplitudeAxis(QPainter& dc, const QRect& paintRect) {
  const TPlotRect& r = PlotRect;
  const int plotHeight = r.B - r.T + 1;
  if (paintRect.left() >= r.L) return;
  dc.save();
  const int fh = UseLabelFont(dc);
  dc.setPen(QPen(Qt::black, 0, Qt::SolidLine, Qt::FlatCap));
  DrawTopText(dc, 4, r.T + plotHeight / 2 + 6, TTextAlign::Left, QString::fromLatin1(LoadResString(StrDecibels)));
  if (Analyzer.ScaleType == ScaleLinear) {
    int level = plotHeight;
    for (int k = 0; k <= 16; ++k) {
      const int y = r.B - level;
      level = static_cast<int>(level * 0.7071);
      DrawEdgeLine(dc, r.L - 2, y, r.L - 8, y);
      if (!LinearTickLabelled[k]) continue;
      const int db = (k == 16 && Analyzer.BitsPerSample == 16) ? 48 * Analyzer.BytesPerSample : 3 * k;
      DrawTopText(dc, r.L - 10, y - fh / 2, TTextAlign::Right, QString::asprintf("-%d", db));
    }
  } else if (Analyzer.ScaleType == ScaleLogarithmic) {
    for (int i = 0; i <= 8; ++i) {
      const int y = r.T + (i * plotHeight) / 8;
      DrawEdgeLine(dc, r.L - 2, y, r.L - 8, y);
      DrawTopText(dc, r.L - 10, y - fh / 2, TTextAlign::Right, QString::asprintf("%d", (-Analyzer.PlotRangeDB * i) / 8));
    }
  }
  dc.restore();
}

void TSpectrumPlot::DrawFreqAxis(QPainter& dc, const QRect& paintRect) {
  DrawXAxisLabels(dc, paintRect, AxisTitle(StrFrequency, StrHertz), QString::number(FirstFreq), QString::number(LastFreq), PlotRect.R);
}

float TSpectrumPlot::XValueAt(QPoint p) const {
  const int bin = (p.x() - PlotRect.L + Pitch() / 2) / Pitch() + FirstIndex;
  return BinFrequency(bin);
}

float TSpectrumPlot::YValueAt(QPoint p) const {
  const TPlotRect& r = PlotRect;
  if (r.B == r.T) return 0.0f;
  if (Analyzer.ScaleType == ScaleLinear) {
    if (p.y() < r.B - 2) return static_cast<float>(20.0 * std::log10(static_cast<double>(r.B - p.y()) / (r.B - r.T)));
    return static_cast<float>(-48 * Analyzer.BytesPerSample);
  }
  if (Analyzer.ScaleType == ScaleLogarithmic)
    return static_cast<float>(-Analyzer.PlotRangeDB * (p.y() - r.T)) / (r.B - r.T);
  return 0.0f;
}

void TSpectrumPlot::PrintContents(QPainter& painter) {
  const TPlotRect& r = PlotRect;
  DrawEdgeRectangle(painter, r.L, r.T - 1, r.R, r.B, QBrush(Qt::white));
  DrawAmplitudeAxis(painter, rect());
  DrawFreqAxis(painter, rect());
  const int plotHeight = r.B - r.T + 1;
  const TScaleReference ref = ComputeScaleReference(Analyzer);
  painter.setPen(QPen(Qt::black, BarWidth, Qt::SolidLine, Qt::FlatCap));
  for (int i = FirstIndex; i < LastIndex; ++i) {
    const int h = BarHeight(Analyzer.AvgSpectrum[i], plotHeight, ref, false);
    const int x = BarGap / 2 + (i - FirstIndex) * Pitch() + r.L;
    DrawEdgeLine(painter, x, r.B, x, r.B - h);
  }
}
