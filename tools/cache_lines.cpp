// SPDX-License-Identifier: GPL-3.0-or-later
#include "cache_lines.h"

#include <cstdint>

#if defined(__x86_64__) || defined(__i386__)
#include <cpuid.h>
#endif

namespace {

constexpr size_t LineBytes = 64;

// The first line that holds a byte of `data`.
const char* LineOf(const void* data) {
  return reinterpret_cast<const char*>(reinterpret_cast<uintptr_t>(data) & ~static_cast<uintptr_t>(LineBytes - 1));
}

#if defined(__x86_64__) || defined(__i386__)
// PREFETCHW came later than the other prefetches: asked of the processor once.
bool CanPrefetchForWriting() {
  static const bool can = [] {
    unsigned eax = 0, ebx = 0, ecx = 0, edx = 0;
    return __get_cpuid(0x80000001u, &eax, &ebx, &ecx, &edx) != 0 && (ecx & (1u << 8)) != 0;
  }();
  return can;
}

// Written out: the compiler emits the instruction only where every build target has it.
void PrefetchLinesForWriting(const char* at, const char* end) {
  for (; at < end; at += LineBytes) asm volatile("prefetchw %0" : : "m"(*at));
}
#endif

}  // namespace

void PrefetchForReading(const void* data, size_t bytes) {
  const char* end = static_cast<const char*>(data) + bytes;
  for (const char* at = LineOf(data); at < end; at += LineBytes) __builtin_prefetch(at, 0, 3);
}

void PrefetchForWriting(const void* data, size_t bytes) {
#if defined(__x86_64__) || defined(__i386__)
  if (CanPrefetchForWriting()) {
    PrefetchLinesForWriting(LineOf(data), static_cast<const char*>(data) + bytes);
    return;
  }
#endif
  PrefetchForReading(data, bytes);
}
