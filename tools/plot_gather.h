// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The picture program's side of the gathering: each overview column the tool
// hands over is coloured by the overview's level rule and reduced into the
// plot's pixels as it comes.

#include <QImage>
#include <QSize>

#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <optional>
#include <vector>

#include "acquisition/analyzer.h"
#include "picture_stream.h"
#include "views/overview_picture.h"

class TPlotGather final : public TPictureStreamSink {
 public:
  // `analyzer` takes the run's settings at the start; the legend is drawn from it.
  TPlotGather(TAnalyzer& analyzer, QSize plotSize, bool continuous);

  const TOverviewLayout& ColumnLayout() const { return Layout; }
  QImage Plot() const { return Pixels ? Pixels->Image(Continuous, false) : QImage(); }

  void Start(const TAnalyzerSettings& settings, const TOverviewLayout& layout) override;
  void TakeColumn(int index, const uint32_t* magnitudes, uint32_t peak) override;

  // For another thread, to draw what depends on the settings and layout
  // alone while the columns still come: waits for the first Start (or the
  // stream's end), and gives the settings and layout of the latest. Returns
  // how many Starts have come; 0 when none did.
  int WaitForStart(TAnalyzerSettings& settings, TOverviewLayout& layout);
  int Starts();
  // No more is coming.
  void StreamEnded();

 private:
  TAnalyzer& Analyzer;
  const QSize PlotSize;
  const bool Continuous;
  TOverviewLayout Layout;
  int Bins = 0;
  std::optional<TOverviewLevelRule> Rule;
  std::optional<TOverviewPlotPixels> Pixels;
  std::vector<uint8_t> Levels;

  std::mutex StartLock;
  std::condition_variable Started;
  int StartCount = 0;
  bool Ended = false;
  TAnalyzerSettings LatestSettings;
  TOverviewLayout LatestLayout;
};
