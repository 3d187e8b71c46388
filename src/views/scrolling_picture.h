// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// An off-screen picture whose contents move by a fixed step on every Shift
// (dx columns right, dy rows up) without copying: the picture is a window into
// a larger buffer and the window slides the other way. Only when it reaches
// the buffer's edge is the window copied back, once every Reserve shifts.

#include <QImage>
#include <QPoint>
#include <QRect>

class TScrollingPicture {
 public:
  // Makes a black picture; false (and a null picture) when memory ran out.
  bool Create(int width, int height, int dx, int dy, int reserve);
  void Reset() { Buffer = QImage(); }
  bool IsNull() const { return Buffer.isNull(); }
  int Width() const { return W; }
  int Height() const { return H; }

  // Moves the contents; the column that comes in at the left is black, the
  // rows that come in at the bottom are left as they were in the buffer,
  // for the caller to paint.
  void Shift();

  // The buffer and where picture point (0, 0) lies in it, for painting and copying.
  QImage& Pixels() { return Buffer; }
  const QImage& Pixels() const { return Buffer; }
  QPoint Origin() const { return QPoint(OriginX, OriginY); }
  // Row y of the picture (0 = top) as a pointer to its first pixel.
  QRgb* Row(int y) { return reinterpret_cast<QRgb*>(Buffer.scanLine(OriginY + y)) + OriginX; }

 private:
  void Compact();

  QImage Buffer;
  int W = 0, H = 0, Dx = 0, Dy = 0, Reserve = 0;
  int OriginX = 0, OriginY = 0;
};
