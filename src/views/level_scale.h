// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Levels against full scale (dBFS), for the views that can show them: 0 dBFS
// is the magnitude a full-scale sine gives on its own bin. The smoothing
// windows are normalised for amplitude, so this holds for every window; a bin
// magnitude is |re| + |im|, so a tone between the axes of its phase reads up
// to 3 dB above its true level. Also the ticks of a level axis in dBFS.

#include <cstdint>
#include <string>
#include <vector>

struct TAnalyzerSettings;
struct TScaleReference;
class TReadModel;

// The magnitude of 0 dBFS: FFTSize x FullScale / 4 (half the block times the
// peak, FullScale / 2, of a full-scale sine).
double FullScaleSineMagnitude(const TAnalyzerSettings& settings);
// 20 log10(magnitude / FullScaleSineMagnitude); -infinity for 0.
double MagnitudeDBFS(uint32_t magnitude, const TAnalyzerSettings& settings);
// The level at the top of the plot (the top colour of a picture) in dBFS.
double TopDBFS(const TScaleReference& ref, const TAnalyzerSettings& settings);
// The level at `height` (0 bottom .. 1 top) of the plot in dBFS; the lowest
// tick's level at the bottom of a linear plot.
double DBFSAtHeight(const TScaleReference& ref, const TAnalyzerSettings& settings, double height);
// The level of a magnitude as the spectrum's amplitude axis reads it at the
// model's present scale: dB below the top of the plot (0 at the top), or dBFS
// with `dbfs`; the axis's bottom for a magnitude of 0.
float ShownLevelDB(uint32_t magnitude, const TReadModel& model, uint32_t peakValue, bool dbfs);

struct TLevelTick {
  double DBFS;    // its level: a round one, or the plot's top or bottom
  double Height;  // where it lies: 0 at the bottom of the plot, 1 at the top
};

// The labelled levels of an axis from the top down, at least `minSpacing`
// pixels apart on a plot `plotHeight` pixels high: the plot's top and bottom
// levels, and between them round levels twice that far apart at least, so
// that the axis reads at a glance. On the decibel scale they come every 6 dB
// or a multiple of it; on the linear scale every 6 dB (each half the height of
// the one above) down to where they would crowd.
std::vector<TLevelTick> LevelTicks(const TScaleReference& ref, const TAnalyzerSettings& settings, int plotHeight,
                                   int minSpacing);
// A tick's label: its level in whole decibels, as the colour legends have it.
std::string LevelTickText(const TLevelTick& tick);
