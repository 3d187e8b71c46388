// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A whole sound file into one buffer, for a document: what a sample source
// gives, in one allocation when the length is known ahead.

#include <cstdint>
#include <vector>

#include "wavefile/sample_source.h"

enum class TLoadResult {
  Ok,
  NoMemory,    // `needed` says how many bytes were asked for
  TooLong,     // more samples than a document's 32-bit length holds; `needed` says how many bytes
  ReadFailed,  // the file could not be read to its end
};

// Reads the rest of `source` into `samples` (replacing what it held).
TLoadResult LoadAllSamples(TSampleSource& source, std::vector<uint8_t>& samples, const TByteAllocator& allocate,
                           uint64_t& needed);
