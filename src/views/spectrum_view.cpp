// SPDX-License-Identifier: GPL-3.0-or-later
#include "views/spectrum_view.h"

#include <QFontMetrics>
#include <algorithm>
#include <cmath>

#include "acquisition/read_model.h"
#include "resources/string_table.h"
#include "settings/display_options.h"
#include "views/data_csv.h"
#include "views/drawing_objects.h"
#include "views/level_scale.h"
#include "views/pixel_drawing.h"
#include "views/scale_reference.h"

namespace {

// Draws the shown frame's averaged spectrum as bars with axes, markers and a peak trace, on screen
// and paper, and gives the values under the mouse. Refresh picks the bar size for the FFT size
// before the base class refreshes. Drawing and lookup then take one of two paths: if FreqAxis has
// columns, each pixel column shows its ColumnMax, otherwise bins stand Pitch() apart from
// FirstIndex on. HeldSpectrum carries the peak trace between blocks, and its size tells whether it
// fits the current FFT size. Bars, caps and markers all get their heights from BarHeight.
struct TBarSize {
  int FFTSize, Width, Gap;
};
constexpr TBarSize BarSizes[] = {{128, 4, 4}, {256, 3, 3}, {512, 2, 2}, {1024, 1, 1}, {2048, 1, 0},
                                 {4096, 1, 0}, {8192, 1, 0}, {16384, 1, 0}};

const QColor BarGreen(0, 255, 0);
const QColor HeldYellow(255, 255, 0);
// Marker labels: the markers' red, light enough to read on black.
const QColor MarkerLabelRed(255, 128, 128);

// Ticks of the linear axis that carry a label (-3 dB each).
constexpr bool LinearTickLabelled[17] = {true, true, true, true, true, false, true, false, false,
                                         false, false, false, false, false, false, false, true};

}  // namespace

TSpectrumPlot::TSpectrumPlot(const TViewContext& context, QWidget* parent) : TPlotBase(context, ViewSpectrum, parent) {
  CalcBarSize();
}

void TSpectrumPlot::CalcBarSize() {
  // These values hold for an FFT size that the table does not list.
  BarWidth = 1;
  BarGap = 0;
  for (const TBarSize& size : BarSizes) {
    if (size.FFTSize != Model.Settings().FFTSize) continue;
    BarWidth = size.Width;
    BarGap = size.Gap;
  }
}

float TSpectrumPlot::BinFrequency(int bin) const {
  // Divided in double before narrowing: 44100 / 1024 is 43.066, so bin 10 lies at about 430.66.
  const float resolution = static_cast<float>(static_cast<double>(Model.Settings().SamplingRate) / Model.Settings().FFTSize);
  return static_cast<float>(bin * resolution);
}

TPlotContent TSpectrumPlot::Content() const { return {BinsContent(Pitch()), FormatInteger, FormatFixed1}; }

void TSpectrumPlot::LayoutChanged() {
  // A fitted band supplies both edges itself; the bins' own frequencies are used only when there
  // is none.
  if (FittedBandEdges(FirstFreq, LastFreq)) return;
  // Truncated toward zero; in full, so rates above 65535 Hz are not labelled with wrapped values.
  FirstFreq = static_cast<int>(BinFrequency(Layout.FirstIndex));
  LastFreq = static_cast<int>(BinFrequency(Layout.LastIndex));
}

double TSpectrumPlot::FrequencyAtColumn(int x) const {
  if (Layout.FreqAxis.Columns() > 0) return TPlotBase::FrequencyAtColumn(x);
  const double binHz = static_cast<double>(Model.Settings().SamplingRate) / Model.Settings().FFTSize;
  // The position inside a bin is kept: with a pitch of 4 and FirstIndex 10, the column 6 pixels in
  // is bin 11.5.
  return (Layout.FirstIndex + static_cast<double>(x - Layout.PlotRect.L) / Pitch()) * binHz;
}

