// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Finding MPEG audio behind a damaged ID3v2 tag: a tag whose size field is
// broken hides the first frame from the decoders' own tag handling, but the
// frames are all there. As a decoder resynchronises, the audio starts at the
// first frame header that is followed by another where its length says.

#include <cstdint>
#include <cstdio>

struct TMpegSync {
  int64_t Offset = -1;  // -1: no frames found
  int Layer = 0;        // 1..3
};

// The first of two consecutive MPEG audio frames at or after `from` in
// `stream`, within the first `limit` bytes searched.
TMpegSync FindMpegFrames(std::FILE* stream, uint64_t from, uint64_t limit);

// What a walk along a decoder's frame index found: whether every frame
// begins where the one before ends, all MPEG-1 Layer III with one rate and
// one channel layout, the last one whole; and the fewest bytes of main data
// a frame carries, which says how many frames the bit reservoir reaches back.
struct TMpegFrameChain {
  bool Unbroken = false;
  int LeastMainDataBytes = 0;
};

// Checks the frames at `offsets` (bytes from `start` in `stream`, one per
// frame, in order); `end` is where the stream ends, as an offset of the same kind.
TMpegFrameChain CheckMpegFrameChain(std::FILE* stream, uint64_t start, const int64_t* offsets, size_t count,
                                    uint64_t end);

// True when the stream starts with an ID3v2 tag's "ID3".
bool BeginsWithId3(std::FILE* stream);
