#pragma once
// The wave file format as this program reads and writes it: RIFF WAVE, mono
// PCM, 8-bit unsigned or 16-bit signed little-endian, samples kept exactly as
// the data chunk stores them.
//
// Reading accepts any RIFF file of form WAVE with a `fmt ` chunk and, after it,
// a `data` chunk; other chunks are skipped. Of the format only the channel
// count, the sample rate and the block alignment are used.

#include <cstdint>
#include <functional>
#include <vector>

#include "wavefile/riff_file.h"

enum class TWaveReadResult {
  Ok,
  Invalid,         // a chunk missing, short or implausible, an unusable format, no samples
  NoFormatMemory,  // no memory for the format chunk
  Stereo,          // two channels
  NoDataMemory,    // no memory for the samples; Wave.DataLength says how much was needed
};

struct TWaveContents {
  uint16_t Channels = 0;
  uint32_t SamplesPerSec = 0;
  uint16_t BlockAlign = 0;
  uint16_t BytesPerSample = 0;  // BlockAlign / Channels: 1 or 2 after a successful read
  uint32_t DataLength = 0;      // bytes of the data chunk
  std::vector<uint8_t> Samples; // DataLength bytes after a successful read
};

// Grows `buffer` to `bytes`; false (buffer unchanged) when memory runs out.
using TByteAllocator = std::function<bool(std::vector<uint8_t>& buffer, size_t bytes)>;

// Reads an open file from its start. Every claimed size is checked against the
// bytes the file holds before anything of that size is allocated.
TWaveReadResult ReadWave(TRiffFile& file, TWaveContents& wave, const TByteAllocator& allocate);

// Writes the canonical 44-byte-header layout: RIFF/WAVE, a 16-byte `fmt `
// (tag 1, one channel), then `data` with `length` bytes and a zero pad byte
// when `length` is odd. `bytesPerSample` is 1 or 2. False when any step fails.
bool WriteWave(TRiffFile& file, uint32_t samplesPerSec, uint16_t bytesPerSample, const uint8_t* data,
               uint32_t length);
