// SPDX-License-Identifier: GPL-3.0-or-later
#include "document/document.h"

#include <algorithm>


// Keeps read positions on whole samples: at two bytes per sample, offset 7 becomes 6. Seek also
// limits a request to the valid data, while FollowDevice lets a recording push DataLength forward.
uint32_t WholeSamples(uint32_t bytes, int bytesPerSample) {
  return bytesPerSample == 2 ? bytes & ~uint32_t{1} : bytes;
}

uint32_t TDocument::End() const { return WholeSamples(DataLength, Settings.BytesPerSample()); }

uint32_t TDocument::Seek(uint32_t bytes) {
  PositionBytes = WholeSamples(std::min(bytes, DataLength), Settings.BytesPerSample());
  return Position;
}

void TDocument::FollowDevice(uint32_t base, uint32_t moved, int bytesPerSample, bool recording) {
  PositionBytes = WholeSamples(base + moved, bytesPerSample);
  if (recording && Position > DataLength) DataLength = Position;
}

void TDocument::AddSampleReader(const void* owner, std::function<void()> stop) {
  // Removing first leaves one entry per owner, so registering again replaces the old stop.
  RemoveSampleReader(owner);
  SampleReaders.emplace_back(owner, std::move(stop));
}

void TDocument::RemoveSampleReader(const void* owner) {
  std::erase_if(SampleReaders, [owner](const auto& reader) { return reader.first == owner; });
}

void TDocument::SamplesChanging() {
  // A stop must not add or remove readers, since that would upset this loop.
  for (const auto& reader : SampleReaders) reader.second();
}
