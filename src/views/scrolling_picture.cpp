// SPDX-License-Identifier: GPL-3.0-or-later
#include "views/scrolling_picture.h"

#include <algorithm>
#include <cstring>

bool TScrollingPicture::Create(int width, int height, int dx, int dy, int reserve) {
  W = width;
  H = height;
  Dx = dx;
  Dy = dy;
  Reserve = reserve;
  Buffer = QImage(width + dx * reserve, height + dy * reserve, QImage::Format_RGB32);
  if (Buffer.isNull()) return false;
  Buffer.fill(Qt::black);
  OriginX = dx * reserve;
  OriginY = 0;
  return true;
}

void TScrollingPicture::Compact() {
  // Rows move up (or stay) and right (or stay): walking down the rows never
  // overwrites a source row before it is read.
  const int homeX = Dx * Reserve;
  for (int y = 0; y < H; ++y) {
    uchar* to = Buffer.scanLine(y) + homeX * 4;
    const uchar* from = Buffer.scanLine(OriginY + y) + OriginX * 4;
    std::memmove(to, from, static_cast<size_t>(W) * 4);
  }
  OriginX = homeX;
  OriginY = 0;
  // The window slides left into these columns: black them once here rather
  // than a column at each shift (a write to every row).
  if (homeX > 0)
    for (int y = 0; y < Buffer.height(); ++y) {
      QRgb* row = reinterpret_cast<QRgb*>(Buffer.scanLine(y));
      std::fill(row, row + homeX, qRgb(0, 0, 0));
    }
}

void TScrollingPicture::Shift() {
  if (Buffer.isNull()) return;
  if (OriginX - Dx < 0 || OriginY + Dy + H > Buffer.height()) Compact();
  OriginX -= Dx;
  OriginY += Dy;
}
