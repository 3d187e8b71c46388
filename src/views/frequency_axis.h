// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The frequency axis of the spectrum, spectrogram and surface when a band is
// fitted into the plot width: linear or logarithmic over a band of
// frequencies, which bins each pixel column shows, and ticks at round
// frequencies. Bin k covers k to k + 1 bin widths, as the one-bar-per-bin
// layout draws it, so both layouts agree on where a frequency lies.
// Standard C++ only: the file overview and tools can use it too.

#include <string>
#include <vector>

#include "settings/display_options.h"

// A tick under the plot: its column, frequency and label (empty when the
// label would crowd its neighbours).
struct TAxisTick {
  int Column;
  double Hz;
  std::string Label;
};

class TFrequencyAxis {
 public:
  // Narrowest band a zoom reaches, in bins.
  static constexpr int MinBandBins = 4;

  // `bins` bins of `binHz` each (FFT size / 2 and rate / FFT size) over
  // `columns` pixel columns. The band is limited as LimitBand says. Without
  // bins, width or columns the axis has no columns.
  void Configure(int bins, double binHz, int columns, bool logarithmic, TFrequencyBand band);

  int Columns() const { return ColumnCount; }
  bool Logarithmic() const { return Log; }
  double LowHz() const { return Low; }
  double HighHz() const { return High; }

  // The frequency at the left edge of column x (fractional x allowed).
  double FrequencyAt(double x) const;
  // The (fractional) column of `hz`, limited to -Columns() .. 2 Columns(): a
  // frequency at or below 0 Hz on the logarithmic axis lies far left of the plot.
  double ColumnOf(double hz) const;
  // The bins column x shows, [FirstBin, EndBin), never empty: every bin
  // starting in the column, or the one bin that the column lies in.
  int FirstBin(int column) const { return First[column]; }
  int EndBin(int column) const { return End[column]; }
  // Columns [*first, *end) that bin `bin` covers; empty when it lies outside.
  void ColumnsOfBin(int bin, int* first, int* end) const;

  // Ticks at round frequencies: decades with 2 and 5 between them on the
  // logarithmic axis (fewer labels when they would come closer than
  // `minSpacing` columns), steps of 1, 2 or 5 times a power of ten on the
  // linear one (and on a logarithmic band that holds fewer than three of those).
  std::vector<TAxisTick> Ticks(int minSpacing) const;

  // `band` within what `bins` bins show (from 0 Hz on the linear axis, from
  // the first bin above 0 Hz on the logarithmic one) and at least
  // MinBandBins wide; the whole band stays whole.
  static TFrequencyBand LimitBand(TFrequencyBand band, int bins, double binHz, bool logarithmic);
  // `band` narrowed (factor > 1) or widened (factor < 1) about its centre
  // (its geometric centre on the logarithmic axis), then limited; a band
  // that reaches the whole band becomes whole.
  static TFrequencyBand ZoomBand(TFrequencyBand band, double factor, int bins, double binHz, bool logarithmic);
  // The same about `centreHz`, which stays where it was in the band (the
  // frequency under the pointer stays under it).
  static TFrequencyBand ZoomBandAbout(TFrequencyBand band, double factor, double centreHz, int bins, double binHz,
                                      bool logarithmic);
  // `band` moved by `fraction` of its width (of its ratio on the logarithmic
  // axis), up for positive fractions; at either end it stops, keeping its width.
  static TFrequencyBand PanBand(TFrequencyBand band, double fraction, int bins, double binHz, bool logarithmic);

 private:
  void BuildColumns();

  int Bins = 0;
  double BinHz = 0.0;
  int ColumnCount = 0;
  bool Log = false;
  double Low = 0.0;
  double High = 0.0;
  std::vector<int> First, End;
};

// "500", "1k", "2.5k", "22.05k": a frequency label as the axis prints it.
std::string FrequencyLabel(double hz);
