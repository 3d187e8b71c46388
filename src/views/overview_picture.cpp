// SPDX-License-Identifier: GPL-3.0-or-later
#include "views/overview_picture.h"

#include <QFontMetrics>
#include <QPainter>

#include <algorithm>
#include <cmath>

#include "acquisition/read_model.h"
#include "resources/string_table.h"
#include "views/colour_map.h"
#include "views/pixel_drawing.h"
#include "views/scale_reference.h"
#include "views/spectrogram_view.h"

namespace {

constexpr int Levels = 8;
const QColor Background(192, 192, 192);
const QColor PositionColour(255, 0, 0);

// Thresholds t[1..7]: a magnitude has level k when t[k] <= m < t[k+1]. The
// level rule only grows with the magnitude, so the smallest magnitude of each
// level, found by bisection on the rule itself, gives exactly its levels.
struct TLevelSteps {
  // 64 bits wide because a level that no magnitude reaches gets 2^32 as its threshold. Of() stops
  // at Levels - 1 and so does not read the last entry.
  uint64_t From[Levels + 1];
  int Of(uint32_t m) const {
    int level = 0;
    while (level < Levels - 1 && m >= From[level + 1]) ++level;
    return level;
  }
};

// Each bisection ends on the smallest magnitude whose level is at least k. That takes about 32
// steps, so some 256 calls of Level replace one call per bin. It relies on Level never falling as
// the magnitude rises.
TLevelSteps StepsFor(const TScaleReference& ref) {
  TLevelSteps steps{};
  steps.From[0] = 0;
  for (int k = 1; k <= Levels; ++k) {
    uint64_t low = 0, high = uint64_t{1} << 32;  // level(high) counts as "above every level"
    while (low < high) {
      const uint64_t mid = (low + high) / 2;
      if (mid <= 0xFFFFFFFFull && TSpectrogramPlot::Level(static_cast<uint32_t>(mid), ref) < k) low = mid + 1;
      else high = mid;
    }
    steps.From[k] = low;
  }
  return steps;
}

// A step of 1, 2 or 5 times a power of ten, at least `minimum`.
double NiceStep(double minimum) {
  if (!(minimum > 0)) return 1;
  const double power = std::pow(10.0, std::floor(std::log10(minimum)));
  // For a minimum of 30 the power is 10, and the factors 1 and 2 fall short, so the step is 50.
  // The return after the loop only covers rounding in the logarithm.
  for (double factor : {1.0, 2.0, 5.0, 10.0})
    if (factor * power >= minimum) return factor * power;
  return 10 * power;
}

QString TickText(double value, double step) {
  // Just enough decimals to tell neighbouring ticks apart, up to three: a step of 0.5 gets one,
  // 0.02 gets two.
  const int decimals = step >= 1 ? 0 : std::min(3, static_cast<int>(std::ceil(-std::log10(step))));
  return QString::number(value, 'f', decimals);
}

// Text running up from `baseline` (its start on the baseline). A page that
// maps the view with unequal scales gives the glyphs the smaller one, as
// DrawTopText does, so that they keep their shape.
void DrawUpwardText(QPainter& p, QPoint baseline, const QString& text) {
  const QTransform mapping = p.combinedTransform();
  const double sx = std::abs(mapping.m11()), sy = std::abs(mapping.m22());
  const bool unequal = mapping.type() == QTransform::TxScale && std::abs(sx - sy) > 1e-6 * std::max(sx, sy);
  p.save();
  if (unequal) {
    // The anchor must be mapped to the device before the transforms are replaced below, as the new
    // world transform places the text there directly.
    const QPointF anchor = mapping.map(QPointF(baseline));
    const double scale = std::min(sx, sy);
    // The combined transform already includes the view transform; left on, it would be applied a
    // second time.
    p.setViewTransformEnabled(false);
    p.setWorldTransform(QTransform(scale, 0, 0, scale, anchor.x(), anchor.y()));
  } else {
    p.translate(baseline);
  }
  p.rotate(-90);
  p.drawText(0, 0, text);
  p.restore();
}

void DrawTimeAxis(QPainter& p, const QRect& plot, const TOverviewScene& s, int labelTop) {
  const QFontMetrics metrics(p.font());
  const double seconds = s.VisibleColumns * s.SecondsPerColumn;
  if (plot.width() <= 0 || !(seconds > 0)) return;
  const double first = s.FirstColumn * s.SecondsPerColumn;
  // Ticks are at least one wide label apart. 600 seconds on 600 pixels with a label 50 pixels wide
  // ask for 50 seconds or more, so the step is 50.
  const double step = NiceStep(seconds * metrics.horizontalAdvance(QStringLiteral("00000.0")) / plot.width());
  // Starts at the first multiple of the step inside the range, so labels stay round while
  // scrolling. The small allowance keeps a last tick that summed rounding pushes just past the
  // end.
  for (double t = std::ceil(first / step) * step; t <= first + seconds + step * 1e-6; t += step) {
    const int x = plot.left() + static_cast<int>(std::lround((t - first) / seconds * plot.width()));
    // QRect::right() is the last pixel inside, so a tick at the very end of the range falls on
    // right() + 1, where the frame is drawn.
    if (x > plot.right() + 1) break;
    p.drawLine(x, plot.bottom() + 1, x, plot.bottom() + 4);
    const QString text = TickText(t, step);
    DrawTopText(p, x, labelTop, TTextAlign::Center, text);
  }
  const QString title = QStringLiteral("%1 %2").arg(QString::fromUtf8(LoadResString(StrTime)), QString::fromUtf8(LoadResString(StrSeconds)));
  DrawTopText(p, plot.center().x(), labelTop + metrics.height(), TTextAlign::Center, title);
}

void DrawFrequencyTick(QPainter& p, const QRect& plot, int y, const QString& text) {
  const QFontMetrics metrics(p.font());
  p.drawLine(plot.left() - 5, y, plot.left() - 2, y);
  // A tick with an empty label still gets its mark, only no text.
  if (!text.isEmpty()) DrawTopText(p, plot.left() - 7, y - metrics.height() / 2, TTextAlign::Right, text);
}

void DrawFrequencyAxis(QPainter& p, const QRect& plot, const TOverviewScene& s, int bins) {
  const QFontMetrics metrics(p.font());
  const double top = bins * s.HzPerBin;
  if (plot.height() <= 0 || !(top > 0)) return;
  TFrequencyAxis axis;
  // When OverviewLogAxis refuses, the linear scale is drawn. The pixels in TOverviewPlotPixels
  // make the same choice through the same function, which keeps axis and picture in step.
  if (s.LogFrequency && OverviewLogAxis(axis, bins, s.HzPerBin, plot.height())) {
    for (const TAxisTick& tick : axis.Ticks(metrics.height() * 3 / 2))
      DrawFrequencyTick(p, plot, plot.bottom() - tick.Column, QString::fromStdString(tick.Label));
  } else {
    // Labels stand at least one and a half text lines apart: 24000 Hz on 400 pixels with 16 pixel
    // lines ask for 1440 Hz, so the step is 2000.
    const double step = NiceStep(top * metrics.height() * 1.5 / plot.height());
    for (double f = 0; f <= top + step * 1e-6; f += step)
      DrawFrequencyTick(p, plot, plot.bottom() - static_cast<int>(std::lround(f / top * plot.height())), TickText(f, step));
  }
  // The axis title runs up the left edge.
  const QString title = QStringLiteral("%1 %2").arg(QString::fromUtf8(LoadResString(StrFrequency)), QString::fromUtf8(LoadResString(StrHertz)));
  // After the turn the ascent points left, so the baseline lies that far in from the edge. The
  // text runs upward, so it starts half its length below the middle.
  DrawUpwardText(p, QPoint(2 + metrics.ascent(), plot.center().y() + metrics.horizontalAdvance(title) / 2), title);
}

void DrawLegend(QPainter& p, const QRect& plot, const TReadModel& a, bool continuous, bool dbfs) {
  const QFontMetrics metrics(p.font());
  const int x0 = plot.right() + 6;
  // Whole pixels per band: a plot 405 pixels high gets bands of 50, and the 5 left over stay empty
  // above the legend.
  const int band = plot.height() / Levels;
  if (continuous) {
    // The continuous map as a gradient over the eight bands' height, as the spectrogram shows it.
    const int height = Levels * band;
    for (int y = 0; y < height; ++y)
      p.fillRect(QRect(x0, plot.bottom() - y, 8, 1), QColor(PerceptualColour((y + 0.5) / std::max(height, 1))));
  }
  const TScaleReference ref = ComputeScaleReference(a);
  for (int i = 0; i < Levels; ++i) {
    // Bands stack upward from the excluded bottom edge. Labels sit on the borders between bands,
    // so eight bands need nine labels, and the last one is drawn after the loop.
    const int bottom = plot.bottom() + 1 - i * band;
    if (!continuous) p.fillRect(QRect(x0, bottom - band, 8, band), QColor(TSpectrogramPlot::LevelRgb(i)));
    DrawTopText(p, x0 + 11, bottom - metrics.height() / 2, TTextAlign::Left, LegendLabel(a, ref, i, dbfs));
  }
  const int top = plot.bottom() + 1 - Levels * band;
  DrawTopText(p, x0 + 11, top - metrics.height() / 2, TTextAlign::Left, LegendLabel(a, ref, Levels, dbfs));
  if (dbfs) DrawTopText(p, x0, top - 3 * metrics.height() / 2 - 2, TTextAlign::Left, QString::fromUtf8(LoadResString(StrDBFS)));
}

}  // namespace

