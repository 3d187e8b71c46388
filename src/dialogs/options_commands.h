// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The Options menu commands (Display included): each runs its dialog modally
// inside the engine's EditOptions, which stops a run first; the dialog is
// given a copy of the configuration and what else it shows, and hands what
// it edited to the one writer.

#include "dialogs/dialog_builder.h"
#include "dialogs/settings_dialog.h"
#include "resources/ids.h"

class QWidget;
class TAnalyzer;

// Runs one Options command; `parent` owns the dialog.
// Any other command number does nothing.
void RunOptionsCommand(int command, TAnalyzer& analyzer, QWidget* parent);

// What every Options dialog hands its result to: the one writer, answering
// the configuration then in force.
TSettingsHandover SettingsHandover(TAnalyzer& analyzer);
// The rates the analyzer's input device takes.
TRateLimits RateLimits(const TAnalyzer& analyzer);
