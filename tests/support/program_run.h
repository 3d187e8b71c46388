// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// What a program started by a test left: its exit status and both outputs.

#include <fstream>
#include <sstream>
#include <string>

struct TRun {
  int Exit = -1;  // -1 when it did not exit normally
  std::string Out, Err;
};

// The whole of a text file, "" when it cannot be read.
inline std::string ReadText(const std::string& path) {
  std::ifstream in(path);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}