uint32_t OverviewLevelRgb(int level, bool continuous) {
  if (continuous) return PerceptualColourTable()[static_cast<size_t>(std::clamp(level, 0, ColourMapSteps - 1))];
  return TSpectrogramPlot::LevelRgb(level);
}

// The reference and its thresholds are taken once here. Without automatic gain, later changes to
// the model's scaling do not reach Column, so a new rule must be built for them.
TOverviewLevelRule::TOverviewLevelRule(const TReadModel& model, bool continuous)
    : Continuous(continuous), PerColumn(model.Settings().AutoScale != 0), Fixed(ComputeScaleReference(model)) {
  const TLevelSteps steps = StepsFor(Fixed);
  std::copy(std::begin(steps.From), std::end(steps.From), FixedSteps.begin());
}

void TOverviewLevelRule::Column(const TReadModel& model, const uint32_t* column, uint32_t peak, int bins,
                                uint8_t* out) const {
  // Each column's automatic gain is its own peak.
  const TScaleReference ref = PerColumn ? ComputeScaleReference(model, peak) : Fixed;
  // The continuous map applies MapStep to each bin directly and needs no thresholds.
  if (Continuous) {
    for (int b = 0; b < bins; ++b) out[b] = static_cast<uint8_t>(TSpectrogramPlot::MapStep(column[b], ref));
    return;
  }
  TLevelSteps steps{};
  // With automatic gain the thresholds depend on the column's peak and must be searched anew for
  // each column.
  if (PerColumn) steps = StepsFor(ref);
  else std::copy(FixedSteps.begin(), FixedSteps.end(), std::begin(steps.From));
  for (int b = 0; b < bins; ++b) out[b] = static_cast<uint8_t>(steps.Of(column[b]));
}

