#pragma once
// What the decoder reads frames through: libsndfile for most files, libmpg123
// for MPEG audio. Frames come interleaved in the -1..1 scale; the decoded
// source mixes or picks the channel and converts.

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <memory>

class TFrameDecoder {
 public:
  virtual ~TFrameDecoder() = default;
  // Up to `frames` frames into `dest`; fewer only at the end of the file or after an error.
  virtual size_t ReadFrames(double* dest, size_t frames) = 0;
};

struct TDecodedFormat {
  uint32_t SamplesPerSec = 0;
  int Channels = 0;
  int64_t Frames = -1;  // -1: known only at the end
  bool Cut = false;     // the file holds fewer frames than its header counts
};

// MPEG audio over `stream` (not owned), read to its very end: libsndfile stops
// at its own guess of the length, which for a file without a header frame
// that counts the frames is often far too short. Null when it is no MPEG audio.
std::unique_ptr<TFrameDecoder> OpenMpegDecoder(std::FILE* stream, TDecodedFormat& format);
