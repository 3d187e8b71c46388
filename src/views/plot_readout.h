// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The mouse readout of a plot: crosshair and value boxes while the left button
// is held, differences from the press point while the right button is held,
// and a band dragged out with Shift and the left button. It keeps where the
// gesture stands; each mouse event comes with what the view knows at the
// point, and the answer is a plan of what to draw or erase, which the view
// carries out on its screen image. Lines are inverted, so drawing one twice
// removes it; a box is erased by putting back the pixels saved under it.

#include <QPoint>

#include <optional>
#include <vector>

#include "views/plot_layout.h"

enum class TReadoutCursor { Arrow, Plot, Blank };

// Band: Shift and the left button on a view that zooms into bands.
enum class TReadoutButton { Left, Right, Band };

enum class TReadoutMark {
  Crosshair,  // at `At`
  EdgeLine,   // from `At` to `To`: the rubber band of the differences
  XBox,       // the x value box for the point `At`, showing `Value`
  YBox,       // the y value box for the point `At`, showing `Value`
  EraseXBox,  // the x box drawn for the point `At` goes
  EraseYBox,
  BandEdges,  // a band's edges at columns At.x() and To.x() (one line when equal)
};

struct TReadoutStep {
  TReadoutMark Mark = TReadoutMark::Crosshair;
  QPoint At;
  QPoint To;
  float Value = 0.0f;
  bool operator==(const TReadoutStep&) const = default;
};

// Client columns of a dragged band, in the order they were dragged.
struct TColumnSpan {
  int From = 0;
  int To = 0;
  bool operator==(const TColumnSpan&) const = default;
};

// What one mouse event asks of the view, to be done in this order.
struct TReadoutPlan {
  std::vector<TReadoutStep> Steps;
  std::optional<TReadoutCursor> Cursor;  // the pointer to show from now on
  bool Show = false;                     // the screen image changed between paints
  std::optional<TColumnSpan> Zoom;       // the band to zoom into, after the drawing
};

// What the view knows at the mouse's point.
struct TReadoutInput {
  QPoint Point;
  TPlotRect Plot;
  bool CanDraw = false;  // the view has a screen image (not before its first layout)
  // The values the view reads at Point; only looked at inside the plot
  // while a press starts or a readout runs.
  float X = 0.0f;
  float Y = 0.0f;
};

class TPlotReadout {
 public:
  TReadoutPlan Press(TReadoutButton button, const TReadoutInput& input);
  // The left button's release also ends a band.
  TReadoutPlan Release(TReadoutButton button);
  TReadoutPlan Move(const TReadoutInput& input);

  // A press or move here is to bring the values under the point.
  bool ShowsValues() const { return TrackActive || DeltaActive; }

  bool DeltaActive = false;
  bool TrackActive = false;
  QPoint LastPoint;
  QPoint AnchorPoint;
  float AnchorX = 0.0f;
  float AnchorY = 0.0f;

  // The band's two columns while it is dragged.
  bool BandActive = false;
  int BandAnchorX = 0;
  int BandLastX = 0;

 private:
  bool Idle() const { return !TrackActive && !DeltaActive && !BandActive; }
  TReadoutPlan BandMove(const TReadoutInput& input);
};
