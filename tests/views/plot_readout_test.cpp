// SPDX-License-Identifier: GPL-3.0-or-later
// The mouse readout as a value: gestures in, drawing plans out, no widget.
#include <gtest/gtest.h>

#include <map>
#include <optional>
#include <tuple>
#include <vector>

#include "views/plot_readout.h"

namespace {

using M = TReadoutMark;
using B = TReadoutButton;

// R and B are one past the plot, so its last column is 239 and its last row 219.
const TPlotRect Plot{40, 20, 240, 220};

enum class E { Press, Release, Move };

struct TEvent {
  E Kind;
  B Button = B::Left;
  QPoint At;
  float X = 0.0f, Y = 0.0f;
  // False stands for a press that comes before there is a screen to draw on; the readout must then
  // not start.
  bool CanDraw = true;
};

TEvent Press(B button, QPoint at, float x = 0.0f, float y = 0.0f) { return {E::Press, button, at, x, y, true}; }
TEvent Release(B button) { return {E::Release, button, QPoint(), 0.0f, 0.0f, true}; }
TEvent Move(QPoint at, float x = 0.0f, float y = 0.0f) { return {E::Move, B::Left, at, x, y, true}; }

// Turns an event into the matching call on the readout. A release passes only its button, so what
// it takes away has to come from the state the readout kept from earlier events.
TReadoutPlan Send(TPlotReadout& readout, const TEvent& e) {
  const TReadoutInput input{e.At, Plot, e.CanDraw, e.X, e.Y};
  switch (e.Kind) {
    case E::Press: return readout.Press(e.Button, input);
    case E::Release: return readout.Release(e.Button);
    case E::Move: return readout.Move(input);
  }
  // Not reached for the three kinds of event; it gives the function a result on every path.
  return {};
}

// The second point stays at (0, 0) for marks that need only one, and it takes part when steps are
// compared.
TReadoutStep Step(M mark, QPoint at, float value = 0.0f) { return {mark, at, QPoint(), value}; }
TReadoutStep Line(QPoint from, QPoint to) { return {M::EdgeLine, from, to, 0.0f}; }
// Only the columns matter for band edges, so both rows are 0. Equal columns stand for a single
// edge.
TReadoutStep Band(int x0, int x1) { return {M::BandEdges, QPoint(x0, 0), QPoint(x1, 0), 0.0f}; }

// What the screen image holds after the plans so far: inverted marks drawn
// an odd number of times and the boxes standing. A box drawn over a box, or
// one erased where none stands, would save or restore the wrong pixels.
struct TScreen {
  // Counts how often each mark was drawn, keyed by its kind and coordinates. Inverting twice
  // restores the pixels, so an even count means the mark is gone. Press at p, move to q, release:
  // the crosshair at p is drawn on the press and the move, the one at q on the move and the
  // release, and both counts end at 2.
  std::map<std::tuple<int, int, int, int, int>, int> Inverted;
  std::optional<QPoint> XBox, YBox;
  std::vector<std::string> Faults;

  void Apply(const TReadoutPlan& plan) {
    for (const TReadoutStep& s : plan.Steps) {
      switch (s.Mark) {
        case M::EdgeLine:
          // The first move with the right button plans a line from p to p as the old rubber band.
          // Counted, it would stay at 1 and look like a mark left behind.
          if (s.At == s.To) break;  // a line of no length draws nothing
          [[fallthrough]];
        case M::Crosshair:
          ++Inverted[{static_cast<int>(s.Mark), s.At.x(), s.At.y(), s.To.x(), s.To.y()}];
          break;
        case M::BandEdges:
          ++Inverted[{static_cast<int>(s.Mark), s.At.x(), 0, 0, 0}];
          // A single edge is inverted once. Counting it for both ends would make 2 and hide an
          // edge that still stands.
          if (s.To.x() != s.At.x()) ++Inverted[{static_cast<int>(s.Mark), s.To.x(), 0, 0, 0}];
          break;
        case M::XBox: Show(XBox, s.At, "x"); break;
        case M::YBox: Show(YBox, s.At, "y"); break;
        case M::EraseXBox: Erase(XBox, s.At, "x"); break;
        case M::EraseYBox: Erase(YBox, s.At, "y"); break;
      }
    }
  }
  // A box saves the pixels beneath it, so it may be drawn only when none of its axis stands. The
  // new place is recorded even after a fault, so that later steps are still checked.
  void Show(std::optional<QPoint>& box, QPoint at, const char* name) {
    if (box) Faults.push_back(std::string(name) + " box drawn over a standing one");
    box = at;
  }
  // The erase must name the very point at which the box was drawn, as the pixels are put back
  // there.
  void Erase(std::optional<QPoint>& box, QPoint at, const char* name) {
    if (!box || *box != at) Faults.push_back(std::string(name) + " box erased where none stands");
    box.reset();
  }
  // True when every inverted mark has been drawn an even number of times and neither box stands.
  bool Clean() const {
    for (const auto& [mark, count] : Inverted)
      if (count % 2) return false;
    return !XBox && !YBox;
  }
};

struct TGestureCase {
  const char* Name;
  std::vector<TEvent> Events;
  // The plan of the last event.
  std::vector<TReadoutStep> Steps;
  // Empty when the plan leaves the cursor as it is, which differs from asking for the plot's own
  // cursor.
  std::optional<TReadoutCursor> Cursor;
  // Set only by the release that ends a band wide enough to zoom.
  std::optional<TColumnSpan> Zoom = std::nullopt;
};

}  // namespace