std::vector<uint8_t> OverviewLevels(const TReadModel& model, const TOverviewResult& r, bool continuous) {
  std::vector<uint8_t> levels(r.Magnitudes.size());
  const TOverviewLevelRule rule(model, continuous);
  // Levels lie column after column, so column c starts at c * Bins; AddColumn's callers depend on
  // this layout.
  for (int c = 0; c < r.Columns; ++c)
    rule.Column(model, r.Column(c), r.Peaks[c], r.Bins, levels.data() + static_cast<size_t>(c) * r.Bins);
  return levels;
}

TOverviewPlotPixels::TOverviewPlotPixels(QSize plotSize, const TOverviewScene& s, int columns, int bins)
    : Width(std::max(plotSize.width(), 0)), Height(std::max(plotSize.height(), 0)), Columns(columns), Bins(bins) {
  const int w = Width, h = Height;
  From.resize(static_cast<size_t>(w));
  To.resize(static_cast<size_t>(w));
  Shown.resize(static_cast<size_t>(w));
  for (int x = 0; x < w; ++x) {
    // The columns under this pixel; at least the one its left edge falls in.
    const double left = s.FirstColumn + s.VisibleColumns * x / w;
    // With 1000 columns on 400 pixels, pixel 0 covers [0, 3) and pixel 1 covers [2, 5), so column
    // 2 counts in both. With 100 columns on 400 pixels, the first four pixels all cover [0, 1).
    const double right = s.FirstColumn + s.VisibleColumns * (x + 1) / w;
    const int c0 = static_cast<int>(std::floor(left));
    const int c1 = std::max(c0 + 1, static_cast<int>(std::ceil(right)));
    From[static_cast<size_t>(x)] = c0;
    To[static_cast<size_t>(x)] = c1;
    // Pixels before the first column or past the last one stay background instead of taking the
    // colour of level 0.
    Shown[static_cast<size_t>(x)] = c0 >= 0 && c0 < columns ? 1 : 0;
  }
  BinFrom.resize(static_cast<size_t>(h));
  BinTo.resize(static_cast<size_t>(h));
  TFrequencyAxis axis;
  const bool logarithmic = bins > 0 && s.LogFrequency && OverviewLogAxis(axis, bins, s.HzPerBin, h);
  for (int row = 0; row < h && bins > 0; ++row) {
    // The product is formed in 64 bits so that it cannot overflow an int. When there are fewer
    // bins than rows, the next line still gives each row one bin.
    int b0 = static_cast<int>(static_cast<int64_t>(row) * bins / h);
    int b1 = std::max(b0 + 1, static_cast<int>(static_cast<int64_t>(row + 1) * bins / h));
    if (logarithmic) {
      b0 = axis.FirstBin(row);
      b1 = std::max(b0 + 1, axis.EndBin(row));
    }
    // Rows count from the bottom, pixel rows from the top.
    BinFrom[static_cast<size_t>(h - 1 - row)] = std::clamp(b0, 0, bins - 1);
    // Together the two clamps keep the bin range inside the column and never empty, so AddColumn
    // can read levels without checks.
    BinTo[static_cast<size_t>(h - 1 - row)] = std::clamp(b1, 1, bins);
  }
  PixelLevels.assign(static_cast<size_t>(w) * static_cast<size_t>(h), 0);
  Rows.resize(static_cast<size_t>(h));
}

