#pragma once
// The analyzer's shell on a console: message texts go to standard error,
// questions get their default answer, and every analysed block is counted
// and handed to whoever listens.

#include <cstdio>
#include <functional>
#include <string>

#include "platform/analyzer_shell.h"

class TConsoleShell : public TQuietShell {
 public:
  explicit TConsoleShell(std::string program) : Program(std::move(program)) {}

  int MessageBox(const std::string& text, const std::string& caption, unsigned flags) override;
  void BlockAnalysed(const TSpectrumFrame& frame) override {
    if (OnBlock) OnBlock(AnalysedBlocks, frame);
    ++AnalysedBlocks;
  }

  // The channel of a multi-channel file, chosen on the command line: nobody is asked.
  int ChooseChannel(int) override { return Channel; }

  int Channel = 0;
  long AnalysedBlocks = 0;
  // Called with the block's index (from 0) and its frame.
  std::function<void(long index, const TSpectrumFrame& frame)> OnBlock;
  int MessagesShown = 0;

 private:
  std::string Program;
};
