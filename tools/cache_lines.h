// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Asking for memory's cache lines ahead of their use. Where another core
// last read a buffer, the first store to each of its lines waits for that
// core to let go of it, and stores leave the core in order: every store
// after it waits too. Asked for while the transform runs, the lines are
// this core's by the time they are written.

#include <cstddef>

// The lines of [data, data + bytes) into this core's cache, ready to be
// written (for reading only, on a processor that cannot ask for writing).
void PrefetchForWriting(const void* data, size_t bytes);
// The lines of [data, data + bytes) into this core's cache, to be read.
void PrefetchForReading(const void* data, size_t bytes);
