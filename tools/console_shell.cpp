// SPDX-License-Identifier: GPL-3.0-or-later
#include "console_shell.h"

#include "analyze_messages.h"

// Keeps each message as a line naming the current file, or the program without one, and leaves the
// answer to TQuietShell.
int TConsoleShell::MessageBox(const std::string& text, const std::string& caption, unsigned flags) {
  ++MessagesShown;
  const std::string line = (caption.empty() ? "" : caption + ": ") + text;
  Messages += File.empty() ? Program + ": " + line + "\n" : FileMessage(File, line);
  return TQuietShell::MessageBox(text, caption, flags);
}
