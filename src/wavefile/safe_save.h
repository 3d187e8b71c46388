#pragma once
// Replacing a file without ever destroying it: the new contents go to a
// temporary file in the same folder, which is renamed over the target only
// after every byte has been written and synced. Any failure removes the
// temporary file and leaves the target as it was.

#include <functional>
#include <string>

#include "wavefile/riff_file.h"

enum class TSaveResult {
  Ok,
  CreateFailed,  // the target cannot be written (folder not writable, target a directory or read-only)
  WriteFailed,   // writing, syncing or renaming failed after the temporary file was created
};

// `write` fills the file and returns false when a step failed.
TSaveResult SaveFileSafely(const std::string& path, const std::function<bool(TRiffFile& file)>& write);
