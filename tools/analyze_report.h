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

void PrintJson(std::FILE* out, const std::string& file, const TAnalyzer& analyzer, long blocks);
// The CSV forms. `filePrefix` begins every line ("" for one file; CsvFilePrefix() for several).
void PrintSpectrum(std::FILE* out, const TAnalyzer& analyzer, const std::string& filePrefix);
void PrintBlocksHeader(std::FILE* out, const std::string& filePrefix);
std::string BlockLine(const TBlockRecord& block, const std::string& filePrefix);

// `file` as the first CSV field and its comma; "" for the header gives "file,".
std::string CsvFilePrefix(const std::string& file);
void PrintSummary(std::FILE* out, const std::string& file, const TAnalyzer& analyzer, long blocks);
