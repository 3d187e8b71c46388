// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The engine's events as the plot views take them: which of the open views
// redraws, and how. The main frame hands every event on through one of these
// (and adds its toolbar, status bar and overview); the view benchmarks do too.

#include <functional>

#include "platform/analyzer_shell.h"

class TReadModel;
class TPlotBase;

class TViewEvents {
 public:
  // `find` gives the open view of a kind (1..4), or null.
  TViewEvents(const TReadModel& model, std::function<TPlotBase*(int kind)> find)
      : Model(model), Find(std::move(find)) {}

  void SettingsApplied(TSettingsChange change);
  // Each shown view paints the block's frame from now on; the history views
  // add its spectrum as their newest line, the spectrum holds its peaks.
  void BlockAnalysed(const TSpectrumFrame& frame);
  // The shown views show the frame they were handed last.
  void TickAnalysed();
  // A stopped analyzer's time series shows where the next run starts.
  void PositionChanged();
  // The time series shows the new document.
  void DocumentChanged();

 private:
  // Each shown view (its flag set and its window open), in kind order.
  void ForEachShown(const std::function<void(int kind, TPlotBase& view)>& action) const;
  // The time series of a document follows its position instead of redrawing.
  void RedrawShown(int redrawKind) const;

  const TReadModel& Model;
  std::function<TPlotBase*(int kind)> Find;
};
