#include "wavefile/wave_file.h"

#include <array>
#include <cstdint>

namespace {

constexpr uint32_t FourCCWave = MakeFourCC('W', 'A', 'V', 'E');
constexpr uint32_t FourCCFmt = MakeFourCC('f', 'm', 't', ' ');
constexpr uint32_t FourCCData = MakeFourCC('d', 'a', 't', 'a');

// The three fields read end at byte 14 of the format body.
constexpr uint32_t FormatFieldsEnd = 14;

uint16_t LE16(const uint8_t* p) { return static_cast<uint16_t>(p[0] | p[1] << 8); }
uint32_t LE32(const uint8_t* p) {
  return static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8 | static_cast<uint32_t>(p[2]) << 16 |
         static_cast<uint32_t>(p[3]) << 24;
}
void Put16(uint8_t* p, uint16_t v) {
  p[0] = static_cast<uint8_t>(v);
  p[1] = static_cast<uint8_t>(v >> 8);
}
void Put32(uint8_t* p, uint32_t v) {
  for (int i = 0; i < 4; ++i) p[i] = static_cast<uint8_t>(v >> (8 * i));
}

// A chunk whose body the file cannot hold is as broken as a missing one; checking
// first keeps a forged size from turning into a huge allocation.
bool FileHoldsBody(const TRiffFile& file, const TRiffChunk& chunk) {
  return file.BytesFrom(chunk.BodyOffset()) >= chunk.Size;
}

}  // namespace

TWaveReadResult ReadWave(TRiffFile& file, TWaveContents& wave, const TByteAllocator& allocate) {
  TRiffChunk riff;
  riff.FormType = FourCCWave;
  if (!file.Descend(riff, nullptr, TRiffSearch::Riff)) return TWaveReadResult::Invalid;

  TRiffChunk format;
  format.Id = FourCCFmt;
  if (!file.Descend(format, &riff, TRiffSearch::Chunk)) return TWaveReadResult::Invalid;
  if (!FileHoldsBody(file, format)) return TWaveReadResult::Invalid;
  std::vector<uint8_t> body;
  if (!allocate(body, format.Size)) return TWaveReadResult::NoFormatMemory;
  if (file.Read(body.data(), format.Size) != format.Size) return TWaveReadResult::Invalid;
  if (format.Size < FormatFieldsEnd) return TWaveReadResult::Invalid;

  wave.Channels = LE16(body.data() + 2);
  wave.SamplesPerSec = LE32(body.data() + 4);
  wave.BlockAlign = LE16(body.data() + 12);
  if (wave.Channels == 2) return TWaveReadResult::Stereo;
  // No channels would divide by zero; another width per sample, or a rate of
  // zero or beyond what the analyzer's signed rate holds, cannot be analysed.
  if (wave.Channels == 0) return TWaveReadResult::Invalid;
  wave.BytesPerSample = static_cast<uint16_t>(wave.BlockAlign / wave.Channels);
  if (wave.BytesPerSample != 1 && wave.BytesPerSample != 2) return TWaveReadResult::Invalid;
  if (wave.SamplesPerSec == 0 || wave.SamplesPerSec > static_cast<uint32_t>(INT32_MAX))
    return TWaveReadResult::Invalid;

  // The data chunk counts only behind the format chunk.
  if (!file.Ascend(format)) return TWaveReadResult::Invalid;
  TRiffChunk data;
  data.Id = FourCCData;
  if (!file.Descend(data, &riff, TRiffSearch::Chunk)) return TWaveReadResult::Invalid;
  wave.DataLength = data.Size;
  if (data.Size == 0 || !FileHoldsBody(file, data)) return TWaveReadResult::Invalid;
  std::vector<uint8_t> samples;
  if (!allocate(samples, data.Size)) return TWaveReadResult::NoDataMemory;
  if (file.Read(samples.data(), data.Size) != data.Size) return TWaveReadResult::Invalid;
  wave.Samples = std::move(samples);
  return TWaveReadResult::Ok;
}

bool WriteWave(TRiffFile& file, uint32_t samplesPerSec, uint16_t bytesPerSample, const uint8_t* data,
               uint32_t length) {
  TRiffChunk riff;
  riff.FormType = FourCCWave;
  if (!file.CreateChunk(riff, TRiffSearch::Riff)) return false;

  std::array<uint8_t, 16> record{};
  Put16(&record[0], 1);  // PCM
  Put16(&record[2], 1);  // mono
  Put32(&record[4], samplesPerSec);
  Put32(&record[8], bytesPerSample * samplesPerSec);
  Put16(&record[12], bytesPerSample);
  Put16(&record[14], static_cast<uint16_t>(8 * bytesPerSample));
  TRiffChunk format;
  format.Id = FourCCFmt;
  if (!file.CreateChunk(format, TRiffSearch::Chunk) || !file.Write(record.data(), record.size()) ||
      !file.Ascend(format))
    return false;

  TRiffChunk samples;
  samples.Id = FourCCData;
  if (!file.CreateChunk(samples, TRiffSearch::Chunk) || !file.Write(data, length) || !file.Ascend(samples))
    return false;
  return file.Ascend(riff);
}
