// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// What every plot view gets from the frame that owns it.

#include <functional>
#include <utility>

class TAnalyzerCommands;
class TReadModel;
struct TDisplayOptions;
struct TDrawingObjects;

struct TViewContext {
  TViewContext(const TReadModel& model, TAnalyzerCommands& commands, const TDrawingObjects& drawing,
               std::function<void(int viewKind)> sendViewCommand = {})
      : Model(model), Commands(commands), Drawing(drawing), SendViewCommand(std::move(sendViewCommand)) {}

  // What the view shows, and the few things it asks of the engine.
  const TReadModel& Model;
  TAnalyzerCommands& Commands;
  const TDrawingObjects& Drawing;
  // Sent when a view is closed through its own window controls: the frame runs
  // the View command of that kind (so closing and unchecking are one thing).
  std::function<void(int viewKind)> SendViewCommand;
  // The frequency views' drawing options, shared by all views of one frame;
  // null draws every view in its standard layout.
  TDisplayOptions* Display = nullptr;
  // Sent with the options a view asks for (a band dragged out): the frame
  // hands them to the analyzer, and every frequency view is laid out again.
  // Without it the view takes them into Display and refreshes itself alone.
  std::function<void(const TDisplayOptions&)> DisplayChanged;
  // Where the view's scroll bar starts (the frame keeps it from the view's last opening).
  int ScrollPos = 0;
};
