// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The surface's newest trace drawn straight into its picture: the outline
// polygon (bottom-left corner, one point per bin or column left to right,
// bottom-right corner, back to the start) filled and edged along spans of
// pixels. The pixels are those the raster painter gives the same polygon
// with a solid brush and a one-pixel pen under a rectangular clip: its scan
// converter's fixed-point edges and sampling at pixel centres for the fill,
// and its one-pixel line stepping (no doubled pixel where segments meet, a
// pixel put back where a turn would leave a gap) for the edge. Doing it here
// costs a few memory writes per pixel instead of a general polygon fill.

#include <QImage>
#include <QPoint>
#include <QRect>

#include <cstdlib>
#include <vector>

class TSurfaceTrace {
 public:
  // `points` in picture coordinates, the last equal to the first; the
  // picture's (0, 0) lies at `origin` in `buffer`, and only `clip` (picture
  // coordinates) is drawn into. False, with nothing drawn, for an outline
  // reaching more than a pixel beyond the buffer, whose edge the painter
  // would cut first: the caller paints that one with QPainter.
  bool Draw(QImage& buffer, QPoint origin, const QRect& clip, const QPoint* points, int count, QRgb fill, QRgb edge);

 private:
  // Directions of the edge's segments; a pair's bits flip one into the other.
  enum : int { Down = 0x1, Up = 0x2, Rightward = 0x4, Leftward = 0x8, VerticalPair = 0x3, HorizontalPair = 0xc };
  struct TEdgeRun {  // one edge of the fill on scanlines Top..Bottom
    long long X;     // 16.16 crossing on scanline Top
    long long Step;  // per scanline
    int Top, Bottom, Winding;
  };
  struct TCrossing {
    int X, Winding;
  };

  bool FillColumns(QImage& buffer, QPoint origin, const QRect& clip, const QPoint* points, int count, QRgb fill);
  void Fill(QImage& buffer, const QRect& deviceClip, QRgb fill);
  void AddEdge(long long ax, long long ay, long long bx, long long by);
  bool ClipEdge(long long& x, int& top, int& bottom, long long step, long long side, int winding);
  void Stroke(QImage& buffer, const QRect& deviceClip, QRgb edge, const QPoint* points, int count, QPoint origin);
  bool StrokeSegment(int x1, int y1, int x2, int y2);
  // The segment from the general stepping below comes down to when it is one
  // pixel to the right and at most one up or down after a segment that did
  // not run leftwards, as most of a trace is: one pixel (two where the turn
  // leaves a gap, the next one where it would double the last). False, with
  // nothing drawn, for any other segment.
  bool StepRight(int px1, int py1, int px2, int py2) {
    const int rise = py2 - py1;
    if (px2 != px1 + 1 || rise < -1 || rise > 1 || LastDirection == Leftward) return false;
    int x = px1, y = py1;
    if (LastX >= 0) {
      if (px1 == LastX && py1 == LastY) {
        ++x;
        y += rise;
      } else if (LastDirection != Rightward &&
                 ((rise == 0 && LastAxisAligned && LastX != px1 && LastY != py1) || std::abs(LastX - px1) > 1 ||
                  std::abs(LastY - py1) > 1)) {
        Put(px1 - 1, rise > 0 ? py1 - 1 : py1 - rise);
      }
    }
    Put(x, y);
    LastDirection = Rightward;
    LastAxisAligned = rise == 0;
    LastX = px1;
    LastY = py1;
    return true;
  }

  void Put(int x, int y) {
    if (x < PenClip.left() || x > PenClip.right() || y < PenClip.top() || y > PenClip.bottom()) return;
    Pixels[static_cast<long long>(y) * PixelsPerLine + x] = PenColour;
  }

  std::vector<QPoint> Device;  // the points in buffer coordinates
  // Fill state.
  int ScanTop = 0, ScanBottom = -1;
  long long LeftFP = 0, RightFP = 0;
  std::vector<TEdgeRun> Runs;
  std::vector<std::vector<TCrossing>> Rows;
  // Edge state.
  QRect PenClip;
  QRgb* Pixels = nullptr;
  long long PixelsPerLine = 0;
  QRgb PenColour = 0;
  int LastX = 0, LastY = 0;  // the last pixel of the previous segment (x < 0: none)
  int LastDirection = 0;
  bool LastAxisAligned = false;
};
