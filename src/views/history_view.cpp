// SPDX-License-Identifier: GPL-3.0-or-later
#include "views/history_view.h"

#include <QFontMetrics>
#include <QGuiApplication>
#include <QScreen>
#include <algorithm>
#include <cmath>

#include "acquisition/read_model.h"
#include "resources/string_table.h"
#include "views/data_csv.h"
#include "views/drawing_objects.h"
#include "views/pixel_drawing.h"
#include "views/scale_reference.h"

namespace {

struct TBinColumns {
  int FFTSize, Pixels;
};
// Short transforms have few bins, so their bins are drawn wider: 128 samples give 64 bins of 8
// columns, 512 in all, and 1024 samples give 512 bins of 2, or 1024.
constexpr TBinColumns BinColumns[] = {{128, 8}, {256, 6}, {512, 4}, {1024, 2}, {2048, 1}, {4096, 1}, {8192, 1}, {16384, 1}};

// Shifts the buffer absorbs before the picture is copied back once.
constexpr int ShiftReserve = 256;

// QRect::bottom() is the last row inside the rectangle, hence the + 1: a screen of 1080 rows
// starting at 0 gives 1080. Without a primary screen 768 rows are assumed.
int DesktopBottom() {
  const QScreen* screen = QGuiApplication::primaryScreen();
  return screen ? screen->geometry().bottom() + 1 : 768;
}

}  // namespace

THistoryPlot::THistoryPlot(const TViewContext& context, int viewKind, int rowsPerLine, QWidget* parent)
    : TPlotBase(context, viewKind, parent), RowsPerLine(rowsPerLine) {
  CalcPixelsPerBin();
}

// An FFT size that BinColumns does not list keeps one column per bin.
void THistoryPlot::CalcPixelsPerBin() {
  PixelsPerBin = 1;
  for (const TBinColumns& entry : BinColumns)
    if (entry.FFTSize == Model.Settings().FFTSize) PixelsPerBin = entry.Pixels;
}

float THistoryPlot::BinFrequency(int bin) const {
  const float resolution = static_cast<float>(Model.Settings().SamplingRate) / static_cast<float>(Model.Settings().FFTSize);
  return static_cast<float>(bin) * resolution;
}

TPlotContent THistoryPlot::Content() const { return {BinsContent(PixelsPerBin), FormatInteger, FormatAuto}; }

void THistoryPlot::LayoutChanged() {
  if (FittedBandEdges(FirstFreq, LastFreq)) return;
  // Truncated toward zero; in full, so rates above 65535 Hz are not labelled with wrapped values.
  FirstFreq = static_cast<int>(BinFrequency(Layout.FirstIndex));
  LastFreq = static_cast<int>(BinFrequency(Layout.LastIndex));
}

// The unfitted layout keeps the fraction of a bin here, where XValueAt rounds to a whole one. With
// FirstIndex 10 and 4 columns per bin, 6 columns into the plot is bin 11.5, but XValueAt takes bin
// 12.
double THistoryPlot::FrequencyAtColumn(int x) const {
  if (Layout.FreqAxis.Columns() > 0) return TPlotBase::FrequencyAtColumn(x);
  const double binHz = static_cast<double>(Model.Settings().SamplingRate) / Model.Settings().FFTSize;
  return (Layout.FirstIndex + static_cast<double>(x - Layout.PlotRect.L) / PixelsPerBin) * binHz;
}

// The fitted width is at least 1, so a collapsed plot does not ask for an empty picture. The
// unfitted width covers the bins that are scrolled out of sight too; VisibleBlock picks the part
// to show.
int THistoryPlot::PictureWidth() const {
  if (MapsFrequencies()) return std::max(Layout.PlotRect.R - Layout.PlotRect.L, 1);
  return PixelsPerBin * Model.Settings().FFTSize / 2;
}

// The base handles the event first because PictureWidth reads the plot rectangle. A change of
// height alone keeps the picture, whose height comes from the desktop and not from the window.
void THistoryPlot::resizeEvent(QResizeEvent* event) {
  TPlotBase::resizeEvent(event);
  // The fitted picture is as wide as the plot: a new width starts a new picture.
  if (!MapsFrequencies() || Image.IsNull() || ImageWidth == PictureWidth()) return;
  CreateImage();
  DrawKeptSpectra();
  InvalidateAll(true);
  UpdateWindow();
}

