// SPDX-License-Identifier: GPL-3.0-or-later
#include "positional_wave.h"

#include <unistd.h>

#include <cerrno>
#include <exception>
#include <vector>

#include "wavefile/wave_file.h"

// Finds where a wave file's samples lie, after checking that the layout agrees with the source
// already opened, then reads any range of them by absolute position. Open must have succeeded
// before ReadAt is of use.
bool TPositionalWave::Open(const std::string& path, const TSourceInfo& source) {
  if (source.Converted || !source.LengthKnown || !File.OpenRead(path)) return false;
  TWaveContents layout;
  auto allocate = [](std::vector<uint8_t>& buffer, size_t bytes) {
    try {
      // Running out of memory becomes a false return, not an exception.
      buffer.resize(bytes);
      return true;
    } catch (const std::exception&) {
      return false;
    }
  };
  if (ReadWaveLayout(File, layout, allocate) != TWaveReadResult::Ok) return false;
  if (layout.DataLength != source.DataBytes || layout.SamplesPerSec != source.SamplesPerSec ||
      layout.BytesPerSample != source.BytesPerSample)
    return false;
  DataOffset = layout.DataOffset;
  DataLength = layout.DataLength;
  return true;
}

bool TPositionalWave::ReadAt(uint64_t offset, uint8_t* dest, size_t bytes) const {
  // Subtracting avoids the overflow that offset + bytes could have: with 100 bytes of data, offset
  // 90 allows 10.
  if (offset > DataLength || bytes > DataLength - offset) return false;
  uint64_t at = DataOffset + offset;
  while (bytes > 0) {
    // pread leaves the file position alone, so threads do not disturb each other.
    const ssize_t got = pread(File.Descriptor(), dest, bytes, static_cast<off_t>(at));
    if (got < 0 && errno == EINTR) continue;
    // The layout promised these bytes: a file cut short since is a read error.
    if (got <= 0) return false;
    dest += got;
    at += static_cast<uint64_t>(got);
    bytes -= static_cast<size_t>(got);
  }
  return true;
}
