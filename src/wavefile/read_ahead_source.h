// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A sample source decoded ahead on a thread of its own: while the reader
// works on what it read, the decoder already fills the next buffers. For a
// stream that can only be read front to back, so that one decoder feeds the
// threads that analyse it instead of each of them waiting for it in turn.
// The bytes, their end, Failed() and Info() at the end are the source's own.
//
// Memory: a few buffers of a fixed size, never the file.

#include <memory>

#include "wavefile/sample_source.h"

// Takes `source` (channel chosen, nothing read yet) and starts its decoding
// thread; gives `source` back as it is when no thread can be had.
std::unique_ptr<TSampleSource> ReadAhead(std::unique_ptr<TSampleSource> source);
