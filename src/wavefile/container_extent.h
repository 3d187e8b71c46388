// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Where a sound container says its audio ends, read from the container's own
// header: the decoder reads exactly that much, never a trailing chunk or
// garbage as samples, and a file that ends earlier is called cut short.
//
// W64, RF64 (and BW64), AIFF/AIFF-C, CAF and AU state the bytes of their
// audio (AIFF its frames as well); Ogg states nothing up front, but its last
// page carries the end-of-stream flag, so a file without it was cut.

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
  uint64_t ReadableBytes = 0;   // Ogg cut inside a page: where its last whole page ends (0: the whole file)
};

// Reads the header of `stream` from its start; the position afterwards is unspecified.
TContainerExtent ReadContainerExtent(std::FILE* stream);