TEST(PlotReadout, GesturesPlanWhatToDraw) {
  const QPoint p(100, 100), q(130, 60), out(10, 10);
  // Differences are taken from the values at the press: 700 - 500 = 200 and -50 - -20 = -30. Old
  // marks go before the boxes are drawn again, and the order of steps counts in the comparison. A
  // band is ended by the left button's release. Its span keeps the order of the drag, here 130 to
  // 100, so whoever takes it must not expect the smaller column first. Edges one column apart do
  // not zoom.
  const TGestureCase cases[] = {
      {"a left press shows the crosshair and the values there",
       {Press(B::Left, p, 500, -20)},
       {Step(M::Crosshair, p), Step(M::XBox, p, 500), Step(M::YBox, p, -20)},
       TReadoutCursor::Blank},
      {"a press outside the plot starts nothing", {Press(B::Left, out), Move(p)}, {}, TReadoutCursor::Plot},
      {"a press on the plot's right edge column is outside", {Press(B::Right, QPoint(Plot.R, 100))}, {}, std::nullopt},
      {"no press before the screen exists", {{E::Press, B::Left, p, 0, 0, false}, Move(q)}, {}, TReadoutCursor::Plot},
      {"a release without a press does nothing", {Release(B::Left)}, {}, std::nullopt},
      {"a right release without a press does nothing", {Release(B::Right)}, {}, std::nullopt},
      {"moving takes the crosshair and boxes along",
       {Press(B::Left, p, 500, -20), Move(q, 700, -10)},
       {Step(M::Crosshair, p), Step(M::Crosshair, q), Step(M::EraseXBox, p), Step(M::EraseYBox, p), Step(M::XBox, q, 700),
        Step(M::YBox, q, -10)},
       TReadoutCursor::Blank},
      {"outside the plot the readout stays and the arrow shows",
       {Press(B::Left, p, 500, -20), Move(out)},
       {},
       TReadoutCursor::Arrow},
      {"after a move outside, the release takes away what stands",
       {Press(B::Left, p), Move(q), Move(out), Release(B::Left)},
       {Step(M::Crosshair, q), Step(M::EraseXBox, q), Step(M::EraseYBox, q)},
       TReadoutCursor::Plot},
      {"the right button starts at zero",
       {Press(B::Right, p, 500, -20)},
       {Step(M::Crosshair, p), Step(M::XBox, p, 0), Step(M::YBox, p, 0)},
       TReadoutCursor::Blank},
      {"the right button shows differences from the press point",
       {Press(B::Right, p, 500, -20), Move(q, 700, -50)},
       {Step(M::Crosshair, p), Step(M::Crosshair, q), Line(p, p), Line(p, q), Step(M::EraseXBox, p),
        Step(M::EraseYBox, p), Step(M::XBox, q, 200), Step(M::YBox, q, -30)},
       TReadoutCursor::Blank},
      {"right then left: the left press is refused",
       {Press(B::Right, p, 500, -20), Press(B::Left, q, 1, 1)},
       {},
       std::nullopt},
      {"right then left: the left release leaves the differences running",
       {Press(B::Right, p), Press(B::Left, q), Release(B::Left), Move(q, 0, 0)},
       {Step(M::Crosshair, p), Step(M::Crosshair, q), Line(p, p), Line(p, q), Step(M::EraseXBox, p),
        Step(M::EraseYBox, p), Step(M::XBox, q, 0), Step(M::YBox, q, 0)},
       TReadoutCursor::Blank},
      {"the right release takes the rubber band away",
       {Press(B::Right, p), Move(q), Release(B::Right)},
       {Step(M::Crosshair, q), Step(M::EraseXBox, q), Step(M::EraseYBox, q), Line(p, q)},
       TReadoutCursor::Plot},
      {"left then right: the right release ends nothing",
       {Press(B::Left, p), Press(B::Right, q), Release(B::Right)},
       {},
       std::nullopt},
      {"a band starts as one edge", {Press(B::Band, p)}, {Band(p.x(), p.x())}, std::nullopt},
      {"no band while the left readout runs", {Press(B::Left, p), Press(B::Band, q)}, {}, std::nullopt},
      {"the band's moving edge stops at the plot's last column",
       {Press(B::Band, p), Move(QPoint(Plot.R + 50, 100))},
       {Band(Plot.R - 1, Plot.R - 1)},
       std::nullopt},
      {"the moving edge moves: the old one goes",
       {Press(B::Band, p), Move(q), Move(q + QPoint(5, 0))},
       {Band(q.x(), q.x()), Band(q.x() + 5, q.x() + 5)},
       std::nullopt},
      {"a move within the same column draws nothing", {Press(B::Band, p), Move(q), Move(q + QPoint(0, 40))}, {}, std::nullopt},
      {"the release zooms into the band dragged",
       {Press(B::Band, q), Move(p), Release(B::Left)},
       {Band(q.x(), p.x())},
       std::nullopt,
       TColumnSpan{q.x(), p.x()}},
      {"a click without a drag zooms nothing",
       {Press(B::Band, p), Move(p + QPoint(1, 0)), Release(B::Left)},
       {Band(p.x(), p.x() + 1)},
       std::nullopt},
  };
  for (const TGestureCase& c : cases) {
    // A new readout for each case, so no button state carries over from the case before.
    TPlotReadout readout;
    TReadoutPlan plan;
    // Each plan replaces the one before, so only the last event's is compared. The earlier events
    // just bring the readout into the state the case needs.
    for (const TEvent& e : c.Events) plan = Send(readout, e);
    EXPECT_EQ(plan.Steps, c.Steps) << c.Name;
    EXPECT_EQ(plan.Cursor, c.Cursor) << c.Name;
    EXPECT_EQ(plan.Zoom, c.Zoom) << c.Name;
    EXPECT_EQ(plan.Show, !plan.Steps.empty()) << c.Name << ": shown when and only when drawn";
  }
}