void THistoryPlot::ForgetLines() {
  FirstLineTime = 0;
  LastLineTime = 0;
  // A count of zero also makes CountLine start PausedTime and CountedStartTime afresh, which is
  // why they are not reset here.
  LineCount = 0;
  Kept.clear();
  KeptLines = KeptNext = 0;
  LineSpectra.clear();
}

void THistoryPlot::KeepSpectrum(const TSpectrumFrame& frame) {
  if (!MapsFrequencies()) {
    // Swapping with an empty vector gives the memory back; clear() would keep the capacity.
    if (!Kept.empty()) std::vector<uint32_t>().swap(Kept);
    KeptLines = KeptNext = 0;
    return;
  }
  const int bins = std::clamp(Model.Settings().FFTSize / 2, 0, MaxFFTSize);
  // The ring holds as many spectra as the picture has room for lines: 940 rows at 3 rows per line
  // make 313.
  const int capacity = std::max(ImageHeight / RowsPerLine, 1);
  // Spectra lie end to end with KeptBins as the stride, so a new bin count or capacity would
  // misplace the old ones; the ring starts empty instead.
  if (bins != KeptBins || capacity != KeptCapacity || Kept.empty()) {
    Kept.assign(static_cast<size_t>(bins) * capacity, 0);
    KeptBins = bins;
    KeptCapacity = capacity;
    KeptLines = KeptNext = 0;
  }
  std::copy_n(frame.AvgSpectrum, bins, Kept.begin() + static_cast<ptrdiff_t>(KeptNext) * bins);
  // KeptNext is the slot to write next. Once the ring is full that is also the oldest spectrum,
  // which the next frame overwrites.
  KeptNext = (KeptNext + 1) % KeptCapacity;
  KeptLines = std::min(KeptLines + 1, KeptCapacity);
}

void THistoryPlot::DrawKeptSpectra() {
  // Spectra kept at another FFT size have other bin frequencies and are not drawn.
  if (Image.IsNull() || KeptLines == 0 || KeptBins != Model.Settings().FFTSize / 2) return;
  // Oldest first, at the scale of the frame shown.
  const TScaleReference ref = ComputeScaleReference(Model, ShownFrame());
  for (int i = 0; i < KeptLines; ++i) {
    // Steps back from the write slot to the oldest spectrum. In a full ring of 313 with KeptNext
    // 2, i = 0 gives slot 2; with 5 spectra kept and KeptNext 5 it gives slot 0. Adding
    // KeptCapacity keeps the left side of % from going negative.
    const int line = (KeptNext - KeptLines + i + KeptCapacity) % KeptCapacity;
    // Just KeptBins magnitudes may be read here, since the next spectrum in the ring follows
    // directly; AddFrame can offer MaxFFTSize.
    DrawLine(Kept.data() + static_cast<size_t>(line) * KeptBins, KeptBins, ref);
  }
}

void THistoryPlot::RefreshDisplay() {
  // Makes Refresh skip ForgetLines, so the line count, the times and the stored spectra outlive
  // the new picture.
  KeepingLines = true;
  Refresh();
  KeepingLines = false;
}

void THistoryPlot::CreateImage() {
  Image.Reset();
  ImageWidth = PictureWidth();
  ImageHeight = std::max(DesktopBottom() - 140, 1);
  // A view with several rows per line also steps one column sideways per line.
  const int dx = RowsPerLine > 1 ? 1 : 0;
  bool made = Image.Create(ImageWidth, ImageHeight, dx, RowsPerLine, ShiftReserve);
  // A failed Create is tried once more before the user is told. The view carries on without a
  // picture: AddFrame, DrawKeptSpectra and the drawing code test Image.IsNull().
  if (!made) made = Image.Create(ImageWidth, ImageHeight, dx, RowsPerLine, ShiftReserve);
  if (!made) Commands.Tell(LoadResString(StrInsufficientMemory), "Warning", MB_OK);
}

