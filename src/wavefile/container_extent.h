// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Where a sound container says its audio ends, read from the container's own
// header: the decoder reads exactly that much, never a trailing chunk or
// garbage as samples, and a file that ends earlier is called cut short.
//
// W64, RF64 (and BW64), AIFF/AIFF-C, CAF and AU state the bytes of their
// audio (AIFF its frames as well); Ogg states nothing up front, but its last
// page carries the end-of-stream flag, so a file without it was cut.

#include <array>
#include <cstdint>
#include <cstdio>

enum class TContainer { Unknown, W64, Rf64, Aiff, Caf, Au, Ogg };

struct TContainerExtent {
  TContainer Kind = TContainer::Unknown;
  bool Declared = false;        // DeclaredBytes holds the audio's size as the container states it
  uint64_t DeclaredBytes = 0;
  uint64_t HeldBytes = 0;       // of those, how many the file holds
  int64_t DeclaredFrames = -1;  // a frame count of its own (AIFF's COMM chunk); -1 when none
  bool Cut = false;             // the file ends before the container's audio does
  // How much of the file the decoder is shown (0: all of it): an Ogg file cut
  // inside a page up to its last whole page, a cut CAF up to its last whole frame.
  uint64_t ReadableBytes = 0;
  // Bytes the decoder sees in place of the file's own at PatchAt (PatchBytes
  // 0: none): a CAF's data size restated as what the file holds, since
  // libsndfile refuses a data chunk that runs past the end or is sized -1.
  uint64_t PatchAt = 0;
  std::array<uint8_t, 8> Patch{};
  size_t PatchBytes = 0;
};

// Reads the header of `stream` from its start; the position afterwards is unspecified.
TContainerExtent ReadContainerExtent(std::FILE* stream);
