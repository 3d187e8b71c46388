// SPDX-License-Identifier: GPL-3.0-or-later
#include "spill_buffer.h"

#include <unistd.h>

TSpillBuffer::~TSpillBuffer() {
  if (Spill) std::fclose(Spill);
}

void TSpillBuffer::Append(std::string_view text) {
  std::lock_guard lock(Mutex);
  Memory.append(text);
  if (Memory.size() <= MemoryLimit || SpillFailed) return;
  // Without a temporary file the text stays in memory: late is better than lost.
  if (!Spill && !(Spill = std::tmpfile())) {
    SpillFailed = true;
    return;
  }
  if (std::fwrite(Memory.data(), 1, Memory.size(), Spill) != Memory.size() || std::fflush(Spill) != 0) {
    // What part of it reached the file goes again, so it must go from there.
    SpillFailed = true;
    std::clearerr(Spill);
    if (ftruncate(fileno(Spill), static_cast<off_t>(SpillBytes)) != 0 ||
        fseeko(Spill, static_cast<off_t>(SpillBytes), SEEK_SET) != 0) {
      std::fclose(Spill);
      Spill = nullptr;
      Memory = "(output lost: the temporary file failed)\n" + Memory;
    }
    return;
  }
  SpillBytes += Memory.size();
  Memory.clear();
  Memory.shrink_to_fit();
}

bool TSpillBuffer::DrainTo(std::FILE* out) {
  std::lock_guard lock(Mutex);
  bool ok = true;
  if (Spill) {
    std::rewind(Spill);
    char block[1 << 16];
    for (size_t got; (got = std::fread(block, 1, sizeof block, Spill)) > 0;)
      ok = std::fwrite(block, 1, got, out) == got && ok;
    ok = !std::ferror(Spill) && ok;
    std::fclose(Spill);
    Spill = nullptr;
    SpillBytes = 0;
  }
  if (!Memory.empty()) ok = std::fwrite(Memory.data(), 1, Memory.size(), out) == Memory.size() && ok;
  Memory.clear();
  return ok;
}
