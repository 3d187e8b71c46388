// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The two kinds of sample source behind OpenSampleSource: the byte-exact wave
// reader and the decoder. Only sample_source.cpp chooses between them.

#include <cstdio>
#include <memory>

#include "wavefile/riff_file.h"
#include "wavefile/wave_file.h"

// Named only (sample_source.h declares them): its factory includes this header.
class TSampleSource;
struct TSourceOpen;

// Mono 8- or 16-bit PCM: `file` stands at the first sample of `layout`.
std::unique_ptr<TSampleSource> MakeWaveSource(std::unique_ptr<TRiffFile> file, const TWaveContents& layout);

// Everything else, through libsndfile. `layout` is what the wave reader found
// (FoundFormat false for another container); it names a wave encoding the
// decoder does not know, and tells a cut wave file, which the decoder would
// silently read short.
TSourceOpen OpenDecodedSource(std::FILE* stream, const TWaveContents& layout);
