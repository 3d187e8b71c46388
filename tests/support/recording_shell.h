#pragma once
// A shell for engine tests: keeps every call the engine makes towards the
// user, and answers message boxes and file dialogs from scripted queues.

#include <deque>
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
  void UpdateStatus(int kind) override { StatusUpdates.push_back(kind); }
  void UpdatePosition(bool positionText, bool lengthText) override {
    PositionUpdates.push_back((positionText ? 1 : 0) | (lengthText ? 2 : 0));
  }
  void ViewRefresh(int viewKind) override { ViewCalls.push_back("Refresh " + std::to_string(viewKind)); }
  void ViewRedrawPlot(int viewKind, int redrawKind) override {
    ViewCalls.push_back("RedrawPlot " + std::to_string(viewKind) + " " + std::to_string(redrawKind));
  }
  void ViewRangeChanged(int viewKind) override { ViewCalls.push_back("ViewRangeChanged " + std::to_string(viewKind)); }
  void ViewAddSpectrum(int viewKind) override { ViewCalls.push_back("AddSpectrum " + std::to_string(viewKind)); }
  void RedrawFrame() override { ++FrameRedraws; }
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
  bool GetSaveFileName(std::string& path) override { return NextFileName(SaveAnswers, path); }

  // Scripted answers: message box answers in order (default IDOK / IDCANCEL
  // for Yes-No-Cancel), file dialogs (an empty string means Cancel).
  std::deque<int> Answers;
  std::deque<std::string> OpenAnswers;
  std::deque<std::string> SaveAnswers;
  bool FailTimer = false;

  std::vector<TRecordedMessage> Messages;
  std::string Caption = "Velkor";
  std::vector<std::string> Captions;
  std::vector<int> StatusUpdates;
  std::vector<int> PositionUpdates;
  std::vector<std::string> ViewCalls;
  std::map<int, bool> MenuEnabled;
  int FrameRedraws = 0;
  int ModeMenuUpdates = 0;
  int ToolbarRebuilds = 0;
  bool TimerSet = false;
  int BusyDepth = 0;
  int BusyCount = 0;

  void Clear();

 private:
  static bool NextFileName(std::deque<std::string>& answers, std::string& path);
};
