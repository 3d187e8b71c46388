// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The whole of velkor-analyze after its options: list the inputs, analyse
// them on `jobs` threads, print each file's result to `out` and its messages
// to `err`, in the order given, with the progress bar on `err` when it is a
// terminal. Returns the exit status: the worst of the files.

#include <cstdio>

#include "analyze_options.h"

class TPictureGather;

// `picture`: gathers the picture of the one file from the same run.
int AnalyseFiles(const TAnalyzeOptions& options, std::FILE* out, std::FILE* err, TPictureGather* picture = nullptr);

// The same, with a thread that cannot be started or memory that runs out
// said on `err` as the run's failure (exit 1).
int RunAnalysis(const TAnalyzeOptions& options, std::FILE* out, std::FILE* err, TPictureGather* picture = nullptr);
