// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Makes the view of a kind with its window title.

#include <QString>

class QWidget;
class TPlotBase;
struct TViewContext;

// 1 time series ("Time Series"), 2 spectrum ("Spectrum"), 3 spectrogram
// ("Spectrogram"), 4 surface ("3-D Surface"), 5 file overview ("File
// Overview"); nullptr for any other kind.
// The caller owns the view (or gives it to a parent widget).
TPlotBase* CreatePlotView(int viewKind, const TViewContext& context, QWidget* parent = nullptr);

// The title of a view kind (also the printed document's); empty for any other kind.
QString ViewTitle(int viewKind);
