// SPDX-License-Identifier: GPL-3.0-or-later
#include "picture_gather.h"

#include "analysis/fft.h"

void TPictureGather::Begin(const TAnalyzerSettings& settings, std::optional<int64_t> blocks) {
  Settings = settings;
  Active = Failed = Ended = false;
  Columns.reset();
  Found = Given = 0;
  if (KnownBlocks) blocks = KnownBlocks;
  const int bytes = settings.BytesPerSample();
  // What the overview refuses to compute, nothing is gathered for either.
  if (!blocks || FFTStageCount(settings.FFTSize) == 0 || (bytes != 1 && bytes != 2) || settings.HopSamples() < 1) return;
  const int bins = settings.FFTSize / 2;
  Layout = OverviewLayout(*blocks, bins, MaxColumns, MaxValues);
  Columns = std::make_unique<TOverviewColumns>(Layout, bins);
  OwnAverage = settings.TriggerEnable != 0;
  if (OwnAverage) {
    Average.assign(static_cast<size_t>(bins), 0u);
    State = TAverageState{};
  }
  Active = true;
  Start(Settings, Layout);
}

void TPictureGather::AddMagnitudes(const uint32_t* magnitudes) {
  if (!Active || Failed) return;
  AverageMagnitudes(magnitudes, Average.data(), Settings.FFTSize, Settings.AverageBlocks, Settings.BytesPerSample(), State);
  Add(Average.data(), State.PeakValue);
}

void TPictureGather::AddAverage(const uint32_t* average, uint32_t peak) {
  if (Active && !Failed) Add(average, peak);
}

void TPictureGather::Add(const uint32_t* average, uint32_t peak) {
  // Blocks beyond those laid out only count: the file is longer than it said.
  if (Given++ >= Layout.Blocks) return;
  if (Columns->Add(average, peak)) TakeColumn(Columns->Index(), Columns->Column(), Columns->Peak());
}

void TPictureGather::End(int64_t blocks) {
  Found = blocks;
  Ended = true;
}
