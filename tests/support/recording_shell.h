// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A shell for engine tests: keeps every call the engine makes towards the
// user, and answers message boxes and file dialogs from scripted queues.

#include <algorithm>
#include <deque>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "platform/analyzer_shell.h"

struct TRecordedMessage {
  std::string Text;
  std::string Caption;
  unsigned Flags = 0;
  unsigned Icon() const { return Flags & MB_ICONMASK; }
};

class TRecordingShell : public TAnalyzerShell {
 public:
  int MessageBox(const std::string& text, const std::string& caption, unsigned flags) override;
  void SetCaption(const std::string& caption) override { Caption = caption; Captions.push_back(caption); }
  std::string GetCaption() const override { return Caption; }
  void PositionChanged(bool lengthChanged) override { PositionUpdates.push_back(lengthChanged ? 3 : 1); }
  void BlockAnalysed(const TSpectrumFrame& frame) override {
    ++BlocksAnalysed;
    if (OnBlockAnalysed) OnBlockAnalysed(frame);
  }
  void TickAnalysed() override { ++TicksAnalysed; }
  void SettingsApplied(TSettingsChange change) override {
    SettingsChanges.push_back(change);
    if (AfterSettingsApplied) AfterSettingsApplied();
  }
  void DocumentChanged() override { ++DocumentChanges; }
  void RunStateChanged() override { ++RunStateChanges; }
  void EnableMenuItem(int command, bool enabled) override { MenuEnabled[command] = enabled; }
  void UpdateModeMenu() override { ++ModeMenuUpdates; }
  void RebuildToolbar() override { ++ToolbarRebuilds; }
  bool SetRunTimer() override {
    if (FailTimer) return false;
    TimerSet = true;
    return true;
  }
  void KillRunTimer() override { TimerSet = false; }
  void BeginBusy() override { ++BusyDepth; ++BusyCount; }
  void EndBusy() override { --BusyDepth; }
  bool GetOpenFileName(std::string& path) override { return NextFileName(OpenAnswers, path); }
  bool GetSaveFileName(std::string& path) override {
    SaveProposals.push_back(path);
    return NextFileName(SaveAnswers, path);
  }
  void Notify(const std::string& text) override { Notices.push_back(text); }
  int ChooseChannel(int channels) override {
    ChannelQuestions.push_back(channels);
    if (ChannelAnswers.empty()) return 0;
    int answer = ChannelAnswers.front();
    ChannelAnswers.pop_front();
    return answer;
  }

  // Scripted answers: message box answers in order (default IDOK / IDCANCEL
  // for Yes-No-Cancel), file dialogs (an empty string means Cancel).
  std::deque<int> Answers;
  std::deque<std::string> OpenAnswers;
  std::deque<std::string> SaveAnswers;
  std::deque<int> ChannelAnswers;  // default: the mix
  bool FailTimer = false;
  // Stands in for a frame that shows the settings (a toolbar under test).
  std::function<void()> AfterSettingsApplied;
  // Called for every analysed block, after it is counted.
  std::function<void(const TSpectrumFrame& frame)> OnBlockAnalysed;

  std::vector<TRecordedMessage> Messages;
  std::vector<std::string> Notices;  // what was shown without waiting
  std::vector<std::string> SaveProposals;  // the name each Save As dialog came up with
  std::vector<int> ChannelQuestions;       // the channel count of each file the channel question was put for
  std::string Caption = "Velkor";
  std::vector<std::string> Captions;
  std::vector<int> PositionUpdates;  // 1 position, 3 position and length
  int BlocksAnalysed = 0;
  int TicksAnalysed = 0;  // ticks that told the views to show their newest block
  std::vector<TSettingsChange> SettingsChanges;
  int DocumentChanges = 0;
  int RunStateChanges = 0;
  std::map<int, bool> MenuEnabled;
  int ModeMenuUpdates = 0;
  int ToolbarRebuilds = 0;
  bool TimerSet = false;
  int BusyDepth = 0;
  int BusyCount = 0;

  void Clear();
  // How many of the settings events were `change`.
  int Raised(TSettingsChange change) const {
    return static_cast<int>(std::count(SettingsChanges.begin(), SettingsChanges.end(), change));
  }

 private:
  static bool NextFileName(std::deque<std::string>& answers, std::string& path);
};
