// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// velkor-analyze draws no pictures itself: --png and --svg are drawn by a
// separate program linked with the views and Qt, which the tool starts only
// then, so that its text analysis stays small. That program runs the whole
// analysis itself, the results and the picture from one reading of the file.

#include <cstdio>
#include <string>

// Where the picture program is: next to the running executable (the build
// tree), else in the install's libexec folder relative to it. Empty when
// neither exists.
std::string PictureProgramPath();

// Runs the picture program at `path` with the tool's own arguments and waits
// for it. Returns its exit status; 1 with a message on `err` when it cannot start.
int RunPictureProgram(const std::string& path, int argc, const char* const* argv, std::FILE* err);

// Says on `err` that --png and --svg need the picture program; returns 1.
int PictureProgramMissing(std::FILE* err);
