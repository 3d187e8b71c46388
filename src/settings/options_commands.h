#pragma once
// The Options menu commands: stop a run, note what the apply step compares,
// run the command's dialog modally, and after OK recompute what the dialog's
// new values change (toolbar, derived values, views, device probe).

#include <functional>

class QWidget;
class TAnalyzer;

// Told when a dialog changed values that the toolbar shows.
using TControlsChanged = std::function<void()>;

// Command numbers of the Options menu.
enum : int {
  CMSettings = 119,
  CMScaling = 117,
  CMMarkers = 160,
  CMOverlap = 175,
  CMTrigger = 129,
  CMDevice = 172,
};

// Runs one Options command; `parent` owns the dialog, `controlsChanged` may be empty.
// Any other command number does nothing.
void RunOptionsCommand(int command, TAnalyzer& analyzer, QWidget* parent, const TControlsChanged& controlsChanged);
