// SPDX-License-Identifier: GPL-3.0-or-later
#include "views/surface_trace.h"

#include <algorithm>
#include <climits>
#include <cstdlib>

namespace {

// Coordinates of the fill are 26.6 fixed point on input, 16.16 along the
// scanlines; the edge steps in 26.6 with 16.16 increments.
constexpr long long One = 1 << 16;
constexpr long long Half = One / 2;

enum : int { NoCap = 0, CapAtStart = 0x1, CapAtEnd = 0x2 };

int SwapCaps(int caps) { return ((caps & CapAtStart) << 1) | ((caps & CapAtEnd) >> 1); }

// 16.16 quotient of two 26.6 lengths, as the line stepping takes it.
int StepQuotient(int x, int y) {
  if (std::abs(x) > 0x7fff) return static_cast<int>((static_cast<long long>(x) << 16) / y);
  return (x << 16) / y;
}

// The quotients and fill slopes of whole-pixel steps up to this many pixels
// come from tables: the trace's points are whole pixels a few apart, and a
// division per segment would be most of its cost. Each entry is the value
// the formula gives (a whole number of pixels scales both lengths alike).
constexpr int TabledPixels = 64;

// The fill's 16.16 slope of an edge n pixels across and d down (d > 0).
long long FillSlope(long long n, long long d) {
  return static_cast<long long>(static_cast<double>(64 * n) / static_cast<double>(64 * d) * 65536.0);
}

// An edge one column wide and `rows` high crosses its scanlines at the
// column's left or right boundary: the crossing lies right of the column's
// pixel centre (which fills it) from this many rows below the edge's top
// on. The crossings are those the scan converter steps to.
int RowsAboveFill(int rows, bool descending) {
  if (rows == 0) return 0;
  const long long slope = FillSlope(1, rows);
  // Descending edges run left to right; rising ones are taken from their top,
  // the right end, stepping leftwards.
  int j = 0;
  if (descending)
    while (j < rows && (slope >> 1) + slope * j < Half) ++j;
  else
    while (j < rows && -((slope + 1) >> 1) - slope * j >= -Half) ++j;
  return j;
}

struct TStepTables {
  int Quotient[TabledPixels + 1][TabledPixels + 1];   // [n][d]: StepQuotient(64 n, 64 d)
  long long Slope[TabledPixels + 1][TabledPixels + 1];  // [n][d]: the fill's 16.16 slope n / d
  int Unfilled[2][TabledPixels + 1];                  // [descending][rows]: RowsAboveFill
  TStepTables() {
    for (int n = 0; n <= TabledPixels; ++n)
      for (int d = 1; d <= TabledPixels; ++d) {
        Quotient[n][d] = StepQuotient(64 * n, 64 * d);
        Slope[n][d] = FillSlope(n, d);
      }
    for (int rows = 0; rows <= TabledPixels; ++rows) {
      Unfilled[0][rows] = RowsAboveFill(rows, false);
      Unfilled[1][rows] = RowsAboveFill(rows, true);
    }
  }
};

const TStepTables Tables;

const TStepTables& StepTables() { return Tables; }

int UnfilledRows(int rows, bool descending) {
  return rows <= TabledPixels ? StepTables().Unfilled[descending][rows] : RowsAboveFill(rows, descending);
}

// StepQuotient(x, y) for 26.6 lengths, y > 0.
inline int Quotient(int x, int y) {
  if ((x & 63) == 0 && (y & 63) == 0) {
    const int n = std::abs(x) >> 6, d = y >> 6;
    if (n <= TabledPixels && d <= TabledPixels) return x < 0 ? -StepTables().Quotient[n][d] : StepTables().Quotient[n][d];
  }
  return StepQuotient(x, y);
}

}  // namespace

bool TSurfaceTrace::Draw(QImage& buffer, QPoint origin, const QRect& clip, const QPoint* points, int count,
                         QRgb fill, QRgb edge) {
  if (count < 2 || buffer.isNull() || points[0] != points[count - 1]) return false;
  const QRect reach = buffer.rect().adjusted(-1, -1, 2, 2);
  if (count >= 4 && reach.contains(points[0] + origin) && reach.contains(points[count - 2] + origin) &&
      FillColumns(buffer, origin, clip, points, count, fill)) {
    Stroke(buffer, clip.translated(origin), edge, points, count, origin);
    return true;
  }
  Device.resize(static_cast<size_t>(count));
  for (int i = 0; i < count; ++i) {
    Device[i] = points[i] + origin;
    if (Device[i].x() < reach.left() || Device[i].x() > reach.right() || Device[i].y() < reach.top() ||
        Device[i].y() > reach.bottom())
      return false;
  }
  const QRect deviceClip = clip.translated(origin) & buffer.rect();
  if (deviceClip.isEmpty()) return true;
  Fill(buffer, deviceClip, fill);
  Stroke(buffer, deviceClip, edge, Device.data(), count, QPoint(0, 0));
  return true;
}

