// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The analyzer's shell on a console: message texts are kept, one line each
// ("velkor-analyze: FILE: text"), for the tool to print on standard error in
// the order of its files; questions get their default answer, and the
// channel of a multi-channel file is the one the command line chose.

#include <string>

#include "platform/analyzer_shell.h"

class TConsoleShell : public TQuietShell {
 public:
  explicit TConsoleShell(std::string program) : Program(std::move(program)) {}

  int MessageBox(const std::string& text, const std::string& caption, unsigned flags) override;

  // The channel of a multi-channel file, chosen on the command line: nobody is asked.
  int ChooseChannel(int) override { return Channel; }

  int Channel = 0;
  std::string File;      // the file the messages are about, as the user named it
  std::string Messages;  // one line per message shown
  int MessagesShown = 0;

 private:
  std::string Program;
};
