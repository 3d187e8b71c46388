#pragma once
// The Options menu commands: stop a run, note what the apply step compares,
// run the command's dialog modally, and after OK recompute what the dialog's
// new values change (toolbar, derived values, views, device probe).

class QWidget;
class TAnalyzer;
class TToolbar;

// Command numbers of the Options menu.
enum : int {
  CMSettings = 119,
  CMScaling = 117,
  CMMarkers = 160,
  CMOverlap = 175,
  CMTrigger = 129,
  CMDevice = 172,
};

// Runs one Options command; `parent` owns the dialog, `toolbar` may be null.
// Any other command number does nothing.
void RunOptionsCommand(int command, TAnalyzer& analyzer, QWidget* parent, TToolbar* toolbar);
