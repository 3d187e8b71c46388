// SPDX-License-Identifier: GPL-3.0-or-later
#include "views/plot_readout.h"

#include <algorithm>
#include <cstdlib>

namespace {

// Turns mouse presses, moves and releases into plans of drawing steps and draws nothing itself.
// Press starts one of three gestures, Move carries it on and Release ends it. LastPoint and
// BandLastX record what the plans so far have put on the screen, so that the next plan can remove
// it by repeating inverted lines and erasing boxes at those places. Each plan therefore has to be
// carried out whole and in order.
bool Contains(const TPlotRect& r, QPoint p) { return p.x() >= r.L && p.x() < r.R && p.y() >= r.T && p.y() < r.B; }

TReadoutStep Mark(TReadoutMark mark, QPoint at, float value = 0.0f) { return {mark, at, QPoint(), value}; }

TReadoutStep Line(QPoint from, QPoint to) { return {TReadoutMark::EdgeLine, from, to, 0.0f}; }

TReadoutStep BandEdges(int x0, int x1) { return {TReadoutMark::BandEdges, QPoint(x0, 0), QPoint(x1, 0), 0.0f}; }

}  // namespace

TReadoutPlan TPlotReadout::Press(TReadoutButton button, const TReadoutInput& in) {
  // One gesture at a time: a second button while one is held starts nothing.
  if (!in.CanDraw || !Contains(in.Plot, in.Point) || !Idle()) return {};
  const QPoint p = in.Point;
  TReadoutPlan plan;
  plan.Show = true;
  switch (button) {
    case TReadoutButton::Band:
      BandActive = true;
      // Both edges start in one column, so a single line is drawn; BandMove relies on the anchor's
      // line staying on screen.
      BandAnchorX = BandLastX = p.x();
      plan.Steps = {BandEdges(BandAnchorX, BandLastX)};
      return plan;
    case TReadoutButton::Left:
      TrackActive = true;
      plan.Steps = {Mark(TReadoutMark::Crosshair, p), Mark(TReadoutMark::XBox, p, in.X), Mark(TReadoutMark::YBox, p, in.Y)};
      break;
    case TReadoutButton::Right:
      // Differences start at zero from the press point.
      DeltaActive = true;
      AnchorPoint = p;
      AnchorX = in.X;
      AnchorY = in.Y;
      plan.Steps = {Mark(TReadoutMark::Crosshair, p), Mark(TReadoutMark::XBox, p, 0.0f), Mark(TReadoutMark::YBox, p, 0.0f)};
      break;
  }
  LastPoint = p;
  plan.Cursor = TReadoutCursor::Blank;
  return plan;
}

TReadoutPlan TPlotReadout::Release(TReadoutButton button) {
  TReadoutPlan plan;
  // Band counts as left here, since the same button's release ends either gesture.
  const bool left = button != TReadoutButton::Right;
  if (left && BandActive) {
    BandActive = false;
    // Repeats the edges as they now stand, which inverts them away.
    plan.Steps = {BandEdges(BandAnchorX, BandLastX)};
    plan.Show = true;
    // A click without a drag zooms nothing.
    if (std::abs(BandLastX - BandAnchorX) >= 2) plan.Zoom = TColumnSpan{BandAnchorX, BandLastX};
    return plan;
  }
  if (left ? !TrackActive : !DeltaActive) return plan;
  plan.Steps = {Mark(TReadoutMark::Crosshair, LastPoint), Mark(TReadoutMark::EraseXBox, LastPoint),
                Mark(TReadoutMark::EraseYBox, LastPoint)};
  // Only the right button's gesture has a line to its anchor to take away.
  if (!left) plan.Steps.push_back(Line(AnchorPoint, LastPoint));
  (left ? TrackActive : DeltaActive) = false;
  plan.Cursor = TReadoutCursor::Plot;
  plan.Show = true;
  return plan;
}

TReadoutPlan TPlotReadout::Move(const TReadoutInput& in) {
  // Comes before the test for the plot, because a dragged band follows the pointer outside it too.
  if (BandActive) return BandMove(in);
  TReadoutPlan plan;
  const QPoint p = in.Point;
  // Outside the plot a running readout stays where it was.
  if (!Contains(in.Plot, p)) {
    // LastPoint stays unchanged, so a later plan still finds the crosshair and boxes where they
    // were drawn.
    plan.Cursor = TReadoutCursor::Arrow;
    return plan;
  }
  if (!TrackActive && !DeltaActive) {
    plan.Cursor = TReadoutCursor::Plot;
    return plan;
  }
  if (!in.CanDraw) return plan;
  plan.Cursor = TReadoutCursor::Blank;
  // The first crosshair removes the old one, the second draws the new one; the anchor lines below
  // work the same way.
  plan.Steps = {Mark(TReadoutMark::Crosshair, LastPoint), Mark(TReadoutMark::Crosshair, p)};
  if (DeltaActive) {
    plan.Steps.push_back(Line(AnchorPoint, LastPoint));
    plan.Steps.push_back(Line(AnchorPoint, p));
  }
  // With the anchor at 2.5, a value of 4.0 shows as 1.5 while the right button is held, and as 4.0
  // otherwise.
  const float vx = in.X - (DeltaActive ? AnchorX : 0.0f);
  const float vy = in.Y - (DeltaActive ? AnchorY : 0.0f);
  // Both old boxes go before a new one is drawn; pixels put back later could cover a new box that
  // overlaps them.
  plan.Steps.insert(plan.Steps.end(), {Mark(TReadoutMark::EraseXBox, LastPoint), Mark(TReadoutMark::EraseYBox, LastPoint),
                                       Mark(TReadoutMark::XBox, p, vx), Mark(TReadoutMark::YBox, p, vy)});
  LastPoint = p;
  plan.Show = true;
  return plan;
}

TReadoutPlan TPlotReadout::BandMove(const TReadoutInput& in) {
  // The band's moving edge stays on the plot's columns.
  const int x = std::clamp(in.Point.x(), in.Plot.L, std::max(in.Plot.L, in.Plot.R - 1));
  TReadoutPlan plan;
  if (!in.CanDraw || x == BandLastX) return plan;
  // The anchor's line is never toggled here. With the anchor at 100, going from 120 to 130 inverts
  // 120 and 130, while going from 120 back to 100 inverts only 120.
  if (BandLastX != BandAnchorX) plan.Steps.push_back(BandEdges(BandLastX, BandLastX));
  if (x != BandAnchorX) plan.Steps.push_back(BandEdges(x, x));
  BandLastX = x;
  plan.Show = true;
  return plan;
}