// ---- Fill of the view's usual outline, column by column ----

bool TSurfaceTrace::FillColumns(QImage& buffer, QPoint origin, const QRect& clip, const QPoint* points, int count,
                                QRgb fill) {
  // The outline the view draws at one point per column: both corners below
  // the clip at its left and right edges, and between them a point in every
  // column of the clip, inside it. A scanline then crosses the left side and,
  // in each column, at most the one edge leaving that column's point, so a
  // pixel is filled exactly when its column's edge has crossed to the right
  // of its centre or lies above it: every column is filled from one row down.
  const int columns = count - 3;
  const QPoint corner = points[0];
  if (columns <= 0 || columns != clip.width() || !buffer.rect().contains(clip.translated(origin)) ||
      corner.x() != clip.left() || corner.y() <= clip.bottom() ||
      points[count - 2] != QPoint(clip.right() + 1, corner.y()))
    return false;
  const QPoint* column = points + 1;
  for (int k = 0; k < columns; ++k)
    if (column[k].x() != clip.left() + k || column[k].y() < clip.top() || column[k].y() > clip.bottom()) return false;
  const long long stride = buffer.bytesPerLine() / 4;
  QRgb* const left = reinterpret_cast<QRgb*>(buffer.bits()) + static_cast<long long>(origin.y()) * stride + origin.x() + clip.left();
  const int bottom = clip.bottom();
  for (int k = 0; k < columns; ++k) {
    const int y = column[k].y();
    const int next = k + 1 < columns ? column[k + 1].y() : corner.y();
    const int first = std::min(y, next) + UnfilledRows(std::abs(next - y), next > y);
    QRgb* pixel = left + first * stride + k;
    for (int row = first; row <= bottom; ++row, pixel += stride) *pixel = fill;
  }
  return true;
}

// ---- Fill: the scan converter's edges, sampled at pixel centres ----

bool TSurfaceTrace::ClipEdge(long long& x, int& top, int& bottom, long long step, long long side, int winding) {
  const bool right = side == RightFP;
  if (x == side) {
    if ((step > 0) ^ right) return false;
    Runs.push_back({side, 0, top, bottom, winding});
    return true;
  }
  const long long last = x + step * (bottom - top);
  if (last == side) {
    if ((step < 0) ^ right) return false;
    Runs.push_back({side, 0, top, bottom, winding});
    return true;
  }
  if ((last < side) ^ (x < side)) {
    const long long rows = static_cast<long long>((side - x) / (static_cast<double>(step) * (1.0 / 65536.0)));
    if ((x < side) ^ right) {
      // The upper part lies outside: it runs along the side.
      const int height = static_cast<int>((rows + 1) >> 16);
      const int middle = top + height;
      Runs.push_back({side, 0, top, middle, winding});
      if (middle == bottom) return true;
      x += step * (height + 1);
      top = middle + 1;
    } else {
      const int height = static_cast<int>(rows >> 16);
      const int middle = top + height;
      if (middle != bottom) {
        Runs.push_back({side, 0, middle + 1, bottom, winding});
        bottom = middle;
      }
    }
    return false;
  }
  if ((x < side) ^ right) {
    Runs.push_back({side, 0, top, bottom, winding});
    return true;
  }
  return false;
}

void TSurfaceTrace::AddEdge(long long ax, long long ay, long long bx, long long by) {
  int winding = 1;
  if (ay > by) {
    std::swap(ax, bx);
    std::swap(ay, by);
    winding = -1;
  }
  int top = std::max(ScanTop, static_cast<int>((ay + 32) >> 6));
  int bottom = std::min(ScanBottom, static_cast<int>((by - 32) >> 6));
  if (top > bottom) return;
  const long long start = Half + (ax << 10);
  if (bx == ax) {
    Runs.push_back({std::clamp(start, LeftFP, RightFP), 0, top, bottom, winding});
    return;
  }
  long long step = 0;
  const long long n = bx - ax, d = by - ay;
  if ((n & 63) == 0 && (d & 63) == 0 && std::abs(n) <= 64 * TabledPixels && d <= 64 * TabledPixels) {
    // The slope of -n / d is the negated slope of n / d: the product truncates toward zero.
    const long long slope = StepTables().Slope[std::abs(n) >> 6][d >> 6];
    step = n < 0 ? -slope : slope;
  } else {
    const double slope = static_cast<double>(n) / static_cast<double>(d);
    step = static_cast<long long>(slope * 65536.0);
  }
  long long x = start + ((step * ((static_cast<long long>(top) << 16) + Half - (ay << 10))) >> 16);
  if (ClipEdge(x, top, bottom, step, LeftFP, winding)) return;
  if (ClipEdge(x, top, bottom, step, RightFP, winding)) return;
  Runs.push_back({x, step, top, bottom, winding});
}

