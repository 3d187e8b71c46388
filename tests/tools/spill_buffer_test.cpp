// SPDX-License-Identifier: GPL-3.0-or-later
// Output waiting for its turn: whatever went in comes out once, in order,
// whether it stayed in memory or went to the temporary file, drained in one
// go or bit by bit.

#include <gtest/gtest.h>
#include <stdlib.h>

#include <cstdio>
#include <string>

#include "spill_buffer.h"

namespace {

std::string Drain(TSpillBuffer& buffer) {
  char* text = nullptr;
  size_t size = 0;
  std::FILE* out = open_memstream(&text, &size);
  EXPECT_TRUE(buffer.DrainTo(out));
  std::fclose(out);
  std::string drained(text, size);
  std::free(text);
  return drained;
}

TEST(SpillBufferTest, KeepsOrderAcrossMemoryAndTheTemporaryFile) {
  struct TCase {
    size_t Limit;
    int Pieces;
    int DrainEvery;  // 0: once at the end
  };
  const TCase cases[] = {{1 << 20, 50, 0}, {64, 500, 0}, {64, 500, 37}, {1, 200, 1}};
  for (const TCase& c : cases) {
    SCOPED_TRACE("limit " + std::to_string(c.Limit) + ", drain every " + std::to_string(c.DrainEvery));
    TSpillBuffer buffer(c.Limit);
    std::string expected, got;
    for (int i = 0; i < c.Pieces; ++i) {
      const std::string piece = std::to_string(i) + ",line of block " + std::to_string(i * 7) + "\n";
      buffer.Append(piece);
      expected += piece;
      if (c.DrainEvery && i % c.DrainEvery == 0) got += Drain(buffer);
    }
    got += Drain(buffer);
    EXPECT_EQ(got, expected);
    EXPECT_EQ(Drain(buffer), "") << "nothing comes out twice";
  }
}

}  // namespace
