// libFuzzer target: any bytes as a wave file. Reading must never crash, leak
// or read outside the input; whatever it accepts must survive being written
// and read back unchanged.

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "wavefile/riff_file.h"
#include "wavefile/wave_file.h"

namespace {

// Claimed sizes are checked against the input first, so nothing honest needs more.
constexpr size_t AllocationLimit = 64u << 20;

bool Allocate(std::vector<uint8_t>& buffer, size_t bytes) {
  if (bytes > AllocationLimit) return false;
  buffer.resize(bytes);
  return true;
}

bool ReadFromMemory(const uint8_t* data, size_t size, TWaveContents& wave, TWaveReadResult& result) {
  std::FILE* stream = fmemopen(const_cast<uint8_t*>(data), size, "rb");
  if (!stream) return false;
  TRiffFile file;
  if (!file.AttachRead(stream)) return false;
  result = ReadWave(file, wave, Allocate);
  file.Close();
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  TWaveContents wave;
  TWaveReadResult result{};
  if (!ReadFromMemory(data, size, wave, result) || result != TWaveReadResult::Ok) return 0;
  if (wave.Samples.size() != wave.DataLength || wave.DataLength > size) std::abort();

  char* written = nullptr;
  size_t writtenSize = 0;
  std::FILE* out = open_memstream(&written, &writtenSize);
  if (!out) return 0;
  TRiffFile writer;
  writer.AttachWrite(out);
  bool ok = WriteWave(writer, wave.SamplesPerSec, wave.BytesPerSample, wave.Samples.data(), wave.DataLength);
  ok = writer.Close() && ok;
  if (!ok || writtenSize != 44 + wave.DataLength + (wave.DataLength & 1)) std::abort();

  TWaveContents back;
  TWaveReadResult backResult{};
  if (!ReadFromMemory(reinterpret_cast<const uint8_t*>(written), writtenSize, back, backResult) ||
      backResult != TWaveReadResult::Ok || back.Samples != wave.Samples || back.SamplesPerSec != wave.SamplesPerSec ||
      back.BytesPerSample != wave.BytesPerSample)
    std::abort();
  std::free(written);
  return 0;
}