void TSpectrumPlot::Refresh() {
  // An ordinary refresh drops the trace; RefreshDisplay sets the flag to keep it.
  if (!KeepHeldPeaks) HeldSpectrum.clear();
  CalcBarSize();
  TPlotBase::Refresh();
}

void TSpectrumPlot::RefreshDisplay() {
  KeepHeldPeaks = true;
  Refresh();
  // The flag must fall again at once, or later refreshes would keep a trace they should drop.
  KeepHeldPeaks = false;
}

void TSpectrumPlot::RedrawPlot(int kind) {
  // Starts or drops the trace before the redraw, so a change of the option takes effect without
  // waiting for the next block. The result is ignored because there is no new block to merge.
  StartPeakHold(ShownFrame().AvgSpectrum);
  TPlotBase::RedrawPlot(kind);
}

// Returns true when the caller has nothing left to merge: the option is off, or the trace was just
// filled from `shown`. `shown` must hold at least FFTSize / 2 values.
bool TSpectrumPlot::StartPeakHold(const uint32_t* shown) {
  if (!Display().PeakHold) {
    HeldSpectrum.clear();
    return true;
  }
  const size_t bins = static_cast<size_t>(std::clamp<int>(Model.Settings().FFTSize / 2, 0, MaxFFTSize));
  // An empty trace and one of another FFT size both fail this test and start anew: 512 held bins
  // do not fit FFT size 2048, which needs 1024.
  if (HeldSpectrum.size() == bins) return false;
  // A new trace begins at the levels shown.
  HeldSpectrum.assign(shown, shown + bins);
  return true;
}

void TSpectrumPlot::UpdatePeakHold(const uint32_t* spectrum) {
  // Each block merges once: here, as it is analysed, not again when drawn.
  if (StartPeakHold(spectrum)) return;
  for (size_t i = 0; i < HeldSpectrum.size(); ++i) HeldSpectrum[i] = std::max(HeldSpectrum[i], spectrum[i]);
}

void TSpectrumPlot::ResetPeakHold() {
  HeldSpectrum.clear();
  // With the option on, RedrawPlot fills the emptied trace from the frame shown, so holding
  // restarts at the current levels.
  RedrawPlot(1);
}

int TSpectrumPlot::BarHeight(uint32_t v, int plotHeight, const TScaleReference& ref, bool marker) const {
  int h = 0;
  if (ref.Logarithmic) {
    // Zero has no logarithm. A TopDB that is not positive blanks the bars and caps, but markers
    // still get a height.
    if (v == 0 || (!marker && ref.TopDB <= 0.0f)) return 0;
    h = ref.DecibelUnits(v, plotHeight);
  } else {
    h = ref.LinearUnits(v, plotHeight);
  }
  // Heights beyond the plot are cut off by its clip anyway.
  return std::clamp(h, 0, std::max(plotHeight, 0));
}

void TSpectrumPlot::Paint(QPainter& dc, const TPaintGeometry& geometry) const {
  if (geometry.Printing()) {
    PaintPaperPlot(dc, Layout.PlotRect.T - 1);
    DrawAmplitudeAxis(dc, geometry);
    DrawFreqAxis(dc, geometry);
    DrawPrintedSpectrum(dc);
    return;
  }
  // The base paints first so that the axes and bars end up on top.
  TPlotBase::Paint(dc, geometry);
  DrawAmplitudeAxis(dc, geometry);
  DrawFreqAxis(dc, geometry);
  DrawSpectrum(dc, geometry);
}

void TSpectrumPlot::DrawBar(QPainter& dc, int bin, int height, const QColor& colour) const {
  // Columns x .. x + BarWidth - 1 from row B up, height rows (row B included).
  const int x = (bin - Layout.FirstIndex) * Pitch() + Layout.PlotRect.L;
  // A height of 3 with B = 200 covers rows 198 to 200; a height of 0 gives an empty rectangle and
  // paints nothing.
  const QRect bar = QRect(x, Layout.PlotRect.B - height + 1, BarWidth, height) & Layout.PlotRegion;
  if (!bar.isEmpty()) dc.fillRect(bar, colour);
}

