// SPDX-License-Identifier: GPL-3.0-or-later
// The commands that span the run and the document: the run control knows
// nothing of the File commands, so what needs both is done here.

#include <array>

#include "acquisition/analyzer.h"

void TAnalyzer::CMRealTime() {
  Run.StopIfRunning();
  Document.CloseDocument();
  // Cancel in the save prompt keeps the document, and so the mode it lives in
  // (the menu puts its check mark back).
  if (Document.DocLoaded) {
    Shell.UpdateModeMenu();
    return;
  }
  Run.SelectMode(ModeRealTime);
}

void TAnalyzer::ActionRec() {
  if (Run.RunState == StateRecording) return;
  // The playback stops before a new document would replace what it plays.
  if (Run.RunState == StatePlaying) Run.StopRun();
  if (!Document.DocLoaded) Document.CMFileNew();
  Run.StartRecording();
}

void TAnalyzer::Transport(TTransport action) {
  using TAction = void (*)(TAnalyzer&);
  // In the order of TTransport.
  static constexpr std::array<TAction, 6> Actions{
      [](TAnalyzer& a) { a.Run.ActionRun(); },  [](TAnalyzer& a) { a.Run.ActionStop(); },
      [](TAnalyzer& a) { a.ActionRec(); },      [](TAnalyzer& a) { a.Run.ActionPlay(); },
      [](TAnalyzer& a) { a.Run.ActionRewind(); }, [](TAnalyzer& a) { a.Run.ActionForward(); }};
  Actions[static_cast<size_t>(action)](*this);
}
