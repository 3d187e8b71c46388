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
  std::vector<int> FirstRows;  // per column of a one-point-per-column outline
  // Edge state.
  QRect PenClip;
  QRgb* Pixels = nullptr;
  long long PixelsPerLine = 0;
  QRgb PenColour = 0;
  int LastX = 0, LastY = 0;  // the last pixel of the previous segment (x < 0: none)
  int LastDirection = 0;
  bool LastAxisAligned = false;
};
