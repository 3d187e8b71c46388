// SPDX-License-Identifier: GPL-3.0-or-later
// The sliding picture shows what a picture moved by copying shows: after
// every shift, across several copies back into place, for the steps the
// spectrogram and the surface take and for a reserve of one shift.

#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>

#include <random>

#include "views/scrolling_picture.h"

namespace {

// The picture moved the plain way: a copy dx right and dy up, black coming in at the left.
void ShiftByCopy(QImage& picture, int dx, int dy) {
  QImage moved(picture.size(), picture.format());
  moved.fill(qRgb(0, 0, 0));
  QPainter painter(&moved);
  painter.drawImage(QPoint(dx, -dy), picture);
  painter.end();
  picture = moved;
}

QImage Shown(const TScrollingPicture& picture) {
  return picture.Pixels().copy(QRect(picture.Origin(), QSize(picture.Width(), picture.Height())));
}

}  // namespace

TEST(ScrollingPictureTest, ShowsWhatCopyingTheMovedPictureShows) {
  struct TCase {
    int Width, Height, Dx, Dy, Reserve;
  };
  const TCase cases[] = {{37, 23, 0, 1, 5}, {37, 23, 1, 3, 5}, {16, 40, 1, 3, 1}, {20, 9, 1, 3, 7}, {12, 30, 2, 1, 4}};
  std::mt19937 random(3);
  for (const TCase& c : cases) {
    SCOPED_TRACE(testing::Message() << c.Width << " x " << c.Height << ", step " << c.Dx << "," << c.Dy << ", reserve "
                                    << c.Reserve);
    TScrollingPicture picture;
    ASSERT_TRUE(picture.Create(c.Width, c.Height, c.Dx, c.Dy, c.Reserve));
    QImage expected(c.Width, c.Height, QImage::Format_RGB32);
    expected.fill(qRgb(0, 0, 0));
    ASSERT_EQ(Shown(picture), expected);
    for (int shift = 0; shift < 4 * c.Reserve + 3; ++shift) {
      picture.Shift();
      ShiftByCopy(expected, c.Dx, c.Dy);
      // The caller paints the rows that came in at the bottom, and here and
      // there anywhere else, the left column most.
      for (int y = c.Height - c.Dy; y < c.Height; ++y)
        for (int x = 0; x < c.Width; ++x) {
          const QRgb colour = qRgb(static_cast<int>(random() % 256), shift % 256, x % 256);
          picture.Row(y)[x] = colour;
          expected.setPixel(x, y, colour);
        }
      for (int dot = 0; dot < 40; ++dot) {
        const int x = dot % 4 == 0 ? 0 : static_cast<int>(random() % c.Width);
        const int y = static_cast<int>(random() % c.Height);
        picture.Row(y)[x] = qRgb(1, 2, dot);
        expected.setPixel(x, y, qRgb(1, 2, dot));
      }
      ASSERT_EQ(Shown(picture), expected) << "after shift " << shift + 1;
    }
  }
}
