// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A sound file read block by block in the engine's form: mono, the file's
// rate, 8-bit unsigned or 16-bit signed little-endian, bytes exactly as a
// document holds them. Mono 8- and 16-bit PCM wave files are read byte for
// byte by the wave reader (wave_file.h); everything else goes through the
// decoder, which mixes or picks one channel and converts: wider samples are
// rounded to 16 bits, float is scaled to full scale and clipped, 8-bit PCM
// stays 8-bit.
//
//   TSourceOpen opened = OpenSampleSource(path, ChannelMix);
//   if (opened.Status != TSourceStatus::Ok) ... opened.Detail names why
//   const TSourceInfo& info = opened.Source->Info();
//   std::vector<uint8_t> block(4096 * info.BytesPerSample);
//   while (size_t bytes = opened.Source->Read(block.data(), block.size())) ...
//   if (opened.Source->Failed()) ... a read error, not the end
//
// Memory: a source holds a bounded buffer, never the file.

#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>

#include "wavefile/wave_file.h"

// Which channel of a multi-channel file is analysed: the mix of all, or 1..n.
constexpr int ChannelMix = 0;

struct TSourceInfo {
  uint32_t SamplesPerSec = 0;
  uint16_t BytesPerSample = 0;  // engine form: 1 (8-bit unsigned) or 2 (16-bit signed)
  uint16_t Channels = 0;        // of the source
  int Channel = ChannelMix;     // used: ChannelMix or 1..Channels (a mono file says 1)
  uint16_t SourceBits = 0;      // bits per source sample; 0 for compressed formats with no width
  std::string SourceFormat;     // short lower-case name: pcm, float, ulaw, alaw, flac, vorbis, opus, mp3...
  bool Converted = false;       // false only for the byte-exact wave reader
  bool Truncated = false;       // the file ends before its data does (may turn true only at the end of Read)
  bool LengthKnown = false;
  uint64_t DataBytes = 0;       // engine bytes the file gives, when LengthKnown (after Truncated: what was read)
  // A wave header mended before reading (DescribeSource says it in words):
  // the alignment stated and the one read by, or the width read for 0 bits.
  THeaderRepair Repair = THeaderRepair::None;
  uint16_t DeclaredBlockAlign = 0;
  uint16_t BlockAlign = 0;
  // MPEG audio behind a damaged ID3v2 tag: the bytes skipped to its first frame.
  uint64_t SkippedBytes = 0;
};

class TSampleSource {
 public:
  virtual ~TSampleSource() = default;
  const TSourceInfo& Info() const { return Details; }
  // Chooses the channel before the first Read: ChannelMix or 1..Channels.
  // False (nothing changed) for a channel the file does not have.
  virtual bool SelectChannel(int channel) = 0;
  // Reads up to `bytes` engine bytes into `dest`; returns how many. Whole
  // samples only, except that a wave file's odd data length ends with its odd
  // byte, as a document holds it. 0 at the end of the file, or after a read error.
  virtual size_t Read(uint8_t* dest, size_t bytes) = 0;
  bool Failed() const { return ReadFailed; }
  // Whether SeekFrame can start reading at any sample with exactly the
  // samples a read from the start gives there (lossless and uncompressed
  // formats of a known length, read whole so far).
  virtual bool SeeksExactly() const { return false; }
  // Moves to sample `frame` (0 the first) for the next Read; false when it cannot.
  virtual bool SeekFrame(uint64_t /*frame*/) { return false; }

 protected:
  TSourceInfo Details;
  bool ReadFailed = false;
};

enum class TSourceStatus {
  Ok,
  OpenFailed,      // not there, not readable, or not a regular file (FIFO, device, folder)
  Invalid,         // a broken wave file (RIFF WAVE with a chunk missing, short or unusable)
  NoFormatMemory,  // no memory for a wave file's format chunk
  Unsupported,     // a sound file of a kind or encoding not read; Detail names it
  NoSuchChannel,   // the channel asked for is not in the file; Detail says how many there are
  Unreadable,      // no wave file, and the decoder cannot read it either; Detail says why
};

struct TSourceOpen {
  TSourceStatus Status = TSourceStatus::Invalid;
  // For Unsupported and NoSuchChannel: what the message names. For Unreadable:
  // why, in words ("not a sound file", "no audio stream", the decoder's own
  // error). For OpenFailed: the system's reason ("No such file or directory").
  std::string Detail;
  std::unique_ptr<TSampleSource> Source;
};

// Why `opened` was refused, in words and without the file's name, for a
// line such as "FILE: reason"; empty when it was not refused.
std::string RefusalReason(const TSourceOpen& opened);

// Why a decoded file that opened gave no document: it held no samples, or a
// read error stopped it. (A wave file read byte for byte keeps the wave file's own refusal.)
std::string DecodingFault(bool readFailed);

// Opens `path` (regular files only; nothing blocks) and selects `channel`.
// `allocateFormat` grows the buffer of a wave file's format chunk (default: plain vector growth).
TSourceOpen OpenSampleSource(const std::string& path, int channel = ChannelMix,
                             const TByteAllocator& allocateFormat = {});
// The same over an open stream (a file or memory), which the source owns from now on.
TSourceOpen OpenSampleStream(std::FILE* stream, int channel = ChannelMix, const TByteAllocator& allocateFormat = {});
