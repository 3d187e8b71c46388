// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The picture of a file overview: time across, frequency up, each cell in
// the spectrogram's level colours, with time and frequency axes, the colour
// legend and (in the window) the position line. The overview window and
// velkor-analyze --png/--svg draw through the same functions.

#include <QFont>
#include <QImage>
#include <QRect>
#include <QString>

#include <array>
#include <cstdint>
#include <vector>

#include "analysis/file_overview.h"
#include "views/frequency_axis.h"
#include "views/overview_area.h"
#include "views/scale_reference.h"

class QPainter;
class TReadModel;

// The result's colour levels, Columns x Bins like its magnitudes, by the
// spectrogram's rule and the analyzer's scaling settings: 0..7, or with the
// continuous colour map its steps 0..255; each column's automatic gain is its
// own peak.
std::vector<uint8_t> OverviewLevels(const TReadModel& model, const TOverviewResult& result, bool continuous = false);

// The colour of one such level.
uint32_t OverviewLevelRgb(int level, bool continuous);

// OverviewLevels' rule for one column at a time, for columns that arrive
// while a file is read. The analyzer is read, never kept.
class TOverviewLevelRule {
 public:
  TOverviewLevelRule(const TReadModel& model, bool continuous);
  // `bins` levels into `out` for a column of magnitudes whose blocks peaked at `peak`.
  void Column(const TReadModel& model, const uint32_t* magnitudes, uint32_t peak, int bins, uint8_t* out) const;

 private:
  bool Continuous = false;
  bool PerColumn = false;
  TScaleReference Fixed;
  std::array<uint64_t, 9> FixedSteps{};
};

struct TOverviewScene {
  const TOverviewResult* Result = nullptr;   // null: nothing computed
  const std::vector<uint8_t>* Levels = nullptr;
  double FirstColumn = 0;                    // the visible time range, in columns
  double VisibleColumns = 0;
  double SecondsPerColumn = 0;
  double HzPerBin = 0;
  int64_t PositionColumn = -1;               // -1: no position line
  QString Message;                           // shown over the plot (progress, no document)
  QFont Font;
  bool ScrollBarGap = false;                 // room under the plot for the window's scroll bar
  bool Printing = false;                     // black on white
  bool Continuous = false;                   // levels are steps of the continuous colour map
  bool LevelsDBFS = false;                   // the legend reads dBFS
  bool LogFrequency = false;                 // frequency up on a logarithmic scale
};

// The plot's pixels built column by column: each pixel is the highest level
// of the columns and bins it covers, as RenderOverviewPlot draws them. Holds
// one level per pixel, whatever the number of columns.
class TOverviewPlotPixels {
 public:
  // `columns` columns of `bins` levels, seen over the scene's time range and
  // on its frequency scale (its result and levels are not read).
  TOverviewPlotPixels(QSize plotSize, const TOverviewScene& scene, int columns, int bins);
  // Column `c`'s levels, into every pixel column that covers it; in any order.
  void AddColumn(int c, const uint8_t* levels);
  // The pixels in the level colours on black (white when printing).
  QImage Image(bool continuous, bool printing) const;

 private:
  int Width = 0, Height = 0, Columns = 0, Bins = 0;
  std::vector<int> From, To;   // per pixel column: the columns [From, To) under it
  std::vector<uint8_t> Shown;  // per pixel column: 1 when its first column exists
  std::vector<int> BinFrom, BinTo;  // per pixel row from the top: the bins [BinFrom, BinTo)
  std::vector<uint8_t> PixelLevels;  // Width x Height, a pixel column's rows side by side
  std::vector<uint8_t> Rows;         // one column's levels by pixel row
};

// The logarithmic frequency scale of an overview plot `height` pixels high,
// its columns the plot's rows counted from the bottom; false when there is
// no such scale (no bins, no height, no bin width).
bool OverviewLogAxis(TFrequencyAxis& axis, int bins, double hzPerBin, int height);

// The plot area's pixels: width x height, each the highest level of the
// columns and bins it covers.
QImage RenderOverviewPlot(const TOverviewScene& scene, QSize plotSize);

// The whole picture at `size` onto `painter` (from 0, 0): background,
// axes, legend, the plot (from `plotImage` when given at the plot's size,
// else rendered here), the position line and the message.
void DrawOverview(QPainter& painter, QSize size, const TReadModel& model, const TOverviewScene& scene,
                  const QImage* plotImage = nullptr);