// Pixels only ever take a maximum, which is why columns may arrive in any order and adding the
// same one twice changes nothing.
void TOverviewPlotPixels::AddColumn(int c, const uint8_t* levels) {
  if (c < 0 || c >= Columns || Bins <= 0) return;
  // Both ends of a pixel's columns grow with x: the pixels covering c are one run.
  const auto first = std::partition_point(To.begin(), To.end(), [c](int to) { return to <= c; });
  size_t x = static_cast<size_t>(first - To.begin());
  // No pixel covers the column: it lies right of the visible range in the first case, left of it
  // in the second.
  if (x >= From.size() || From[x] > c) return;
  for (size_t y = 0; y < Rows.size(); ++y) {
    uint8_t level = 0;
    // The column is reduced to one level per pixel row once, and the result serves every pixel
    // column that covers it.
    for (int b = BinFrom[y]; b < BinTo[y]; ++b) level = std::max(level, levels[b]);
    Rows[y] = level;
  }
  for (; x < From.size() && From[x] <= c; ++x) {
    if (!Shown[x]) continue;
    uint8_t* out = PixelLevels.data() + x * Rows.size();
    for (size_t y = 0; y < Rows.size(); ++y) out[y] = std::max(out[y], Rows[y]);
  }
}

QImage TOverviewPlotPixels::Image(bool continuous, bool printing) const {
  QImage image(QSize(Width, Height), QImage::Format_RGB32);
  image.fill(printing ? Qt::white : Qt::black);
  // A plot without width or height gives a null image, which has no scan lines to write.
  if (image.isNull() || Bins <= 0) return image;
  QRgb palette[ColourMapSteps];
  // The flag must be the one the levels were made with: without the continuous map only eight
  // palette entries are filled, and a higher level would read past them.
  const int colours = continuous ? ColourMapSteps : Levels;
  for (int i = 0; i < colours; ++i) palette[i] = OverviewLevelRgb(i, continuous);
  for (int y = 0; y < Height; ++y) {
    QRgb* line = reinterpret_cast<QRgb*>(image.scanLine(y));
    // The levels are stored by pixel column but the image by row, hence the index x * Height + y.
    for (size_t x = 0; x < Shown.size(); ++x)
      if (Shown[x]) line[x] = palette[PixelLevels[x * static_cast<size_t>(Height) + static_cast<size_t>(y)]];
  }
  return image;
}

