// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// velkor-analyze draws no pictures itself: --png and --svg are drawn by a
// separate program linked with the views and Qt, so that the tool stays small.
// The tool starts that program first and runs the analysis itself beside its
// start, handing it the overview's columns as they are gathered
// (picture_stream.h); the program draws and writes the pictures once the
// run is through.

#include <cstdio>
#include <string>

#include "analyze_options.h"

// Where the picture program is: next to the running executable (the build
// tree), else in the install's libexec folder relative to it. Empty when
// neither exists.
std::string PictureProgramPath();

// Analyses the one file of `options`, printing its results to `out` and
// messages to `err` as RunAnalysis does, while the picture program at `path`
// draws its pictures. Returns the exit status: the analysis's where it
// failed, else 1 when a picture was not written.
int AnalyseWithPicture(const std::string& path, const TAnalyzeOptions& options, std::FILE* out, std::FILE* err);

// Says on `err` that --png and --svg need the picture program; returns 1.
int PictureProgramMissing(std::FILE* err);
