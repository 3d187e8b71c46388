// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Where a plot's parts lie in its client area and which part of its data it
// shows: a value each view keeps and lays out again after a change.

#include <QRect>
#include <QSize>

#include "views/frequency_axis.h"

// A rectangle in client pixels with the right and bottom edge excluded.
struct TPlotRect {
  int L = 0, T = 0, R = 0, B = 0;
};

// Readout number formats (FormatValue codes).
enum : int { FormatInteger = 0, FormatFixed1 = 1, FormatFixed2 = 2, FormatFixed3 = 3, FormatAuto = 4 };

struct TPlotLayout {
  TPlotRect PlotRect;
  QRect PlotRegion;  // clip of data and crosshair: PlotRect before the width limit
  int ScrollPos = 0;
  int FirstIndex = 0;
  int LastIndex = 0;
  int ScrollMax = 0;
  int XFormat = FormatAuto;
  int YFormat = FormatAuto;
  // The axis of the fitted frequency layout (spectrum, spectrogram, surface);
  // no columns in the one-bar-per-bin layout.
  TFrequencyAxis FreqAxis;

  // The plot rectangle inside the fixed margins of a client of `client` size,
  // no wider than `extent` columns (PlotRegion keeps the full width).
  void PlaceInClient(QSize client, int extent);
};
