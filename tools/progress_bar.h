// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The progress line on standard error while files are analysed: files done,
// blocks per second and the time left, redrawn in place. Only on a terminal:
// a log or a pipe gets nothing. A terminal without control sequences
// (TERM=dumb) gets plain text: carriage returns and blanks.

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <string>

class TProgressBar {
 public:
  // Shown when `stream` is a terminal.
  TProgressBar(std::FILE* stream, size_t files, uint64_t totalBytes);

  bool Shown() const { return Enabled; }
  // Redraws, at most ten times a second.
  void Update(size_t filesDone, uint64_t bytesDone, uint64_t blocks);
  // Takes the line away (before other text goes to the terminal, and at the end).
  void Clear();

 private:
  // What takes the rest of the line away after `newLength` characters.
  std::string Erasing(size_t newLength) const;

  std::FILE* Stream;
  bool Enabled;
  bool Plain;
  size_t DrawnLength = 0;
  bool Drawn = false;
  size_t Files;
  uint64_t TotalBytes;
  std::chrono::steady_clock::time_point Start, LastDraw;
};
