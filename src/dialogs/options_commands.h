// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The Options menu commands (Display included): each runs its dialog modally
// inside the engine's EditOptions, which stops a run first and hands what the
// dialog edited to the one writer.

#include "resources/ids.h"

class QWidget;
class TAnalyzer;

// Runs one Options command; `parent` owns the dialog.
// Any other command number does nothing.
void RunOptionsCommand(int command, TAnalyzer& analyzer, QWidget* parent);
