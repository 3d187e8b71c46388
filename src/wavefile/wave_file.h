// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The wave file format as this program reads and writes it: RIFF WAVE, mono
// PCM, 8-bit unsigned or 16-bit signed little-endian, samples kept exactly as
// the data chunk stores them. Every rule of reading such a file lives here,
// for the whole-file load and for reading block by block alike.
//
// Reading accepts any RIFF file of form WAVE with a `fmt ` chunk and, after it,
// a `data` chunk; other chunks are skipped. Of the format the channel count,
// the sample rate and the block alignment decide the layout; the format tag
// only decides whether the bytes are PCM at all. Anything else (another
// encoding, more than one channel, wider samples, another container) is left
// to the decoder: the result says NotMonoPcm.
//
// A PCM header whose alignment gives no usable width (0, or not 1 or 2 bytes
// per mono sample) is repaired from the bits field, as other readers do, and
// one that states 0 bits is read by its alignment; both are noted in Repair.

#include <cstdint>
#include <functional>
#include <vector>

#include "wavefile/riff_file.h"

enum class TWaveReadResult {
  Ok,
  Invalid,         // a chunk missing, short or implausible, an unusable format, no samples
  NoFormatMemory,  // no memory for the format chunk
  NoDataMemory,    // no memory for the samples; Wave.DataLength says how much was needed
  NotMonoPcm,      // not mono 8- or 16-bit PCM in RIFF WAVE: for the decoder
};

constexpr uint16_t WaveFormatPcm = 1;
constexpr uint16_t WaveFormatMpegLayer3 = 0x55;

// What the reader had to mend in a format chunk before it could read the samples.
enum class THeaderRepair {
  None,
  BlockAlign,  // the alignment was 0 or disagreed with channels x bytes per sample: computed from them
  ZeroBits,    // 0 bits per sample: the width comes from the alignment
};
constexpr uint16_t WaveFormatExtensible = 0xFFFE;

struct TWaveContents {
  bool FoundFormat = false;     // a RIFF WAVE with a readable `fmt ` chunk
  uint16_t FormatTag = 0;       // for WAVE_FORMAT_EXTENSIBLE: the subformat's tag
  uint16_t Channels = 0;
  uint32_t SamplesPerSec = 0;
  uint16_t BlockAlign = 0;      // as read, after a repair
  uint16_t DeclaredBlockAlign = 0;  // as the format states it
  THeaderRepair Repair = THeaderRepair::None;
  uint16_t BitsField = 0;       // bits per sample as the format states it (not used for reading)
  uint16_t BytesPerSample = 0;  // BlockAlign / Channels: 1 or 2 after a successful read
  uint32_t DataLength = 0;      // sample bytes to read: the data chunk's size, or what the file holds of it
  uint64_t DataOffset = 0;      // file offset of the first sample byte
  bool Truncated = false;       // the data chunk claims more bytes than the file holds
  std::vector<uint8_t> Samples; // DataLength bytes after a successful ReadWave
};

// Grows `buffer` to `bytes`; false (buffer unchanged) when memory runs out.
using TByteAllocator = std::function<bool(std::vector<uint8_t>& buffer, size_t bytes)>;

// Reads the chunks up to the first sample of an open file, from its start, and
// leaves the position there. A data chunk that runs past the end of the file
// is cut to the whole samples the file holds, with Truncated set. Every claimed
// size is checked against the bytes the file holds before anything of that
// size is allocated. NotMonoPcm still fills in what was found (FoundFormat...).
TWaveReadResult ReadWaveLayout(TRiffFile& file, TWaveContents& wave, const TByteAllocator& allocate);

// ReadWaveLayout, then the samples into wave.Samples.
TWaveReadResult ReadWave(TRiffFile& file, TWaveContents& wave, const TByteAllocator& allocate);

// Writes the canonical 44-byte-header layout: RIFF/WAVE, a 16-byte `fmt `
// (tag 1, one channel), then `data` with `length` bytes and a zero pad byte
// when `length` is odd. `bytesPerSample` is 1 or 2. False when any step fails.
bool WriteWave(TRiffFile& file, uint32_t samplesPerSec, uint16_t bytesPerSample, const uint8_t* data,
               uint32_t length);
