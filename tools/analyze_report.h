// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// What velkor-analyze prints about a finished run: JSON, CSV or a summary.

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "acquisition/analyzer.h"

struct TBlockRecord {
  long Index = 0;
  uint32_t Position = 0;  // byte offset of the block's first sample
  int32_t PeakBin = 0;
  int64_t PeakHz = 0;
  uint32_t PeakValue = 0;
};

// PeakBin × SamplingRate / FFTSize in whole hertz, as the status bar shows it
// (computed wide, so that no rate can overflow it).
int64_t PeakHz(const TAnalyzer& analyzer);

// The version of the JSON form, written in every line as "schema"; the
// installed velkor-analyze.schema.json describes it.
constexpr int JsonSchemaVersion = 2;

void PrintJson(std::FILE* out, const std::string& file, const TAnalyzer& analyzer, long blocks);
// The CSV forms. `filePrefix` begins every line ("" for one file; CsvFilePrefix() for several).
// With a prefix (several files) the lines alone: the caller prints the header once.
void PrintSpectrumHeader(std::FILE* out, const std::string& filePrefix);
void PrintSpectrum(std::FILE* out, const TAnalyzer& analyzer, const std::string& filePrefix);
void PrintBlocksHeader(std::FILE* out, const std::string& filePrefix);
std::string BlockLine(const TBlockRecord& block, const std::string& filePrefix);

// `file` as the first CSV field and its comma; "" for the header gives "file,".
std::string CsvFilePrefix(const std::string& file);
void PrintSummary(std::FILE* out, const std::string& file, const TAnalyzer& analyzer, long blocks);
