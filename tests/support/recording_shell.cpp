// SPDX-License-Identifier: GPL-3.0-or-later
#include "support/recording_shell.h"

// Logs the box before looking for an answer, so Messages also holds those no test scripted.
int TRecordingShell::MessageBox(const std::string& text, const std::string& caption, unsigned flags) {
  Messages.push_back({text, caption, flags});
  if (!Answers.empty()) {
    int answer = Answers.front();
    Answers.pop_front();
    return answer;
  }
  // A plain Yes-No box gets IDOK here, so a test that needs IDYES or IDNO must queue it.
  return (flags & MB_BUTTONMASK) == MB_YESNOCANCEL ? IDCANCEL : IDOK;
}

bool TRecordingShell::NextFileName(std::deque<std::string>& answers, std::string& path) {
  if (answers.empty()) return false;
  std::string answer = answers.front();
  answers.pop_front();
  // The empty answer is already used up, and `path` stays as the caller set it.
  if (answer.empty()) return false;
  path = answer;
  return true;
}

// Queued answers, Caption, TimerSet, SaveProposals and ChannelQuestions survive; so does
// BusyDepth, which a later EndBusy still has to bring down.
void TRecordingShell::Clear() {
  Messages.clear();
  Notices.clear();
  Captions.clear();
  PositionUpdates.clear();
  SettingsChanges.clear();
  MenuEnabled.clear();
  BlocksAnalysed = TicksAnalysed = DocumentChanges = RunStateChanges = 0;
  ModeMenuUpdates = ToolbarRebuilds = BusyCount = 0;
}
