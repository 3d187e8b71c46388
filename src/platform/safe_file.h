// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The one way Velkor replaces a file: the new contents go to a temporary file
// in the same folder, every write, the sync and the close are checked, and
// only then is it renamed over the target. On any failure the temporary file
// is removed and the target stays byte for byte as it was; the outcome says
// which step failed and the system's reason, so the user can be told.

#include <cstdio>
#include <functional>
#include <string>
#include <string_view>

enum class TSaveResult {
  Ok,
  CreateFailed,  // the target cannot be written (folder not writable, target a directory or read-only)
  WriteFailed,   // writing, syncing or renaming failed after the temporary file was created
};

struct TSaveOutcome {
  TSaveResult Result = TSaveResult::Ok;
  int Error = 0;  // errno of the failed step; 0 when it gave none
  bool Ok() const { return Result == TSaveResult::Ok; }
};

// `write` fills the stream and returns false when a step failed (errno then
// says why, where the step set it). The stream is flushed, synced and closed here.
TSaveOutcome SaveStreamSafely(const std::string& path, const std::function<bool(std::FILE* stream)>& write);

// The whole file from memory.
TSaveOutcome SaveBytesSafely(const std::string& path, std::string_view bytes);

// "PATH: reason" for a failed outcome (the system's error text), for a message
// box or standard error.
std::string SaveFailureText(const std::string& path, const TSaveOutcome& outcome);
