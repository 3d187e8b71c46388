// SPDX-License-Identifier: GPL-3.0-or-later
#include "wavefile/sample_loader.h"

#include <algorithm>

namespace {

// Growth steps when the length is not known ahead (a stream without a frame count).
constexpr uint64_t FirstGuess = 1 << 20;
constexpr uint64_t MostBytes = UINT32_MAX;

}  // namespace

TLoadResult LoadAllSamples(TSampleSource& source, std::vector<uint8_t>& samples, const TByteAllocator& allocate,
                           uint64_t& needed) {
  std::vector<uint8_t> buffer;
  const TSourceInfo& info = source.Info();
  uint64_t capacity = info.LengthKnown ? info.DataBytes : FirstGuess;
  uint64_t filled = 0;
  for (;;) {
    needed = capacity;
    if (capacity > MostBytes) return TLoadResult::TooLong;
    if (capacity > buffer.size() && !allocate(buffer, static_cast<size_t>(capacity))) return TLoadResult::NoMemory;
    while (filled < capacity) {
      size_t got = source.Read(buffer.data() + filled, static_cast<size_t>(capacity - filled));
      if (got == 0) break;
      filled += got;
    }
    if (source.Failed()) return TLoadResult::ReadFailed;
    if (filled < capacity) break;
    // Full: either the end is exactly here or there is more to come.
    uint8_t probe[2];
    size_t more = source.Read(probe, info.BytesPerSample);
    if (source.Failed()) return TLoadResult::ReadFailed;
    if (more == 0) break;
    capacity = std::max<uint64_t>(capacity * 2, FirstGuess);
    if (capacity > MostBytes && filled + more <= MostBytes) capacity = MostBytes;
    needed = capacity;
    if (capacity > MostBytes) return TLoadResult::TooLong;
    if (!allocate(buffer, static_cast<size_t>(capacity))) return TLoadResult::NoMemory;
    std::copy(probe, probe + more, buffer.begin() + static_cast<std::ptrdiff_t>(filled));
    filled += more;
  }
  // A cut file gives less than its header promised: keep only what came.
  if (filled < buffer.size() && !allocate(buffer, static_cast<size_t>(filled))) return TLoadResult::NoMemory;
  samples = std::move(buffer);
  return TLoadResult::Ok;
}