// Whatever the order of presses, moves and releases, once the buttons are up
// the screen holds nothing of the readout.
TEST(PlotReadout, GesturesLeaveTheScreenAsItWas) {
  const QPoint p(100, 100), q(130, 60), r(200, 200), out(10, 300);
  // Each sequence ends with all its buttons released, also where a second button was pressed and
  // refused. One release comes without a press, and the band is dragged past the left edge to
  // column -50.
  const std::vector<std::vector<TEvent>> gestures = {
      {Press(B::Left, p), Move(q), Move(r), Release(B::Left)},
      {Press(B::Left, p), Move(out), Move(q), Move(out), Release(B::Left)},
      {Press(B::Right, p), Move(q), Move(r), Release(B::Right)},
      {Press(B::Right, p), Press(B::Left, q), Move(r), Release(B::Left), Move(q), Release(B::Right)},
      {Press(B::Left, p), Press(B::Right, q), Move(r), Release(B::Right), Release(B::Left)},
      {Press(B::Left, p), Press(B::Band, q), Move(r), Release(B::Left)},
      {Press(B::Band, p), Move(q), Move(r), Move(QPoint(-50, 0)), Release(B::Left)},
      {Press(B::Band, p), Press(B::Right, q), Move(r), Release(B::Right), Release(B::Left)},
      {Press(B::Band, p), Move(p), Release(B::Left)},
      {Press(B::Left, p), Release(B::Left), Release(B::Left), Press(B::Right, q), Move(r), Release(B::Right)},
  };
  for (size_t i = 0; i < gestures.size(); ++i) {
    TPlotReadout readout;
    TScreen screen;
    // Here every plan is applied, not only the last, since a mark drawn by one event is taken away
    // by a later one.
    for (const TEvent& e : gestures[i]) screen.Apply(Send(readout, e));
    EXPECT_TRUE(screen.Faults.empty()) << "gesture " << i << ": " << (screen.Faults.empty() ? "" : screen.Faults[0]);
    EXPECT_TRUE(screen.Clean()) << "gesture " << i;
    // A clean screen is not enough: a readout still active would draw again on the next move.
    EXPECT_FALSE(readout.TrackActive || readout.DeltaActive || readout.BandActive) << "gesture " << i;
  }
}