void TSpectrumPlot::DrawColumn(QPainter& dc, int column, int height, const QColor& colour) const {
  const QRect bar = QRect(Layout.PlotRect.L + column, Layout.PlotRect.B - height + 1, 1, height) & Layout.PlotRegion;
  if (!bar.isEmpty()) dc.fillRect(bar, colour);
}

// Gives the screen columns of a bin as left up to, but not including, right. With axis columns the
// range can be empty, so callers must test for left >= right.
void TSpectrumPlot::BarColumns(int bin, int* left, int* right) const {
  if (Layout.FreqAxis.Columns() > 0) {
    Layout.FreqAxis.ColumnsOfBin(bin, left, right);
    *left += Layout.PlotRect.L;
    *right += Layout.PlotRect.L;
    return;
  }
  *left = (bin - Layout.FirstIndex) * Pitch() + Layout.PlotRect.L;
  *right = *left + BarWidth;
}

void TSpectrumPlot::DrawSpectrum(QPainter& dc, const TPaintGeometry& geometry) const {
  if (!geometry.Area.intersects(EdgeRect(Layout.PlotRect.L, Layout.PlotRect.T, Layout.PlotRect.R, Layout.PlotRect.B))) return;
  const int plotHeight = Layout.PlotRect.B - Layout.PlotRect.T + 1;
  const TScaleReference ref = ComputeScaleReference(Model, ShownFrame());
  const uint32_t* spectrum = ShownFrame().AvgSpectrum;
  if (Layout.FreqAxis.Columns() > 0) {
    for (int c = 0; c < Layout.FreqAxis.Columns(); ++c)
      DrawColumn(dc, c, BarHeight(ColumnMax(spectrum, c), plotHeight, ref, false), BarGreen);
  } else {
    // LastIndex itself gets no bar; the caps, the printed bars and BinUnder stop at the same
    // place.
    for (int i = Layout.FirstIndex; i < Layout.LastIndex; ++i)
      DrawBar(dc, i, BarHeight(spectrum[i], plotHeight, ref, false), BarGreen);
  }
  // The order decides what covers what: caps lie over bars, and markers over both.
  DrawPeakHold(dc, plotHeight, ref);
  DrawMarkers(dc, geometry, plotHeight, ref);
}

void TSpectrumPlot::DrawPeakHold(QPainter& dc, int plotHeight, const TScaleReference& ref) const {
  // A paint can come after the FFT size changed and before the trace was restarted; indexing the
  // old trace by the new bins could then run past its end.
  if (!Display().PeakHold || HeldSpectrum.size() != static_cast<size_t>(Model.Settings().FFTSize / 2)) return;
  // One row at the top of each held bar: the trace of the highest levels.
  auto cap = [&](int left, int width, uint32_t held) {
    const int h = BarHeight(held, plotHeight, ref, false);
    // A height of 0 would put the cap at row B + 1, below the plot.
    if (h <= 0) return;
    const QRect row = QRect(left, Layout.PlotRect.B - h + 1, width, 1) & Layout.PlotRegion;
    if (!row.isEmpty()) dc.fillRect(row, HeldYellow);
  };
  if (Layout.FreqAxis.Columns() > 0) {
    for (int c = 0; c < Layout.FreqAxis.Columns(); ++c) cap(Layout.PlotRect.L + c, 1, ColumnMax(HeldSpectrum.data(), c));
  } else {
    for (int i = Layout.FirstIndex; i < Layout.LastIndex; ++i) cap((i - Layout.FirstIndex) * Pitch() + Layout.PlotRect.L, BarWidth, HeldSpectrum[i]);
  }
}

