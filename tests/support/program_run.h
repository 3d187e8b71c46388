// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// What a program started by a test left: its exit status and both outputs.

#include <sys/wait.h>

#include <cstdlib>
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

// Runs a shell command line with its outputs sent to the files `out` and `err`.
inline TRun RunCollecting(const std::string& commandLine, const std::string& out, const std::string& err) {
  const int status = std::system(("{ " + commandLine + "; } >" + out + " 2>" + err).c_str());
  TRun run;
  run.Exit = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  run.Out = ReadText(out);
  run.Err = ReadText(err);
  return run;
}
