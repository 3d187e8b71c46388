// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The whole of velkor-analyze after its options: list the inputs, analyse
// them on `jobs` threads, print each file's result to `out` and its messages
// to `err`, in the order given, with the progress bar on `err` when it is a
// terminal. Returns the exit status: the worst of the files.

#include <cstdio>

#include "analyze_options.h"

int AnalyseFiles(const TAnalyzeOptions& options, std::FILE* out, std::FILE* err);
