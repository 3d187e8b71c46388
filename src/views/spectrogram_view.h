// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The history of the spectrum as a scrolling picture: one row per analysed
// block, the newest at the bottom, each bin in one of eight level colours,
// with marker ticks under the plot and a colour legend beside it. The
// display options may colour it with a continuous map instead.

#include <QColor>

#include <vector>

#include "views/history_view.h"
#include "views/level_table.h"

// The legend's label at the bottom of colour band `level` (8: the top): dB
// below the top as written, or dBFS.
// `ref` is the amplitude reference of what the colours show.
QString LegendLabel(const TReadModel& model, const struct TScaleReference& ref, int level, bool dbfs);

class TSpectrogramPlot : public THistoryPlot {
  Q_OBJECT
 public:
  TSpectrogramPlot(const TViewContext& context, QWidget* parent = nullptr);

  void RedrawPlot(int kind) override;
  // The colour level 0..7 of a bin magnitude.
  static int Level(uint32_t magnitude, const TScaleReference& ref);
  // The screen colour of a level, and the legend's value (dB) beside it.
  static QRgb LevelRgb(int level);
  static double LegendValue(const TReadModel& model, int level);

  // Step 0..ColourMapSteps-1 of the continuous map for a bin magnitude.
  static int MapStep(uint32_t magnitude, const TScaleReference& ref);
  // The picture colour of a magnitude in the colours chosen.
  QRgb LevelColour(uint32_t magnitude, const TScaleReference& ref) const;

  QColor LevelColors[8];

 protected:
  void DrawLine(const uint32_t* spectrum, int count, const TScaleReference& ref) override;
  // The marker ticks under the plot (on screen) and the colour legend.
  void DrawExtras(QPainter& dc, const TPaintGeometry& geometry) const override;

 private:
  // The steps of this line's scale and their colours, for DrawLine.
  void PrepareColours(const TScaleReference& ref);
  void DrawMarkerTicks(QPainter& dc, const TPaintGeometry& geometry) const;

  TLevelTable Steps;
  std::vector<QRgb> StepColours;
  void DrawLegend(QPainter& dc, const TPaintGeometry& geometry) const;
};
