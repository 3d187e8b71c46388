#pragma once
// What every plot view gets from the frame that owns it.

#include <functional>

class TAnalyzer;
struct TDrawingObjects;

struct TViewContext {
  TAnalyzer& Analyzer;
  const TDrawingObjects& Drawing;
  // Sent when a view is closed through its own window controls: the frame runs
  // the View command of that kind (so closing and unchecking are one thing).
  std::function<void(int viewKind)> SendViewCommand;
};
