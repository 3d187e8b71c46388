// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// What a picture of the whole file needs, gathered by the run that computes
// the results as its blocks are committed in order: the settings in force and
// the overview's columns, each handed on as soon as it is complete, so that
// the picture costs no second reading of the file and no more memory for a
// long file than for a short one. The overview ignores the trigger: with a
// trigger set, every block is still transformed and averaged here on its own.

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "analysis/overview_columns.h"
#include "analysis/spectrum_average.h"
#include "settings/analyzer_settings.h"

class TPictureGather {
 public:
  virtual ~TPictureGather() = default;

  // At the start of the run: the settings in force and the blocks the file
  // holds, when its length is known before it is read. Without one the
  // columns cannot be laid out, and nothing is gathered.
  void Begin(const TAnalyzerSettings& settings, std::optional<int64_t> blocks);
  // Whether the run must transform and average every block for the picture itself.
  bool NeedsEveryBlock() const { return Active && OwnAverage; }
  bool Gathering() const { return Active; }
  // The next block: its magnitudes, or the run's own average and peak after
  // it where the run averages every block (no trigger).
  void AddMagnitudes(const uint32_t* magnitudes);
  void AddAverage(const uint32_t* average, uint32_t peak);
  // A block could not be read: the picture cannot be drawn.
  void Fail() { Failed = true; }
  // At the end of a run that read the whole file: the blocks it held.
  void End(int64_t blocks);

  // Every column was handed on.
  bool Complete() const { return Active && Ended && !Failed && Given == Layout.Blocks && Found == Layout.Blocks; }
  // The file's blocks, once a run has ended: what a second run gathers for
  // when the length known at the start was not the file's.
  std::optional<int64_t> BlocksFound() const { return Ended && !Failed ? std::optional<int64_t>(Found) : std::nullopt; }
  // The blocks given before the file is read, instead of those its header claims.
  std::optional<int64_t> KnownBlocks;

  static constexpr int MaxColumns = 8192;
  static constexpr size_t MaxValues = 16u << 20;

 protected:
  // Before the first column: the settings and the columns' layout.
  virtual void Start(const TAnalyzerSettings& settings, const TOverviewLayout& layout) = 0;
  // Column `index`: Bins magnitudes and the largest peak of its blocks.
  virtual void TakeColumn(int index, const uint32_t* magnitudes, uint32_t peak) = 0;

 private:
  void Add(const uint32_t* average, uint32_t peak);

  bool Active = false, OwnAverage = false, Failed = false, Ended = false;
  TAnalyzerSettings Settings;
  TOverviewLayout Layout;
  std::unique_ptr<TOverviewColumns> Columns;
  std::vector<uint32_t> Average;
  TAverageState State;
  int64_t Given = 0;  // blocks handed in
  int64_t Found = 0;  // blocks the file held
};
