// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Output of one file that waits for its turn: kept in memory up to a limit,
// beyond it in a temporary file, so that a long --blocks listing that must
// wait behind another file does not grow the memory. Thread-safe.

#include <cstdio>
#include <mutex>
#include <string>
#include <string_view>

class TSpillBuffer {
 public:
  explicit TSpillBuffer(size_t memoryLimit = 1 << 20) : MemoryLimit(memoryLimit) {}
  ~TSpillBuffer();
  TSpillBuffer(const TSpillBuffer&) = delete;
  TSpillBuffer& operator=(const TSpillBuffer&) = delete;

  void Append(std::string_view text);
  // Writes everything held so far to `out` and forgets it; false when a write failed.
  bool DrainTo(std::FILE* out);

 private:
  std::mutex Mutex;
  size_t MemoryLimit;
  std::string Memory;
  std::FILE* Spill = nullptr;  // holds what came before Memory when set
  size_t SpillBytes = 0;
  bool SpillFailed = false;
};
