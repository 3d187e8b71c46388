// SPDX-License-Identifier: GPL-3.0-or-later
// libFuzzer target: any bytes as a sound file. Reading must never crash, leak
// or read outside the input, through the wave reader and through the decoder;
// the sample source must give what the whole-file reader gives; whatever the
// wave reader accepts must survive being written and read back unchanged.

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "wavefile/riff_file.h"
#include "wavefile/sample_source.h"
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

// A compressed input can decode to far more than its size: enough is read to
// exercise the decoder, then the source is dropped half-way, which must be clean too.
constexpr size_t MostDecodedBytes = 1u << 22;

// Every source the input opens reads in whole samples and gives, for a wave
// file the reader takes byte for byte, exactly the bytes of the data chunk.
void ReadAsSource(const uint8_t* data, size_t size, int channel, const std::vector<uint8_t>* waveSamples) {
  std::FILE* stream = fmemopen(const_cast<uint8_t*>(data), size, "rb");
  if (!stream) return;
  TSourceOpen opened = OpenSampleStream(stream, channel);
  if (opened.Status != TSourceStatus::Ok) return;
  TSampleSource& source = *opened.Source;
  const TSourceInfo& info = source.Info();
  if (info.BytesPerSample != 1 && info.BytesPerSample != 2) std::abort();
  if (info.Converted == (waveSamples != nullptr)) std::abort();
  std::vector<uint8_t> got, block(3001);
  while (got.size() < MostDecodedBytes) {
    size_t n = source.Read(block.data(), block.size());
    if (n == 0) break;
    if (n > block.size() || (info.Converted && n % info.BytesPerSample)) std::abort();
    got.insert(got.end(), block.begin(), block.begin() + static_cast<std::ptrdiff_t>(n));
  }
  if (waveSamples && got != *waveSamples) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  TWaveContents wave;
  TWaveReadResult result{};
  if (!ReadFromMemory(data, size, wave, result)) return 0;
  ReadAsSource(data, size, size % 3, result == TWaveReadResult::Ok ? &wave.Samples : nullptr);
  if (result != TWaveReadResult::Ok) return 0;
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