void THistoryPlot::Refresh() {
  // The kept lines are drawn anew before the base refresh: at the latest scale.
  TakeLatestFrame();
  // The fitted picture takes the plot's width, which the layout may change.
  CalcPixelsPerBin();
  // The order matters: Content hands PixelsPerBin to the layout, and CreateImage takes the fitted
  // width from the layout.
  LayoutPlot();
  // After forgetting, the ring is empty and DrawKeptSpectra below draws nothing, so the picture
  // starts blank.
  if (!KeepingLines) ForgetLines();
  CreateImage();
  DrawKeptSpectra();
  TPlotBase::Refresh();
}

// Times are whole seconds with the pauses taken out. With a first line at 10, a stop at 20 and a
// restart at 50, PausedTime becomes 30; a line at 60 then gets LastLineTime 30, which is 20
// seconds after the first.
void THistoryPlot::CountLine() {
  const int32_t now = Model.Run().Now();
  if (LineCount == 0) {
    FirstLineTime = now;
    PausedTime = 0;
    CountedStartTime = Model.Run().StartTime();
  }
  // A run started again since the last line: leave the stopped interval out.
  // Each view keeps its own mark, so every shown view leaves out every pause.
  if (Model.Run().StartTime() != CountedStartTime) {
    // A stop time at or after the new start describes no pause before it, so nothing is added.
    if (Model.Run().StartTime() > Model.Run().StopTime()) PausedTime += Model.Run().StartTime() - Model.Run().StopTime();
    CountedStartTime = Model.Run().StartTime();
  }
  LastLineTime = now - PausedTime;
  ++LineCount;
}

void THistoryPlot::AddFrame(const TSpectrumFrame& frame) {
  // Returning before CountLine keeps the line count in step with the lines drawn.
  if (Image.IsNull() || frame.AvgSpectrum == nullptr) return;
  // Must come before KeepLineSpectrum, which takes the line's number and time from LineCount and
  // LastLineTime.
  CountLine();
  KeepLineSpectrum(frame);
  const TScaleReference ref = ComputeScaleReference(Model, frame.PeakValue);
  KeepSpectrum(frame);
  // The frame's spectrum is the pipeline's whole buffer: a marker may read
  // past the frame's bins, as far as the largest transform.
  DrawLine(frame.AvgSpectrum, MaxFFTSize, ref);
}

void THistoryPlot::KeepLineSpectrum(const TSpectrumFrame& frame) {
  const size_t capacity = static_cast<size_t>(std::max(1, ImageHeight / RowsPerLine));
  TLineSpectrum line;
  // At capacity the oldest line goes out for the new one, so the export follows what the picture
  // can hold.
  if (LineSpectra.size() >= capacity) {
    line = std::move(LineSpectra.front());  // reuses the oldest line's storage
    LineSpectra.pop_front();
  }
  // CountLine has already counted this line, so the first one is number 0.
  line.Line = LineCount - 1;
  // The time the axis gives the newest line.
  line.Seconds = Model.Document().Loaded()
                     ? static_cast<double>(Model.Settings().HopSamples()) * LineCount / Model.Settings().SamplingRate
                     : static_cast<double>(LastLineTime - FirstLineTime);
  // A copy, because the frame's buffer belongs to the pipeline. Its length records the bin count
  // of this line.
  line.Magnitudes.assign(frame.AvgSpectrum, frame.AvgSpectrum + Model.Settings().FFTSize / 2);
  LineSpectra.push_back(std::move(line));
}

bool THistoryPlot::DataCsv(std::string& text) const {
  std::vector<TSpectrumLine> lines;
  // The entries point into LineSpectra instead of copying magnitudes; they are used up before this
  // method returns.
  for (const TLineSpectrum& line : LineSpectra) lines.push_back({line.Line, line.Seconds, line.Magnitudes.data()});
  text = SpectraCsv(Model.Settings().FFTSize / 2, static_cast<double>(Model.Settings().SamplingRate) / Model.Settings().FFTSize, lines);
  return true;
}

