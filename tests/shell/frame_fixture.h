// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Main-window tests: a real frame offscreen on the simulated sound board,
// a settings file of the test's own, sox-made wave files, and message boxes
// and file dialogs answered from a script.

#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QTemporaryDir>

#include <cstdio>
#include <cstdlib>
#include <deque>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "platform/analyzer_shell.h"
#include "platform/profile_file.h"
#include "platform/sim_sound.h"
#include "shell/main_frame.h"
#include "shell/user_prompts.h"

// The one application of the run (tests/support/gui_test_main.cpp).
inline QApplication& TestApplication() { return *qApp; }

struct TShownMessage {
  std::string Text;
  std::string Caption;
  unsigned Flags;
};

class TScriptedPrompts : public TUserPrompts {
 public:
  int MessageBox(QWidget*, const std::string& text, const std::string& caption, unsigned flags) override {
    Messages.push_back({text, caption, flags});
    if (!Answers.empty()) {
      int answer = Answers.front();
      Answers.pop_front();
      return answer;
    }
    return (flags & MB_BUTTONMASK) == MB_YESNOCANCEL ? IDNO : IDOK;
  }
  bool GetOpenFileName(QWidget*, std::string& path) override { return Next(OpenAnswers, path); }
  bool GetSaveFileName(QWidget*, std::string& path) override { return Next(SaveAnswers, path); }
  int ChooseChannel(QWidget*, const TAnalyzerSettings&, int channels) override {
    ChannelQuestions.push_back(channels);
    return 0;
  }

  std::deque<int> Answers;
  std::deque<std::string> OpenAnswers;
  std::deque<std::string> SaveAnswers;
  std::vector<TShownMessage> Messages;
  std::vector<int> ChannelQuestions;

 private:
  static bool Next(std::deque<std::string>& answers, std::string& path) {
    if (answers.empty()) return false;
    path = answers.front();
    answers.pop_front();
    return !path.empty();
  }
};

class TFrameTest : public ::testing::Test {
 protected:
  // Each test has a settings file of its own, so test processes may run side by side.
  TFrameTest() {
    TestApplication();
    qputenv("VELKOR_INI", QDir(Temp.path()).filePath("velkor.ini").toLocal8Bit());
  }
  ~TFrameTest() override {
    Frame.reset();
    std::remove(SettingsFilePath().c_str());
  }

  // Replaces the settings file with these lines.
  static void WriteSettings(const std::string& text) {
    std::ofstream file(SettingsFilePath(), std::ios::trunc);
    file << text;
  }
  static std::string Setting(const std::string& section, const std::string& key) {
    return ReadProfileString(section, key, "<missing>", 80);
  }

  // A mono wave file written by sox: `format` are sox's output options.
  std::string MakeWave(const std::string& name, const std::string& format = "-r 11025 -b 8",
                       const std::string& effect = "synth 0.5 sine 1000") {
    const std::string path = QDir(Temp.path()).filePath(QString::fromStdString(name)).toStdString();
    const std::string command = "sox -q -n " + format + " -c 1 '" + path + "' " + effect;
    EXPECT_EQ(std::system(command.c_str()), 0) << command;
    return path;
  }

  TMainFrame& StartFrame(const std::string& fileName = "") {
    Frame = std::make_unique<TMainFrame>(fileName, CreateSignalGeneratorSystem(TSimSignal{}), &Prompts);
    Frame->SetupWindow();
    return *Frame;
  }

  // Lets queued work (view closes sent from a view's own window) run.
  static void ProcessEvents() {
    for (int i = 0; i < 3; ++i) QApplication::processEvents();
  }

  QTemporaryDir Temp;
  TScriptedPrompts Prompts;
  std::unique_ptr<TMainFrame> Frame;
};
