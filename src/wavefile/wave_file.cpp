// SPDX-License-Identifier: GPL-3.0-or-later
#include "wavefile/wave_file.h"

#include <algorithm>
#include <array>
#include <cstdint>

namespace {

constexpr uint32_t FourCCWave = MakeFourCC('W', 'A', 'V', 'E');
constexpr uint32_t FourCCFmt = MakeFourCC('f', 'm', 't', ' ');
constexpr uint32_t FourCCData = MakeFourCC('d', 'a', 't', 'a');

// The three fields the layout needs end at byte 14 of the format body.
constexpr uint32_t FormatFieldsEnd = 14;
// WAVE_FORMAT_EXTENSIBLE: the subformat GUID at byte 24 starts with the
// format tag it stands for; the other 14 bytes are the same for every tag.
constexpr uint32_t SubFormatOffset = 24;
constexpr uint32_t ExtensibleEnd = 40;
constexpr std::array<uint8_t, 14> ExtensibleGuidTail = {0x00, 0x00, 0x00, 0x00, 0x10, 0x00, 0x80,
                                                         0x00, 0x00, 0xAA, 0x00, 0x38, 0x9B, 0x71};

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

// A format chunk whose body the file cannot hold is as broken as a missing one;
// checking first keeps a forged size from turning into a huge allocation.
bool FileHoldsBody(const TRiffFile& file, const TRiffChunk& chunk) {
  return file.BytesFrom(chunk.BodyOffset()) >= chunk.Size;
}

// Old tools leave the alignment 0 or wrong. Where the alignment alone gives a
// mono sample of 1 or 2 bytes it decides, as the mono reader requires; otherwise PCM's
// width follows from the bits field, as the decoder would take it. A bits
// field of 0 says nothing: the alignment stands, and the note says so.
void RepairPcmAlignment(TWaveContents& wave) {
  if (wave.FormatTag != WaveFormatPcm) return;
  const bool alignmentReadsMono = wave.Channels == 1 && (wave.BlockAlign == 1 || wave.BlockAlign == 2);
  if (wave.BitsField == 0) {
    if (alignmentReadsMono) wave.Repair = THeaderRepair::ZeroBits;
    return;
  }
  const uint32_t computed = static_cast<uint32_t>(wave.Channels) * ((wave.BitsField + 7u) / 8u);
  if (alignmentReadsMono || computed == wave.BlockAlign || computed > UINT16_MAX) return;
  wave.BlockAlign = static_cast<uint16_t>(computed);
  wave.Repair = THeaderRepair::BlockAlign;
}

}  // namespace

TWaveReadResult ReadWaveLayout(TRiffFile& file, TWaveContents& wave, const TByteAllocator& allocate) {
  TRiffChunk riff;
  riff.FormType = FourCCWave;
  // Another container (RF64, W64, AIFF, FLAC, Ogg, MP3...) is the decoder's.
  if (!file.Descend(riff, nullptr, TRiffSearch::Riff)) return TWaveReadResult::NotMonoPcm;

  TRiffChunk format;
  format.Id = FourCCFmt;
  if (!file.Descend(format, &riff, TRiffSearch::Chunk)) return TWaveReadResult::Invalid;
  if (!FileHoldsBody(file, format)) return TWaveReadResult::Invalid;
  std::vector<uint8_t> body;
  if (!allocate(body, format.Size)) return TWaveReadResult::NoFormatMemory;
  if (file.Read(body.data(), format.Size) != format.Size) return TWaveReadResult::Invalid;
  if (format.Size < FormatFieldsEnd) return TWaveReadResult::Invalid;

  wave.FoundFormat = true;
  wave.FormatTag = LE16(body.data());
  wave.Channels = LE16(body.data() + 2);
  wave.SamplesPerSec = LE32(body.data() + 4);
  wave.BlockAlign = LE16(body.data() + 12);
  if (format.Size >= 16) wave.BitsField = LE16(body.data() + 14);
  if (wave.FormatTag == WaveFormatExtensible && format.Size >= ExtensibleEnd &&
      std::equal(ExtensibleGuidTail.begin(), ExtensibleGuidTail.end(), body.begin() + SubFormatOffset + 2))
    wave.FormatTag = LE16(body.data() + SubFormatOffset);
  // No channels would divide by zero.
  if (wave.Channels == 0) return TWaveReadResult::Invalid;
  wave.DeclaredBlockAlign = wave.BlockAlign;
  RepairPcmAlignment(wave);
  // PCM with neither an alignment nor a bits field has no width to read by.
  if (wave.FormatTag == WaveFormatPcm && wave.BlockAlign == 0) return TWaveReadResult::Invalid;
  wave.BytesPerSample = static_cast<uint16_t>(wave.BlockAlign / wave.Channels);
  // Other encodings, more channels or wider samples are never read as mono
  // PCM bytes: the decoder converts them.
  const bool monoPcm = wave.FormatTag == WaveFormatPcm && wave.Channels == 1 &&
                       (wave.BytesPerSample == 1 || wave.BytesPerSample == 2);
  // Wider mono PCM is the decoder's only when the bits field agrees with the
  // alignment; otherwise the header contradicts itself and stays refused.
  if (wave.FormatTag == WaveFormatPcm && wave.Channels == 1 && !monoPcm &&
      (wave.BitsField + 7) / 8 != wave.BytesPerSample)
    return TWaveReadResult::Invalid;
  // A rate of zero or beyond what the analyzer's signed rate holds cannot be analysed.
  if (monoPcm && (wave.SamplesPerSec == 0 || wave.SamplesPerSec > static_cast<uint32_t>(INT32_MAX)))
    return TWaveReadResult::Invalid;
  const TWaveReadResult broken = monoPcm ? TWaveReadResult::Invalid : TWaveReadResult::NotMonoPcm;

  // The data chunk counts only behind the format chunk.
  if (!file.Ascend(format)) return broken;
  TRiffChunk data;
  data.Id = FourCCData;
  if (!file.Descend(data, &riff, TRiffSearch::Chunk)) return broken;
  wave.DataLength = data.Size;
  wave.DataOffset = data.BodyOffset();
  if (data.Size == 0) return broken;
  // A streaming writer leaves 0xFFFFFFFF or 0x7FFFF000 here, a cut file less
  // than it says: read what is there, whole samples only.
  uint64_t held = file.BytesFrom(data.BodyOffset());
  if (held < data.Size) {
    wave.Truncated = true;
    uint16_t unit = std::max<uint16_t>(wave.BytesPerSample, 1);
    wave.DataLength = static_cast<uint32_t>(held / unit * unit);
    if (wave.DataLength == 0) return broken;
  }
  return monoPcm ? TWaveReadResult::Ok : TWaveReadResult::NotMonoPcm;
}

TWaveReadResult ReadWave(TRiffFile& file, TWaveContents& wave, const TByteAllocator& allocate) {
  TWaveReadResult result = ReadWaveLayout(file, wave, allocate);
  if (result != TWaveReadResult::Ok) return result;
  std::vector<uint8_t> samples;
  if (!allocate(samples, wave.DataLength)) return TWaveReadResult::NoDataMemory;
  if (file.Read(samples.data(), wave.DataLength) != wave.DataLength) return TWaveReadResult::Invalid;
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
