// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The questions the frame puts to the user: message boxes and the file-name
// dialogs. The program uses the Qt dialogs; tests install scripted answers so
// that nothing modal blocks an offscreen run.

#include <string>

#include <QFileDialog>

class QWidget;
struct TAnalyzerSettings;

class TUserPrompts {
 public:
  virtual ~TUserPrompts() = default;
  // `flags` are the MB_ button and icon flags; returns IDOK, IDYES, IDNO or IDCANCEL.
  virtual int MessageBox(QWidget* owner, const std::string& text, const std::string& caption, unsigned flags);
  // `path` comes in as the suggested file (may be empty) and goes out as the choice.
  virtual bool GetOpenFileName(QWidget* owner, std::string& path);
  virtual bool GetSaveFileName(QWidget* owner, std::string& path);
  // Of a file with `channels` channels: 0 the mix, 1..channels one of them, -1 cancelled.
  virtual int ChooseChannel(QWidget* owner, const TAnalyzerSettings& settings, int channels);
};

// The Qt dialogs, shared by every frame that gets no prompts of its own.
TUserPrompts& StandardPrompts();

// The setup shared by the open and save dialogs: the filters (every
// readable format first when opening), the mode, and the starting folder
// (the suggested file's, else the one last used).
void PrepareFileDialog(QFileDialog& dialog, const std::string& path, QFileDialog::AcceptMode mode);
