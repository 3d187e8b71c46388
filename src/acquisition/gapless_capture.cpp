// SPDX-License-Identifier: GPL-3.0-or-later
#include "acquisition/gapless_capture.h"

#include <algorithm>
#include <new>

// Start queues the ring, Collect moves filled headers into Stream, and Consume advances Head past
// what was used. Stop resets all of this and also cleans up after a failed Start. A pointer from
// Front() holds only until Stream next changes.
bool TGaplessCapture::Start(TWaveInDevice& device, size_t headerBytes, int count, size_t streamLimit) {
  Stop(nullptr);
  if (count < 1 || headerBytes == 0 || headerBytes > UINT32_MAX) return false;
  try {
    Buffers.assign(static_cast<size_t>(count), std::vector<uint8_t>(headerBytes));
    Headers.assign(static_cast<size_t>(count), TWaveHeader{});
    Stream.reserve(std::min(streamLimit, headerBytes * count * 2));
  } catch (const std::bad_alloc&) {
    Stop(nullptr);
    return false;
  }
  // At least one header must fit, or Append would cut into every full one.
  Limit = std::max(streamLimit, headerBytes);
  for (size_t i = 0; i < Headers.size(); ++i) {
    Headers[i].Data = Buffers[i].data();
    Headers[i].BufferLength = static_cast<uint32_t>(headerBytes);
    if (device.PrepareHeader(&Headers[i]) != TWaveResult::Ok || device.AddBuffer(&Headers[i]) != TWaveResult::Ok) {
      Stop(&device);
      return false;
    }
  }
  return true;
}

bool TGaplessCapture::Collect(TWaveInDevice& device) {
  // The device fills the headers in the order they were queued.
  for (size_t seen = 0; seen < Headers.size(); ++seen) {
    TWaveHeader& h = Headers[Next];
    // Next stays on the first unfilled header, so the order carries over to the next call.
    if (!(h.Flags & WHDR_DONE)) break;
    Append(h.Data, std::min(h.BytesRecorded, h.BufferLength));
    if (device.AddBuffer(&h) != TWaveResult::Ok) return false;
    Next = (Next + 1) % Headers.size();
  }
  return true;
}

void TGaplessCapture::Stop(TWaveInDevice* device) {
  if (device) {
    // Reset comes first so that the device lets go of the queued headers before their memory is
    // freed below.
    device->Reset();
    for (TWaveHeader& h : Headers) device->UnprepareHeader(&h);
  }
  Headers.clear();
  Buffers.clear();
  Stream.clear();
  Stream.shrink_to_fit();
  Head = Next = 0;
  Dropped = 0;
}

void TGaplessCapture::Consume(size_t bytes) {
  Head += std::min(bytes, Available());
  // Move the rest to the front once the consumed part outweighs it.
  if (Head > Stream.size() / 2) {
    // With 100 bytes held and Head at 60, the last 40 move down; at 50 nothing moves yet.
    Stream.erase(Stream.begin(), Stream.begin() + static_cast<std::ptrdiff_t>(Head));
    Head = 0;
  }
}

void TGaplessCapture::Append(const uint8_t* data, size_t bytes) {
  Stream.insert(Stream.end(), data, data + bytes);
  if (Available() > Limit) {
    const size_t excess = Available() - Limit;
    Dropped += excess;
    Consume(excess);
  }
}
