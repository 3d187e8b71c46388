// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// File > Export and Edit > Copy: a view as a PNG picture or SVG drawing at
// its own size or another, and its data as CSV.

#include <QImage>
#include <QSize>
#include <QString>

class TPlotBase;

enum class TExportFormat { None, Png, Svg, Csv };

// The format a file name asks for by its extension (any case), None for others.
TExportFormat ExportFormatOf(const QString& fileName);

// The view as the window shows it (the mouse readout aside): at the view's
// own size the very pixels of the window, at any other size drawn afresh.
QImage ViewPicture(TPlotBase& view, QSize size);

// Writes the view to `fileName` in the format its extension names; false
// with the reason in `error` (the file is then not left half written).
bool ExportView(TPlotBase& view, const QString& fileName, QSize size, QString& error);
