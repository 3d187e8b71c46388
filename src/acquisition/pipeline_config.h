// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The values of the configuration that the pipeline computes with: the one
// writer hands them over as a value whenever the configuration changes.

#include "pipeline/analysis_pipeline.h"
#include "settings/analyzer_settings.h"

inline TPipelineConfig PipelineConfigOf(const TAnalyzerSettings& s) {
  return {s.FFTSize, s.SmoothingWindow, s.AverageBlocks, s.BytesPerSample(), s.SamplingRate};
}