std::optional<uint32_t> THistoryPlot::MagnitudeAt(QPoint p) const {
  if (p.x() < Layout.PlotRect.L || p.x() >= Layout.PlotRect.R || p.y() < Layout.PlotRect.T || p.y() >= Layout.PlotRect.B) return std::nullopt;
  // The newest line fills the plot's bottom row, each older one RowsPerLine rows higher.
  const size_t back = static_cast<size_t>((Layout.PlotRect.B - 1 - p.y()) / RowsPerLine);
  if (back >= LineSpectra.size()) return std::nullopt;
  // Counts back from the newest line at the end. With the plot's bottom at 400 and 3 rows per
  // line, row 395 gives back = (399 - 395) / 3 = 1, the second newest.
  const std::vector<uint32_t>& magnitudes = LineSpectra[LineSpectra.size() - 1 - back].Magnitudes;
  const double binHz = static_cast<double>(Model.Settings().SamplingRate) / Model.Settings().FFTSize;
  // Written as a negation so that NaN is turned away as well; the same holds for the bin test
  // below.
  if (!(binHz > 0)) return std::nullopt;
  const double bin = std::round(XValueAt(p) / binHz);
  if (!(bin >= 0 && bin < static_cast<double>(magnitudes.size()))) return std::nullopt;
  return magnitudes[static_cast<size_t>(bin)];
}

QRect THistoryPlot::TimeLabelArea(int y) const {
  // The 8-row strip the layout gives each label, grown to the text cell of
  // the font in use and to the left edge, so that no part of an old label
  // survives a redraw.
  const int h = Drawing.LargeFontHeight;
  const int cell = QFontMetrics(Drawing.LargeFont).height();
  // For y = 100, a font height of 16 and a cell of 19 the area runs from min(96, 92) = 92 to
  // max(104, 111) = 111.
  return EdgeRect(0, std::min(y - 4, y - h / 2), Layout.PlotRect.L - 9, std::max(y + 4, y - h / 2 + cell));
}

void THistoryPlot::RedrawTimeLabels() {
  Invalidate(TimeLabelArea(Layout.PlotRect.T), true);
  Invalidate(TimeLabelArea(Layout.PlotRect.B), true);
  UpdateWindow();
}

void THistoryPlot::RedrawPlot(int kind) {
  RedrawTimeLabels();
  TPlotBase::RedrawPlot(kind);
}

float THistoryPlot::XValueAt(QPoint p) const {
  if (Layout.FreqAxis.Columns() > 0) return static_cast<float>(Layout.FreqAxis.FrequencyAt(p.x() - Layout.PlotRect.L));
  // Adding half a bin's width before the division rounds to the nearest bin: at 8 columns per bin,
  // column 3 still belongs to the first visible bin and column 4 to the next.
  const int bin = (p.x() - Layout.PlotRect.L + PixelsPerBin / 2) / PixelsPerBin + Layout.FirstIndex;
  return BinFrequency(bin);
}

float THistoryPlot::YValueAt(QPoint p) const {
  const int n = (Layout.PlotRect.B - p.y()) / RowsPerLine;
  if (n > LineCount) return 0.0f;
  if (Model.Document().Loaded())
    return static_cast<float>(Model.Settings().HopSamples()) * static_cast<float>(LineCount - n) /
           static_cast<float>(Model.Settings().SamplingRate);
  // With no lines yet, the bottom row has n = 0 and passes the test above; this keeps the division
  // below from zero.
  if (LineCount == 0) return 0.0f;
  // Wall-clock time is spread evenly over the lines. With 40 lines over 20 seconds, the point 10
  // lines up reads 20 * 30 / 40 = 15 seconds.
  return static_cast<float>(LastLineTime - FirstLineTime) * static_cast<float>(LineCount - n) /
         static_cast<float>(LineCount);
}

void THistoryPlot::Paint(QPainter& dc, const TPaintGeometry& geometry) const {
  if (geometry.Printing()) PaintPaperPlot(dc, Layout.PlotRect.T);
  else PaintFrame(dc, geometry.Area);
  DrawTimeAxis(dc, geometry);
  DrawFreqAxis(dc, geometry);
  DrawExtras(dc, geometry);
  DrawImage(dc, geometry);
}

