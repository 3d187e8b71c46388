// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Where a plot's parts lie in its client area and which part of its data it
// shows: a value computed whole by LayOutPlot from what the view shows, the
// client size and the scroll bar's position. Views keep the result and lay
// out again after any change; nothing patches single fields of it.

#include <QRect>
#include <QSize>

#include <variant>

#include "views/frequency_axis.h"

// A rectangle in client pixels with the right and bottom edge excluded.
struct TPlotRect {
  int L = 0, T = 0, R = 0, B = 0;
};

// Readout number formats (FormatValue codes).
enum : int { FormatInteger = 0, FormatFixed1 = 1, FormatFixed2 = 2, FormatFixed3 = 3, FormatAuto = 4 };

// ---- What a view shows, as far as its layout depends on it ----

// A plot of fixed extent and scroll range, showing items 0 .. 100.
struct TFixedContent {
  int Extent = 10000;
  int ScrollMax = 100;
};

// The signal: the samples of one block in Real Time, a position in the
// document (thousandths of it) otherwise.
struct TSamplesContent {
  bool RealTime = true;
  int Samples = 0;
  int ColumnsPerSample = 1;
};

// Frequency bins: a group of columns per bin, scrolled, or (Fitted) a band
// fitted into the plot width, which has nothing to scroll.
struct TBinsContent {
  int Bins = 0;
  int ColumnsPerBin = 1;
  bool Fitted = false;
  double BinHz = 0.0;
  bool Logarithmic = false;
  TFrequencyBand Band;
};

// The file overview's columns and how many of them the zoom fits across.
struct TOverviewContent {
  int Columns = 0;
  double VisibleColumns = 0.0;
};

struct TPlotContent {
  std::variant<TFixedContent, TSamplesContent, TBinsContent, TOverviewContent> Shape;
  // How the readout boxes give the values along x and y.
  int XFormat = FormatAuto;
  int YFormat = FormatAuto;
};

struct TPlotLayout {
  TPlotRect PlotRect;
  QRect PlotRegion;  // clip of data and crosshair: PlotRect before the width limit
  int ScrollPos = 0;  // the position asked for; the scroll bar holds it within 0 .. ScrollMax
  int FirstIndex = 0;
  int LastIndex = 0;
  int ScrollMax = 0;
  bool ScrollBarShown = true;
  int XFormat = FormatAuto;
  int YFormat = FormatAuto;
  // The axis of the fitted frequency layout (spectrum, spectrogram, surface);
  // no columns in the one-bar-per-bin layout.
  TFrequencyAxis FreqAxis;
};

// The whole layout of `content` in a client of `client` size with the scroll
// bar asked to stand at `scrollPos`.
TPlotLayout LayOutPlot(const TPlotContent& content, QSize client, int scrollPos);
