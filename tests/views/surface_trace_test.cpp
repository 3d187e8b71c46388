// SPDX-License-Identifier: GPL-3.0-or-later
// The surface's trace drawn along spans gives the pixels QPainter gives the
// same outline (solid brush, one-pixel pen, rectangular clip, translated
// into a larger buffer), for every layout the view uses: one point per bin
// at 1 to 8 pixels per bin, one per column in the fitted layout, smooth,
// jagged and mostly flat spectra, and pictures anywhere in their buffer.

#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>

#include <algorithm>
#include <random>
#include <vector>

#include "views/surface_trace.h"

namespace {

constexpr QRgb Fill = qRgb(0, 0, 0);
constexpr QRgb Edge = qRgb(0, 255, 255);

void PaintReference(QImage& buffer, QPoint origin, const QRect& clip, const std::vector<QPoint>& points) {
  QPainter dc(&buffer);
  dc.translate(origin);
  dc.setClipRect(clip);
  dc.setBrush(QColor(Fill));
  dc.setPen(QPen(QColor(Edge), 0));
  dc.drawPolygon(points.data(), static_cast<int>(points.size()), Qt::WindingFill);
}

}  // namespace

TEST(SurfaceTraceTest, SpansGiveThePaintersPixels) {
  std::mt19937 random(11);
  TSurfaceTrace trace;
  int drawn = 0;
  for (int trial = 0; trial < 3000; ++trial) {
    const int pixelsPerBin = std::vector<int>{1, 1, 2, 4, 6, 8}[trial % 6];
    const bool fitted = trial % 5 == 0;
    const int bins = 5 + static_cast<int>(random() % 80);
    int w = fitted ? bins + static_cast<int>(random() % 3) : bins * pixelsPerBin;
    if (!fitted && trial % 7 == 0) w -= static_cast<int>(random() % 3);
    const int h = 62 + static_cast<int>(random() % 40);
    const int reserve = 6;
    QImage expected(w + reserve, h + 3 * reserve, QImage::Format_RGB32);
    expected.fill(qRgb(50, 50, 50));
    QImage actual = expected.copy();
    const QPoint origin(static_cast<int>(random() % (reserve + 1)), 3 * static_cast<int>(random() % (reserve + 1)));
    std::vector<QPoint> points{QPoint(0, h + 1)};
    int height = 30;
    for (int i = 0; i < bins; ++i) {
      switch (trial % 3) {
        case 0: height = 1 + static_cast<int>(random() % 60); break;               // noise
        case 1: height = std::clamp(height + static_cast<int>(random() % 9) - 4, 1, 60); break;  // smooth
        default: height = random() % 4 ? 1 : 1 + static_cast<int>(random() % 60);  // mostly floor
      }
      points.push_back(fitted ? QPoint(i, h - height) : QPoint(i * pixelsPerBin - pixelsPerBin / 2, h - height));
    }
    points.push_back(QPoint(w, h + 1));
    points.push_back(QPoint(0, h + 1));
    const QRect clip(0, 0, w, h);
    PaintReference(expected, origin, clip, points);
    if (trace.Draw(actual, origin, clip, points.data(), static_cast<int>(points.size()), Fill, Edge)) {
      ++drawn;
      ASSERT_EQ(actual, expected) << "trial " << trial << ": " << pixelsPerBin << " pixels per bin, fitted " << fitted
                                  << ", " << w << " x " << h << " at " << origin.x() << "," << origin.y();
    } else {
      // Only an outline the painter would cut at the buffer's edge is left to it.
      EXPECT_LT(origin.x() - pixelsPerBin / 2, -1) << "trial " << trial;
    }
  }
  EXPECT_GT(drawn, 2500);
}

TEST(SurfaceTraceTest, AnOutlineBeyondTheBufferOrNotClosedIsLeftAlone) {
  QImage buffer(40, 40, QImage::Format_RGB32);
  buffer.fill(qRgb(50, 50, 50));
  const QImage before = buffer.copy();
  TSurfaceTrace trace;
  const std::vector<QPoint> beyond{{0, 31}, {-4, 20}, {4, 10}, {40, 31}, {0, 31}};
  EXPECT_FALSE(trace.Draw(buffer, QPoint(0, 0), QRect(0, 0, 40, 30), beyond.data(), 5, Fill, Edge));
  const std::vector<QPoint> open{{0, 31}, {0, 20}, {4, 10}, {40, 31}};
  EXPECT_FALSE(trace.Draw(buffer, QPoint(0, 0), QRect(0, 0, 40, 30), open.data(), 4, Fill, Edge));
  EXPECT_EQ(buffer, before);
}

// The view's own outline at 2048 points and more: a point in every column of
// a picture 1024 wide, the corners a row below it. Every rise and fall from 0
// to 60 pixels between neighbours, at both ends too, for each kind of spectrum.
TEST(SurfaceTraceTest, OnePointPerColumnGivesThePaintersPixels) {
  struct TCase {
    const char* Name;
    int Width, Height;
    QPoint Origin;
  };
  const TCase cases[] = {
      {"the view's picture", 1024, 884, QPoint(128, 0)},
      {"shifted in its buffer", 1024, 200, QPoint(3, 57)},
      {"at the buffer's corner", 300, 61, QPoint(0, 0)},
      {"as tall as the trace", 64, 60, QPoint(1, 2)},
  };
  std::mt19937 random(5);
  TSurfaceTrace trace;
  for (const TCase& c : cases) {
    for (int kind = 0; kind < 4; ++kind) {
      QImage expected(c.Width + 130, c.Height + 64, QImage::Format_RGB32);
      expected.fill(qRgb(50, 50, 50));
      QImage actual = expected.copy();
      std::vector<QPoint> points{QPoint(0, c.Height + 1)};
      for (int x = 0; x < c.Width; ++x) {
        int height = 1;
        switch (kind) {
          case 0: height = 1 + static_cast<int>(random() % 60); break;  // noise
          case 1: height = x % 2 ? 60 : 1; break;                       // the steepest jumps
          case 2: height = 1 + (x * 7) % 60; break;                     // saw: every fall
          default: height = 1 + (x / 3) % 60; break;                    // slow rise, one fall
        }
        points.push_back(QPoint(x, c.Height - std::min(height, c.Height)));
      }
      points.push_back(QPoint(c.Width, c.Height + 1));
      points.push_back(QPoint(0, c.Height + 1));
      const QRect clip(0, 0, c.Width, c.Height);
      PaintReference(expected, c.Origin, clip, points);
      ASSERT_TRUE(trace.Draw(actual, c.Origin, clip, points.data(), static_cast<int>(points.size()), Fill, Edge)) << c.Name;
      ASSERT_EQ(actual, expected) << c.Name << ", spectrum kind " << kind;
    }
  }
}
