#pragma once
// The Options menu commands: stop a run, note what the apply step compares,
// run the command's dialog modally, and after OK recompute what the dialog's
// new values change (toolbar, derived values, views, device probe).

#include <functional>

#include "resources/ids.h"

class QWidget;
class TAnalyzer;

// Told when a dialog changed values that the toolbar shows.
using TControlsChanged = std::function<void()>;

// Runs one Options command; `parent` owns the dialog, `controlsChanged` may be empty.
// Any other command number does nothing.
void RunOptionsCommand(int command, TAnalyzer& analyzer, QWidget* parent, const TControlsChanged& controlsChanged);
