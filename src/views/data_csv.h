// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The views' data as CSV text for File > Export: the spectrum one line per
// bin, the spectrogram, surface and overview one line per block.

#include <cstdint>
#include <string>
#include <vector>

class TReadModel;
struct TSpectrumFrame;

// bin,hz,magnitude,db of the frame's averaged spectrum; hz as velkor-analyze
// --spectrum writes it, db = 20 log10(magnitude / (FFTSize x FullScale)),
// the level below a full-scale bin (-inf for 0).
// With `dbfs` a fifth column, dbfs, gives the level against a full-scale sine.
std::string SpectrumCsv(const TReadModel& model, const TSpectrumFrame& frame, bool dbfs = false);

struct TSpectrumLine {
  int64_t Block = 0;   // from 0
  double Seconds = 0;  // as the view's time axis counts it
  const uint32_t* Magnitudes = nullptr;
};

// block,seconds, then one column per bin headed by its frequency in Hz.
std::string SpectraCsv(int bins, double hzPerBin, const std::vector<TSpectrumLine>& lines);
