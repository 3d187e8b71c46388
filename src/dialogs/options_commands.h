// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The Options menu commands (Display included): each runs its dialog modally
// inside the engine's EditOptions, which stops a run first; the dialog is
// given a copy of the configuration and what else it shows, and hands what
// it edited to the one writer.

#include "acquisition/read_model.h"
#include "dialogs/dialog_builder.h"
#include "dialogs/settings_dialog.h"
#include "platform/sound_system.h"
#include "resources/ids.h"

class QWidget;

// Runs one Options command; `parent` owns the dialog. The Device dialog lists
// the inputs of `sound`. Any other command number does nothing.
void RunOptionsCommand(int command, const TReadModel& model, TAnalyzerCommands& commands, TSoundSystem& sound,
                       QWidget* parent);

// What every Options dialog hands its result to: the one writer, answering
// the configuration then in force.
TSettingsHandover SettingsHandover(const TReadModel& model, TAnalyzerCommands& commands);
// The rates the input device takes.
TRateLimits RateLimits(const TRunSummary& run);
