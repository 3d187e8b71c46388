#pragma once
// The analyzer's shell on a console: message texts go to standard error,
// questions get their default answer, and every analysed block is counted
// (the run loop refreshes the peak field once per block that was transformed).

#include <cstdio>
#include <string>

#include "platform/analyzer_shell.h"

class TConsoleShell : public TQuietShell {
 public:
  explicit TConsoleShell(std::string program) : Program(std::move(program)) {}

  int MessageBox(const std::string& text, const std::string& caption, unsigned flags) override;
  void UpdateStatus(int kind) override {
    if (kind == 2) ++AnalysedBlocks;
  }

  // The channel of a multi-channel file, chosen on the command line: nobody is asked.
  int ChooseChannel(int) override { return Channel; }

  int Channel = 0;
  long AnalysedBlocks = 0;
  int MessagesShown = 0;

 private:
  std::string Program;
};
