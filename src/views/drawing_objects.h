// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Pens, brushes, fonts and cursors that the frame owns and the views, the
// toolbar and the status bar share.

#include <QBrush>
#include <QCursor>
#include <QFont>
#include <QPen>

struct TDrawingObjects {
  QPen DarkRedPen;       // solid, width 0 (cosmetic 1 px), RGB(127,0,0)
  QBrush BlackBrush;     // RGB(0,0,0)
  QBrush GrayBrush;      // RGB(192,192,192): toolbar and status bar background
  QFont LargeFont;       // "Arial", character cell 14 pixels high
  int LargeFontHeight = 14;
  QFont SmallFont;       // "Arial", character cell 6 pixels high
  int SmallFontHeight = 6;
  QCursor PlotCursor;
  QCursor BlankCursor;
  QCursor ArrowCursor;

  // Builds all of them (cursors from the program's resources when present).
  static TDrawingObjects Create();
};
