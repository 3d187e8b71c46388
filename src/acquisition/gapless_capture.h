// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Real Time capture without pause: a ring of headers stays queued on the
// input device, so it never has nowhere to put a sample, and the data of each
// header it fills joins one stream in order. The run loop takes its blocks
// from the front of that stream, back to back or overlapping by the hop.

#include <cstddef>
#include <cstdint>
#include <vector>

#include "platform/sound_system.h"

class TGaplessCapture {
 public:
  // Makes `count` headers of `headerBytes` each and queues them all on
  // `device`; the stream keeps at most `streamLimit` bytes. False when memory
  // ran out or the device refused a header (nothing is left queued then).
  bool Start(TWaveInDevice& device, size_t headerBytes, int count, size_t streamLimit);
  // Appends the data of every header the device has filled, oldest first,
  // and queues each again at once. False when the device refused one.
  bool Collect(TWaveInDevice& device);
  // Takes every header back from the device and forgets the stream.
  void Stop(TWaveInDevice* device);

  bool Active() const { return !Headers.empty(); }
  // Bytes waiting to be analysed, and the oldest of them.
  size_t Available() const { return Stream.size() - Head; }
  const uint8_t* Front() const { return Stream.data() + Head; }
  // Drops the oldest `bytes` (at most Available()).
  void Consume(size_t bytes);
  // Bytes dropped because the analysis fell more than streamLimit behind.
  uint64_t Overrun() const { return Dropped; }

 private:
  void Append(const uint8_t* data, size_t bytes);

  std::vector<std::vector<uint8_t>> Buffers;
  std::vector<TWaveHeader> Headers;
  size_t Next = 0;  // the header the device fills first
  std::vector<uint8_t> Stream;
  size_t Head = 0;
  size_t Limit = 0;
  uint64_t Dropped = 0;
};