bool OverviewLogAxis(TFrequencyAxis& axis, int bins, double hzPerBin, int height) {
  if (bins <= 1 || height <= 0 || !(hzPerBin > 0)) return false;
  axis.Configure(bins, hzPerBin, height, true, TFrequencyBand{});
  // Callers ask the axis about every row from 0 to height - 1, so an axis with another number of
  // columns is refused.
  return axis.Columns() == height;
}

QImage RenderOverviewPlot(const TOverviewScene& s, QSize plotSize) {
  const TOverviewResult* r = s.Result;
  if (!r || !s.Levels || r->Columns == 0 || r->Bins == 0 || !(s.VisibleColumns > 0)) {
    QImage image(plotSize, QImage::Format_RGB32);
    image.fill(s.Printing ? Qt::white : Qt::black);
    return image;
  }
  TOverviewPlotPixels pixels(plotSize, s, r->Columns, r->Bins);
  // Columns outside the visible range need no test here, as AddColumn drops them.
  for (int c = 0; c < r->Columns; ++c) pixels.AddColumn(c, s.Levels->data() + static_cast<size_t>(c) * r->Bins);
  return pixels.Image(s.Continuous, s.Printing);
}

void DrawOverview(QPainter& p, QSize size, const TReadModel& a, const TOverviewScene& s, const QImage* plotImage) {
  const QRect plot = OverviewPlotArea(size, s.ScrollBarGap);
  p.save();
  p.fillRect(QRect(QPoint(0, 0), size), s.Printing ? QColor(Qt::white) : Background);
  p.setFont(s.Font);
  p.setPen(Qt::black);
  // A picture kept from before a resize no longer matches the plot's size and is rendered afresh
  // rather than stretched.
  if (plotImage && plotImage->size() == plot.size()) p.drawImage(plot.topLeft(), *plotImage);
  else p.drawImage(plot.topLeft(), RenderOverviewPlot(s, plot.size()));
  // The frame runs just outside the plot's pixels and covers none of them.
  p.drawRect(plot.adjusted(-1, -1, 0, 0));

  // Without a result the settings still give a bin count, so the frequency axis can be drawn
  // before anything is computed.
  const int bins = s.Result ? s.Result->Bins : a.Settings().FFTSize / 2;
  // The labels move below the strip that OverviewPlotArea leaves for the scroll bar.
  DrawTimeAxis(p, plot, s, plot.bottom() + 6 + (s.ScrollBarGap ? OverviewScrollBarHeight : 0));
  DrawFrequencyAxis(p, plot, s, bins);
  DrawLegend(p, plot, a, s.Continuous, s.LevelsDBFS);

  if (s.PositionColumn >= 0 && s.VisibleColumns > 0) {
    // The line's place as a fraction of the visible range: column 150 in a view of 200 columns
    // starting at 100 gives 0.25. Outside 0 to 1 no line is drawn.
    const double at = (s.PositionColumn - s.FirstColumn) / s.VisibleColumns;
    if (at >= 0 && at < 1) {
      const int x = plot.left() + static_cast<int>(at * plot.width());
      // A pen of width 0 is cosmetic in Qt: one device pixel wide whatever the painter's scale.
      p.setPen(QPen(PositionColour, 0));
      p.drawLine(x, plot.top(), x, plot.bottom());
    }
  }
  if (!s.Message.isEmpty()) {
    // Drawn last so that it lies over the plot, in the colour opposite to the plot's background.
    p.setPen(s.Printing ? Qt::black : Qt::white);
    p.drawText(plot, Qt::AlignCenter | Qt::TextWordWrap, s.Message);
  }
  p.restore();
}