void TSurfaceTrace::Fill(QImage& buffer, const QRect& deviceClip, QRgb fill) {
  int minY = INT_MAX, maxY = INT_MIN;
  for (const QPoint& p : Device) {
    minY = std::min(minY, p.y());
    maxY = std::max(maxY, p.y());
  }
  ScanTop = std::max(deviceClip.top(), minY);
  ScanBottom = std::min(deviceClip.bottom(), maxY - 1);
  if (ScanTop > ScanBottom) return;
  LeftFP = static_cast<long long>(deviceClip.left()) << 16;
  RightFP = static_cast<long long>(deviceClip.right() + 1) << 16;
  Runs.clear();
  // A level edge crosses no scanline's centre: most of a flat trace adds nothing.
  for (size_t i = 0; i + 1 < Device.size(); ++i)
    if (Device[i].y() != Device[i + 1].y())
      AddEdge(Device[i].x() * 64ll, Device[i].y() * 64ll, Device[i + 1].x() * 64ll, Device[i + 1].y() * 64ll);
  if (Device.front() != Device.back())
    AddEdge(Device.back().x() * 64ll, Device.back().y() * 64ll, Device.front().x() * 64ll, Device.front().y() * 64ll);

  const int rows = ScanBottom - ScanTop + 1;
  if (static_cast<int>(Rows.size()) < rows) Rows.resize(static_cast<size_t>(rows));
  for (int r = 0; r < rows; ++r) Rows[r].clear();
  for (const TEdgeRun& run : Runs) {
    // Rows outside the scanned band would fall outside the clip anyway.
    const int first = std::max(run.Top, ScanTop), last = std::min(run.Bottom, ScanBottom);
    long long x = run.X + run.Step * (first - run.Top);
    for (int y = first; y <= last; ++y, x += run.Step) Rows[y - ScanTop].push_back({static_cast<int>(x >> 16), run.Winding});
  }
  const int left = deviceClip.left(), right = deviceClip.right() + 1;
  for (int r = 0; r < rows; ++r) {
    std::vector<TCrossing>& row = Rows[r];
    // Nearly in order already: the edges run left to right.
    for (size_t i = 1; i < row.size(); ++i) {
      const TCrossing c = row[i];
      size_t j = i;
      for (; j > 0 && row[j - 1].X > c.X; --j) row[j] = row[j - 1];
      row[j] = c;
    }
    QRgb* line = reinterpret_cast<QRgb*>(buffer.scanLine(ScanTop + r));
    int x = 0, winding = 0;
    for (const TCrossing& c : row) {
      if (winding != 0) {
        const int from = std::max(x, left), to = std::min(c.X, right);
        if (to > from) std::fill(line + from, line + to, fill);
      }
      x = c.X;
      winding += c.Winding;
    }
  }
}

// ---- Edge: one-pixel line stepping ----

