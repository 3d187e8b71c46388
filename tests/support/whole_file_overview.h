// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The File Overview's request for the whole document an analyzer has loaded,
// with the analysis settings in force: what the pictures of velkor-analyze
// are checked against.

#include <algorithm>
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "acquisition/analyzer.h"
#include "analysis/file_overview.h"
#include "analyze_options.h"
#include "file_analysis.h"

inline TOverviewRequest WholeFileOverviewRequest(const TAnalyzer& a) {
  TOverviewRequest request;
  const size_t bytes = std::min<size_t>(a.Document.DataLength, a.Document.Data.size());
  request.Samples = std::make_shared<const std::vector<uint8_t>>(a.Document.Data.begin(),
                                                                 a.Document.Data.begin() + static_cast<std::ptrdiff_t>(bytes));
  request.DataLength = static_cast<uint32_t>(bytes);
  request.BytesPerSample = a.Settings.BytesPerSample();
  request.FFTSize = a.Settings.FFTSize;
  request.HopSamples = a.Settings.HopSamples();
  request.SmoothingWindow = a.Settings.SmoothingWindow;
  request.AverageBlocks = a.Settings.AverageBlocks;
  return request;
}

// Loads the options' file into `a` as the window does, with the options'
// analysis in force, and computes its whole overview into `result`. False
// when the file did not load or the overview could not be computed.
inline bool LoadWholeFileOverview(TAnalyzer& a, const TAnalyzeOptions& options, TOverviewResult& result) {
  a.Construct("");
  ApplyAnalyzeOptions(options, a);
  a.Document.FileName = options.Files.front();
  a.Document.LoadWaveFile();
  if (a.Document.DocLoaded != 1) return false;
  // The load puts the file's rate and width through the settings writer; the analysis is the options'.
  ApplyAnalyzeOptions(options, a);
  a.ApplySettings();
  const std::atomic<bool> cancel{false};
  return ComputeFileOverview(WholeFileOverviewRequest(a), result, cancel);
}
