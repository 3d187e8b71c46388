// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The File Overview's request for the whole document an analyzer has loaded,
// with the analysis settings in force: what the pictures of velkor-analyze
// are checked against.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "acquisition/analyzer.h"
#include "analysis/file_overview.h"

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