bool TSurfaceTrace::StrokeSegment(int px1, int py1, int px2, int py2) {
  // Draw took only points within a pixel of the buffer, where the painter
  // cuts no segment short.
  int x1 = px1 * 64, y1 = py1 * 64, x2 = px2 * 64, y2 = py2 * 64;  // 26.6
  const int dx = std::abs(x2 - x1), dy = std::abs(y2 - y1);
  int caps = NoCap;
  int endX = LastX, endY = LastY;
  if (dx < dy) {
    int direction = Down;
    bool swapped = false;
    if (y1 > y2) {
      swapped = true;
      std::swap(y1, y2);
      std::swap(x1, x2);
      caps = SwapCaps(caps);
      direction = Up;
    }
    const int xinc = Quotient(x2 - x1, y2 - y1);
    int x = x1 * 1024;
    if ((LastDirection ^ VerticalPair) == direction) caps |= swapped ? CapAtEnd : CapAtStart;
    if (caps & CapAtStart) {
      y1 -= 32;
      x -= xinc >> 1;
    }
    if (caps & CapAtEnd) y2 += 32;
    int y = (y1 + 32) >> 6;
    int ys = (y2 + 32) >> 6;
    const int round = xinc > 0 ? 32 : 0;
    if (y != ys) {
      x += (((y * 64) + round - y1) * xinc) >> 6;
      int firstX = x >> 16, firstY = y;
      endX = (x + (ys - y - 1) * xinc) >> 16;
      endY = ys - 1;
      if (swapped) std::swap(firstX, endX), std::swap(firstY, endY);
      const bool axisAligned = std::abs(xinc) < (1 << 14);
      if (LastX >= 0) {
        if (firstX == LastX && firstY == LastY) {
          if (swapped) --ys;
          else ++y, x += xinc;
        } else if (LastDirection != direction &&
                   (((axisAligned && LastAxisAligned) && LastX != firstX && LastY != firstY) ||
                    std::abs(LastX - firstX) > 1 || std::abs(LastY - firstY) > 1)) {
          if (swapped) ++ys;
          else --y, x -= xinc;
        }
      }
      LastDirection = direction;
      LastAxisAligned = axisAligned;
      // The pixels stay within a pixel of the segment's ends: inside the clip
      // by that margin, none needs its own test.
      if (std::min(px1, px2) > PenClip.left() && std::max(px1, px2) < PenClip.right() &&
          std::min(py1, py2) > PenClip.top() && std::max(py1, py2) < PenClip.bottom()) {
        QRgb* line = Pixels + static_cast<long long>(y) * PixelsPerLine;
        do {
          line[x >> 16] = PenColour;
          x += xinc;
          line += PixelsPerLine;
        } while (++y < ys);
      } else {
        do {
          Put(x >> 16, y);
          x += xinc;
        } while (++y < ys);
      }
    }
  } else {
    if (dx == 0) return true;
    int direction = Rightward;
    bool swapped = false;
    if (x1 > x2) {
      swapped = true;
      std::swap(x1, x2);
      std::swap(y1, y2);
      caps = SwapCaps(caps);
      direction = Leftward;
    }
    const int yinc = Quotient(y2 - y1, x2 - x1);
    int y = y1 * 1024;
    if ((LastDirection ^ HorizontalPair) == direction) caps |= swapped ? CapAtEnd : CapAtStart;
    if (caps & CapAtStart) {
      x1 -= 32;
      y -= yinc >> 1;
    }
    if (caps & CapAtEnd) x2 += 32;
    int x = (x1 + 32) >> 6;
    int xs = (x2 + 32) >> 6;
    const int round = yinc > 0 ? 32 : 0;
    if (x != xs) {
      y += (((x * 64) + round - x1) * yinc) >> 6;
      int firstX = x, firstY = y >> 16;
      endX = xs - 1;
      endY = (y + (xs - x - 1) * yinc) >> 16;
      if (swapped) std::swap(firstX, endX), std::swap(firstY, endY);
      const bool axisAligned = std::abs(yinc) < (1 << 14);
      if (LastX >= 0) {
        if (firstX == LastX && firstY == LastY) {
          if (swapped) --xs;
          else ++x, y += yinc;
        } else if (LastDirection != direction &&
                   (((axisAligned && LastAxisAligned) && LastX != firstX && LastY != firstY) ||
                    std::abs(LastX - firstX) > 1 || std::abs(LastY - firstY) > 1)) {
          if (swapped) ++xs;
          else --x, y -= yinc;
        }
      }
      LastDirection = direction;
      LastAxisAligned = axisAligned;
      // The outline's bottom runs a row below the clip: nothing of it is drawn.
      const bool belowOrAbove = (std::min(py1, py2) - 1 > PenClip.bottom()) || (std::max(py1, py2) + 1 < PenClip.top());
      if (!belowOrAbove) do {
          Put(x, y >> 16);
          y += yinc;
        } while (++x < xs);
    }
  }
  LastX = endX;
  LastY = endY;
  return true;
}

void TSurfaceTrace::Stroke(QImage& buffer, const QRect& deviceClip, QRgb edge, const QPoint* points, int count,
                           QPoint origin) {
  PenClip = deviceClip;
  Pixels = reinterpret_cast<QRgb*>(buffer.bits());
  PixelsPerLine = buffer.bytesPerLine() / 4;
  PenColour = edge;
  LastDirection = Rightward;
  LastAxisAligned = false;
  // A closed outline starts with the pixel its closing segment would end on;
  // this outline closes on itself, which leaves none.
  LastX = -1;
  LastY = -1;
  for (int i = 0; i + 1 < count; ++i) {
    const int x1 = points[i].x() + origin.x(), y1 = points[i].y() + origin.y();
    const int x2 = points[i + 1].x() + origin.x(), y2 = points[i + 1].y() + origin.y();
    if (!StepRight(x1, y1, x2, y2)) StrokeSegment(x1, y1, x2, y2);
  }
}
