// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Where and how a view draws, handed to its one painter: the window's own
// picture, an exported picture and a printed page are drawn by the same code
// with a different value. Drawing is in client coordinates; the caller maps
// the painter onto the target first.

#include <QRect>
#include <QSize>

enum class TPaintMedium {
  Screen,  // the window's colours and font, room for the scroll bar and screen-only marks
  Print,   // black on white, the small font, the plot area white, no screen-only parts
};

struct TPaintGeometry {
  TPaintMedium Medium = TPaintMedium::Screen;
  QSize Client;  // the client area the drawing is laid out for
  QRect Area;    // the part of it to paint; whatever lies outside may be left as it was

  // The part `area` of a window whose client is `client`.
  static TPaintGeometry OnScreen(QSize client, QRect area) { return {TPaintMedium::Screen, client, area}; }
  // The whole client laid out on paper (printer, PDF, picture).
  static TPaintGeometry InPrint(QSize client) { return {TPaintMedium::Print, client, QRect(QPoint(0, 0), client)}; }

  bool Printing() const { return Medium == TPaintMedium::Print; }
  // On screen the scroll bar sits between the plot and the x-axis labels.
  int ScrollBarGap() const { return Printing() ? 0 : 16; }
};
