// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The picture program's side of the gathering: each overview column the run
// hands over is coloured by the overview's level rule and reduced into the
// plot's pixels. That work runs on a thread of its own, fed through a few
// column slots, so that the run's ordered step only copies a column.

#include <QImage>
#include <QSize>

#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

#include "acquisition/analyzer.h"
#include "picture_gather.h"
#include "views/overview_picture.h"

class TPlotGather final : public TPictureGather {
 public:
  // `analyzer` takes the run's settings at the start; the legend is drawn from it.
  TPlotGather(TAnalyzer& analyzer, QSize plotSize, bool continuous);
  ~TPlotGather() override;

  // Every column handed over is in the pixels: call once the run has returned.
  void Finish();
  const TOverviewLayout& ColumnLayout() const { return Layout; }
  QImage Plot() const { return Pixels ? Pixels->Image(Continuous, false) : QImage(); }

 protected:
  void Start(const TAnalyzerSettings& settings, const TOverviewLayout& layout) override;
  void TakeColumn(int index, const uint32_t* magnitudes, uint32_t peak) override;

 private:
  struct TSlot {
    int Index = 0;
    uint32_t Peak = 1;
    std::vector<uint32_t> Magnitudes;
  };
  void Draw(const TSlot& slot);
  void DrawColumns();

  TAnalyzer& Analyzer;
  const QSize PlotSize;
  const bool Continuous;
  TOverviewLayout Layout;
  int Bins = 0;
  std::optional<TOverviewLevelRule> Rule;
  std::optional<TOverviewPlotPixels> Pixels;
  std::vector<uint8_t> Levels;

  std::mutex Mutex;
  std::condition_variable Filled, Emptied;
  std::vector<TSlot> Slots;
  size_t First = 0, Count = 0;  // the filled slots, in order, from First
  bool Closing = false;
  std::thread Drawer;
};
