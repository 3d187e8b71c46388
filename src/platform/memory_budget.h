// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The largest single block the analyzer's parts may allocate. Unlimited in
// the program; tests lower it to make allocations fail as if memory ran out.

#include <cstddef>
#include <cstdint>
#include <new>
#include <stdexcept>
#include <vector>

class TMemoryBudget {
 public:
  size_t Limit = static_cast<size_t>(-1);

  bool Fits(size_t bytes) const { return bytes <= Limit; }

  // Resizes a byte buffer within Limit; false (buffer unchanged) when memory runs out.
  bool AllocateBytes(std::vector<uint8_t>& buffer, size_t bytes) const {
    if (!Fits(bytes)) return false;
    try {
      buffer.resize(bytes);
      // A block that shrinks a lot gives its memory back.
      if (buffer.capacity() > 2 * bytes + 4096) buffer.shrink_to_fit();
    } catch (const std::bad_alloc&) {
      return false;
    } catch (const std::length_error&) {
      return false;
    }
    return true;
  }
};
