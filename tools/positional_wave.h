// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Positional reads of a mono PCM wave file's samples, from any thread at
// once, so that the threads analysing one long file read it side by side.
// The layout comes from the wave reader's own rules (ReadWaveLayout).

#include <cstdint>
#include <string>

#include "wavefile/riff_file.h"
#include "wavefile/sample_source.h"

class TPositionalWave {
 public:
  // True when `path` is a mono PCM wave file whose layout is the one `source`
  // describes (the byte-exact reader opened it, and it has not changed since).
  bool Open(const std::string& path, const TSourceInfo& source);
  // Reads `bytes` sample bytes from sample byte `offset`; false unless all came.
  bool ReadAt(uint64_t offset, uint8_t* dest, size_t bytes) const;

 private:
  TRiffFile File;
  uint64_t DataOffset = 0;
  uint64_t DataLength = 0;
};
