// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Replacing a RIFF file without ever destroying it, through the program's one
// safe writer (see platform/safe_file.h).

#include <functional>
#include <string>

#include "platform/safe_file.h"
#include "wavefile/riff_file.h"

// `write` fills the file and returns false when a step failed.
TSaveOutcome SaveRiffSafely(const std::string& path, const std::function<bool(TRiffFile& file)>& write);

// The outcome's result alone, for callers that have no use for the reason.
inline TSaveResult SaveFileSafely(const std::string& path, const std::function<bool(TRiffFile& file)>& write) {
  return SaveRiffSafely(path, write).Result;
}
