/*
 * Each message is counted and stored before TQuietShell supplies the answer to return.
 */
#include "console_shell.h"

int TConsoleShell::MessageBox(const std::string& text, const std::string& caption, unsigned flags) {
  ++MessagesShown;
  Messages += Program + ": " + (caption.empty() ? "" : caption + ": ") + text + "\n";
  return TQuietShell::MessageBox(text, caption, flags);
}
