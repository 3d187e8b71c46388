#pragma once
// The Options menu commands: stop a run, note what the apply step compares,
// run the command's dialog modally, and after OK recompute what the dialog's
// new values change (toolbar, derived values, views, device probe).

#include "resources/ids.h"

class QWidget;
class TAnalyzer;

// Runs one Options command; `parent` owns the dialog.
// Any other command number does nothing.
void RunOptionsCommand(int command, TAnalyzer& analyzer, QWidget* parent);
