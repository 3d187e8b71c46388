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
  // After j more shifts the picture's left Dx columns are buffer columns
  // homeX - j Dx on, rows j Dy to j Dy + H - 1: black that band once here
  // rather than a column at each shift (a write to every row).
  if (Dx > 0)
    for (int y = 0; y < Buffer.height(); ++y) {
      const int first = Dy > 0 ? std::max(1, y < H ? 1 : (y - H) / Dy + 1) : 1;
      const int last = Dy > 0 ? std::min(Reserve, y / Dy) : Reserve;
      if (first > last) continue;
      QRgb* row = reinterpret_cast<QRgb*>(Buffer.scanLine(y));
      std::fill(row + homeX - last * Dx, row + homeX - (first - 1) * Dx, qRgb(0, 0, 0));
    }
}

void TScrollingPicture::Shift() {
  if (Buffer.isNull()) return;
  if (OriginX - Dx < 0 || OriginY + Dy + H > Buffer.height()) Compact();
  OriginX -= Dx;
  OriginY += Dy;
}
