// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// What the decoder reads frames through: libsndfile for most files, libmpg123
// for MPEG audio. Frames come interleaved, in the -1..1 scale as doubles, or,
// for sources of 16 bits or fewer, as the 16-bit integers they are; the
// decoded source mixes or picks the channel and converts.

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>

class TFrameDecoder {
 public:
  virtual ~TFrameDecoder() = default;
  // Up to `frames` frames into `dest`; fewer only at the end of the file or after an error.
  virtual size_t ReadFrames(double* dest, size_t frames) = 0;
  // The same as 16-bit integers at full scale (8-bit sources shifted left by
  // 8), for decoders whose ReadsShorts is true.
  virtual size_t ReadShortFrames(int16_t* /*dest*/, size_t /*frames*/) { return 0; }
  virtual bool ReadsShorts() const { return false; }
  // Moves to frame `frame` for the next read; false when the decoder cannot,
  // or cannot give there exactly what decoding from the start gives.
  virtual bool Seek(uint64_t /*frame*/) { return false; }
  virtual bool SeeksExactly() const { return false; }
};

struct TDecodedFormat {
  uint32_t SamplesPerSec = 0;
  int Channels = 0;
  int64_t Frames = -1;  // -1: known only at the end
  bool Cut = false;     // the file holds fewer frames than its header counts
  int64_t FrameLimit = -1;  // frames to read at most: what the container declares and holds (-1: all)
  uint64_t SkippedBytes = 0;  // not audio, before the first frame the decoder reads
};

// MPEG audio over `stream` (not owned), read to its very end: libsndfile stops
// at its own guess of the length, which for a file without a header frame
// that counts the frames is often far too short. Null when it is no MPEG
// audio; `error` then holds the decoder's words. The audio is read from
// byte `start` on, as if the file began there.
std::unique_ptr<TFrameDecoder> OpenMpegDecoder(std::FILE* stream, TDecodedFormat& format, std::string& error,
                                               uint64_t start = 0);
