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

// A moment's wait in a loop that looks at what other cores write: the core
// lets its neighbour on the same physical core run, and the loop's next look
// is not taken ahead of the store it waits for.
inline void CpuRelax() {
#if defined(__x86_64__) || defined(__i386__)
  __builtin_ia32_pause();
#endif
}