void TSpectrumPlot::DrawMarkers(QPainter& dc, const TPaintGeometry& geometry, int plotHeight, const TScaleReference& ref) const {
  const QColor markerColour = Drawing.DarkRedPen.color();
  for (int k = 0; k < 3; ++k) {
    const int bin = Model.Settings().MarkerBin(k);
    if (!Model.Settings().MarkerEnable[k]) continue;
    // A marker's bin may lie outside the spectrum array; it then counts as level 0 instead of
    // being read.
    const uint32_t v = bin >= 0 && bin < MaxFFTSize ? ShownFrame().AvgSpectrum[bin] : 0;
    const int h = BarHeight(v, plotHeight, ref, true);
    int left = 0, right = 0;
    if (Layout.FreqAxis.Columns() > 0) {
      if (bin < 0) continue;
      BarColumns(bin, &left, &right);
      if (left >= right) continue;
      const QRect bar = EdgeRect(left, Layout.PlotRect.B - h + 1, right, Layout.PlotRect.B + 1) & Layout.PlotRegion;
      if (!bar.isEmpty()) dc.fillRect(bar, markerColour);
    } else {
      if (bin < Layout.FirstIndex || bin > Layout.LastIndex) continue;
      DrawBar(dc, bin, h, markerColour);
      // Only the label below needs these columns; DrawBar works out its own.
      BarColumns(bin, &left, &right);
    }
    if (!Display().MarkerLevels) continue;
    // Beside the bar's top, to its right unless that runs out of the plot.
    dc.save();
    dc.setClipRect(Layout.PlotRegion);
    const int fh = UseLabelFont(dc, geometry);
    const QString text = MarkerLevelText(v);
    const int width = QFontMetrics(dc.font()).horizontalAdvance(text);
    int x = right + 2;
    // With the plot's right edge at 500, a bar ending at 480 and a text 40 wide, 482 + 40 passes
    // the edge and the label moves to the bar's left.
    if (x + width > Layout.PlotRect.R) x = left - 2 - width;
    // The text stands on top of the bar but stays inside the plot. The inner max keeps the upper
    // bound from falling below the lower one when the plot is shorter than the font, which
    // std::clamp requires.
    const int y = std::clamp(Layout.PlotRect.B - h + 1 - fh, Layout.PlotRect.T, std::max(Layout.PlotRect.T, Layout.PlotRect.B - fh));
    dc.setPen(MarkerLabelRed);
    DrawTopText(dc, x, y, TTextAlign::Left, text);
    dc.restore();
  }
}

float TSpectrumPlot::LevelDB(uint32_t v) const { return ShownLevelDB(v, Model, ShownFrame().PeakValue, Display().LevelsDBFS != 0); }

QString TSpectrumPlot::MarkerLevelText(uint32_t v) const {
  if (Display().LevelsDBFS) return QString::asprintf("%.1f %s", LevelDB(v), LoadResString(StrDBFS));
  if (Model.Settings().ScaleType == ScaleLogarithmic) return QString::asprintf("%.1f dB", LevelDB(v));
  const TScaleReference ref = ComputeScaleReference(Model, ShownFrame());
  // On the linear scale the label is the share of the plot's full height: half of Divisor reads
  // 0.500. Divisor is at least 1, so the division is defined.
  return QString::asprintf("%.3f", static_cast<double>(v) / ref.Divisor);
}

// Returns -1 outside the plot and right of the last bar; the readout methods then fall back to the
// mouse position itself.
int TSpectrumPlot::BinUnder(int x) const {
  if (x < Layout.PlotRect.L || x >= Layout.PlotRect.R) return -1;
  if (Layout.FreqAxis.Columns() > 0) return ColumnMaxBin(ShownFrame().AvgSpectrum, x - Layout.PlotRect.L);
  // A gap belongs to the bar on its left.
  const int bin = (x - Layout.PlotRect.L) / Pitch() + Layout.FirstIndex;
  return bin < Layout.LastIndex ? bin : -1;
}

