#include "console_shell.h"

int TConsoleShell::MessageBox(const std::string& text, const std::string& caption, unsigned flags) {
  ++MessagesShown;
  std::fprintf(stderr, "%s: %s%s%s\n", Program.c_str(), caption.empty() ? "" : caption.c_str(),
               caption.empty() ? "" : ": ", text.c_str());
  return TQuietShell::MessageBox(text, caption, flags);
}