void THistoryPlot::DrawTimeAxis(QPainter& dc, const TPaintGeometry& geometry) const {
  const TPlotRect& r = Layout.PlotRect;
  // The labels lie left of the plot, so an area starting at its left edge or beyond needs none of
  // this.
  if (geometry.Area.left() >= r.L) return;
  const int plotHeight = r.B - r.T + 1;
  dc.save();
  const int h = UseLabelFont(dc, geometry);
  dc.setPen(QPen(Qt::black, 0, Qt::SolidLine, Qt::FlatCap));
  DrawTopText(dc, 22, 18 + plotHeight / 2 - h / 2, TTextAlign::Center, QString::fromUtf8(LoadResString(StrTime)));
  DrawTopText(dc, 22, 18 + plotHeight / 2 + h / 2, TTextAlign::Center, QString::fromUtf8(LoadResString(StrSeconds)));
  QColor background = Qt::white;
  if (!geometry.Printing()) {
    dc.fillRect(TimeLabelArea(r.T), Drawing.GrayBrush);
    dc.fillRect(TimeLabelArea(r.B), Drawing.GrayBrush);
    background = QColor(192, 192, 192);
  }
  char text[10];
  // The top edge gets a time once the lines reach it: 401 rows at 3 rows per line need 133 lines.
  if (LineCount >= plotHeight / RowsPerLine) {
    DrawEdgeLine(dc, r.L - 2, r.T, r.L - 8, r.T);
    FormatValue(text, YValueAt(QPoint(r.L, r.T)), Layout.YFormat);
    DrawTopText(dc, r.L - 10, r.T - h / 2, TTextAlign::Right, QString::fromLatin1(text), background);
  }
  DrawEdgeLine(dc, r.L - 2, r.B, r.L - 8, r.B);
  FormatValue(text, YValueAt(QPoint(r.L, r.B)), Layout.YFormat);
  DrawTopText(dc, r.L - 10, r.B - h / 2, TTextAlign::Right, QString::fromLatin1(text), background);
  dc.restore();
}

void THistoryPlot::DrawFreqAxis(QPainter& dc, const TPaintGeometry& geometry) const {
  DrawFreqTicks(dc, geometry);
  DrawXAxisLabels(dc, geometry, AxisTitle(StrFrequency, StrHertz), QString::number(FirstFreq), QString::number(LastFreq), Layout.PlotRect.R,
                  FreqTitleOffset(geometry));
}

bool THistoryPlot::VisibleBlock(QRect& source, QRect& target) const {
  const TPlotRect& r = Layout.PlotRect;
  const int w = r.R - r.L;
  const int h = r.B - r.T;
  if (w <= 0 || h <= 0 || Image.IsNull()) return false;
  // The newest h lines, from the first visible bin on; parts outside the picture stay black.
  QRect wanted(Layout.FreqAxis.Columns() > 0 ? 0 : Layout.FirstIndex * PixelsPerBin, ImageHeight - h, w, h);
  const QRect inside = wanted & QRect(0, 0, ImageWidth, ImageHeight);
  if (inside.isEmpty()) return false;
  // The target moves by whatever was cut off the wanted block. A plot 1000 rows high over a
  // picture of 940 wants row -60 onward, so the target starts 60 rows below the plot's top.
  target = QRect(r.L + inside.x() - wanted.x(), r.T + inside.y() - wanted.y(), inside.width(), inside.height());
  // The picture lies at a moving origin inside a larger buffer, so the source needs that offset.
  source = inside.translated(Image.Origin());
  return true;
}

void THistoryPlot::DrawImage(QPainter& dc, const TPaintGeometry& geometry) const {
  QRect source, target;
  if (geometry.Printing()) {
    if (VisibleBlock(source, target)) dc.drawImage(target, Image.Pixels(), source);
    return;
  }
  const QRect plot = EdgeRect(Layout.PlotRect.L, Layout.PlotRect.T, Layout.PlotRect.R, Layout.PlotRect.B);
  if (!geometry.Area.intersects(plot) || Image.IsNull()) return;
  dc.save();
  // Intersecting keeps whatever clip the painter already had.
  dc.setClipRect(Layout.PlotRegion, Qt::IntersectClip);
  if (VisibleBlock(source, target)) {
    // The black shows just where the picture does not reach, so it is skipped when the picture
    // covers the plot.
    if (target != plot) dc.fillRect(plot, Drawing.BlackBrush);
    dc.drawImage(target.topLeft(), Image.Pixels(), source);
  } else {
    dc.fillRect(plot, Drawing.BlackBrush);
  }
  dc.restore();
}