void TSpectrumPlot::DrawAmplitudeAxis(QPainter& dc, const TPaintGeometry& geometry) const {
  const TPlotRect& r = Layout.PlotRect;
  const int plotHeight = r.B - r.T + 1;
  // The axis lies wholly left of the plot, so a repaint that does not reach there can skip it.
  if (geometry.Area.left() >= r.L) return;
  dc.save();
  const int fh = UseLabelFont(dc, geometry);
  dc.setPen(QPen(Qt::black, 0, Qt::SolidLine, Qt::FlatCap));
  if (Display().LevelsDBFS) {
    DrawLevelAxis(dc, fh);
    dc.restore();
    return;
  }
  DrawTopText(dc, 4, r.T + plotHeight / 2 + 6, TTextAlign::Left, QString::fromUtf8(LoadResString(StrDecibels)));
  if (Model.Settings().ScaleType == ScaleLinear) {
    int level = plotHeight;
    for (int k = 0; k <= 16; ++k) {
      const int y = r.B - level;
      // Each tick is 0.7071 of the height before it, which is 3 dB less: 400, 282, 199. y is taken
      // first, so tick 0 marks the full height.
      level = static_cast<int>(level * 0.7071);
      DrawEdgeLine(dc, r.L - 2, y, r.L - 8, y);
      if (!LinearTickLabelled[k]) continue;
      // The last tick would read 48 by the 3 dB rule; for 16-bit samples it shows 48 per byte
      // instead, 96 with two bytes.
      const int db = (k == 16 && Model.Settings().BitsPerSample() == 16) ? 48 * Model.Settings().BytesPerSample() : 3 * k;
      DrawTopText(dc, r.L - 10, y - fh / 2, TTextAlign::Right, QString::asprintf("-%d", db));
    }
  } else if (Model.Settings().ScaleType == ScaleLogarithmic) {
    for (int i = 0; i <= 8; ++i) {
      const int y = r.T + (i * plotHeight) / 8;
      DrawEdgeLine(dc, r.L - 2, y, r.L - 8, y);
      // Whole numbers, cut toward zero: a 96 dB range steps by 12, while 60 dB gives -7, -15, -22.
      DrawTopText(dc, r.L - 10, y - fh / 2, TTextAlign::Right, QString::asprintf("%d", (-Model.Settings().PlotRangeDB * i) / 8));
    }
  }
  dc.restore();
}

void TSpectrumPlot::DrawLevelAxis(QPainter& dc, int fontHeight) const {
  // Round levels at their true heights, the plot's top and bottom levels at
  // its edges; the unit above the plot, clear of the top's label.
  const TPlotRect& r = Layout.PlotRect;
  const int plotHeight = r.B - r.T + 1;
  const TScaleReference ref = ComputeScaleReference(Model, ShownFrame());
  for (const TLevelTick& tick : LevelTicks(ref, Model.Settings(), plotHeight, fontHeight + 2)) {
    // Height is a fraction of the plot: 0.25 of 400 rows puts the tick 100 rows above B.
    const int y = r.B - static_cast<int>(std::lround(tick.Height * plotHeight));
    DrawEdgeLine(dc, r.L - 2, y, r.L - 8, y);
    DrawTopText(dc, r.L - 10, y - fontHeight / 2, TTextAlign::Right, QString::fromStdString(LevelTickText(tick)));
  }
  DrawTopText(dc, r.L, std::max(0, r.T - fontHeight - 1), TTextAlign::Left, QString::fromUtf8(LoadResString(StrDBFS)));
}

void TSpectrumPlot::DrawFreqAxis(QPainter& dc, const TPaintGeometry& geometry) const {
  DrawFreqTicks(dc, geometry);
  // FirstFreq and LastFreq are those of the latest LayoutChanged, so the labels are only as
  // current as the layout.
  DrawXAxisLabels(dc, geometry, AxisTitle(StrFrequency, StrHertz), QString::number(FirstFreq), QString::number(LastFreq), Layout.PlotRect.R,
                  FreqTitleOffset(geometry));
}

