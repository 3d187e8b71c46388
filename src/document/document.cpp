#include "document/document.h"

#include <algorithm>

#include "acquisition/analyzer.h"

uint32_t WholeSamples(uint32_t bytes, int bytesPerSample) {
  return bytesPerSample == 2 ? bytes & ~uint32_t{1} : bytes;
}

uint32_t TDocument::End() const { return WholeSamples(DataLength, A.Settings.BytesPerSample()); }

uint32_t TDocument::Seek(uint32_t bytes) {
  Position = WholeSamples(std::min(bytes, DataLength), A.Settings.BytesPerSample());
  return Position;
}