float TSpectrumPlot::XValueAt(QPoint p) const {
  if (Display().BarReadout) {
    const int bin = BinUnder(p.x());
    if (bin >= 0) return BinFrequency(bin);
  }
  if (Layout.FreqAxis.Columns() > 0) return static_cast<float>(Layout.FreqAxis.FrequencyAt(p.x() - Layout.PlotRect.L));
  // Half a pitch is added to round to the nearest bar start, unlike BinUnder: with a pitch of 4, 6
  // pixels in gives bin 2 here but bin 1 there, counted from FirstIndex.
  const int bin = (p.x() - Layout.PlotRect.L + Pitch() / 2) / Pitch() + Layout.FirstIndex;
  return BinFrequency(bin);
}

float TSpectrumPlot::YValueAt(QPoint p) const {
  if (Display().BarReadout) {
    const int bin = BinUnder(p.x());
    if (bin >= 0) return LevelDB(ShownFrame().AvgSpectrum[bin]);
  }
  const TPlotRect& r = Layout.PlotRect;
  // The scales below divide by this height.
  if (r.B == r.T) return 0.0f;
  if (Display().LevelsDBFS) {
    const double height = static_cast<double>(r.B - p.y()) / (r.B - r.T);
    return static_cast<float>(DBFSAtHeight(ComputeScaleReference(Model, ShownFrame()), Model.Settings(), height));
  }
  if (Model.Settings().ScaleType == ScaleLinear) {
    // Half the height gives about -6 dB. Near the bottom the logarithm would run off to minus
    // infinity, so the last rows report the sample width's floor.
    if (p.y() < r.B - 2) return static_cast<float>(20.0 * std::log10(static_cast<double>(r.B - p.y()) / (r.B - r.T)));
    return static_cast<float>(-48 * Model.Settings().BytesPerSample());
  }
  // Linear in decibels from 0 at the top: halfway down a 60 dB range reads -30.
  if (Model.Settings().ScaleType == ScaleLogarithmic)
    return static_cast<float>(-Model.Settings().PlotRangeDB * (p.y() - r.T)) / (r.B - r.T);
  return 0.0f;
}

void TSpectrumPlot::DrawPrintedSpectrum(QPainter& painter) const {
  const TPlotRect& r = Layout.PlotRect;
  const int plotHeight = r.B - r.T + 1;
  const TScaleReference ref = ComputeScaleReference(Model, ShownFrame());
  const uint32_t* spectrum = ShownFrame().AvgSpectrum;
  if (Layout.FreqAxis.Columns() > 0) {
    painter.setPen(QPen(Qt::black, 0, Qt::SolidLine, Qt::FlatCap));
    for (int c = 0; c < Layout.FreqAxis.Columns(); ++c) {
      const int h = BarHeight(ColumnMax(spectrum, c), plotHeight, ref, false);
      DrawEdgeLine(painter, r.L + c, r.B, r.L + c, r.B - h);
    }
    return;
  }
  // One stroke as wide as the bar draws it whole; flat caps keep the stroke from reaching past its
  // ends.
  painter.setPen(QPen(Qt::black, BarWidth, Qt::SolidLine, Qt::FlatCap));
  for (int i = Layout.FirstIndex; i < Layout.LastIndex; ++i) {
    const int h = BarHeight(spectrum[i], plotHeight, ref, false);
    // A stroke is centred on its line, so it is moved right by about half a bar: width and gap 4
    // give 2, and width 1 without a gap gives 0.
    const int x = BarGap / 2 + (i - Layout.FirstIndex) * Pitch() + r.L;
    DrawEdgeLine(painter, x, r.B, x, r.B - h);
  }
}

bool TSpectrumPlot::DataCsv(std::string& text) const {
  text = SpectrumCsv(Model, ShownFrame(), Display().LevelsDBFS != 0);
  return true;
}
