// SPDX-License-Identifier: GPL-3.0-or-later
#include "wavefile/mpeg_sync.h"

#include <algorithm>
#include <array>
#include <climits>
#include <string_view>
#include <vector>

namespace {

// Bit rates in kbit/s by [MPEG-1 or not][layer I, II, III][index]; 0 is free format, which has no length.
constexpr int BitRates[2][3][15] = {
    {{0, 32, 64, 96, 128, 160, 192, 224, 256, 288, 320, 352, 384, 416, 448},
     {0, 32, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320, 384},
     {0, 32, 40, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320}},
    {{0, 32, 48, 56, 64, 80, 96, 112, 128, 144, 160, 176, 192, 224, 256},
     {0, 8, 16, 24, 32, 40, 48, 56, 64, 80, 96, 112, 128, 144, 160},
     {0, 8, 16, 24, 32, 40, 48, 56, 64, 80, 96, 112, 128, 144, 160}},
};
// Sample rates by version field (0: MPEG-2.5, 2: MPEG-2, 3: MPEG-1; 1 is reserved) and index.
constexpr int SampleRates[4][3] = {{11025, 12000, 8000}, {0, 0, 0}, {22050, 24000, 16000}, {44100, 48000, 32000}};

struct TFrameHeader {
  int Version = 0, Layer = 0, Rate = 0;  // Layer 1..3
  uint32_t Length = 0;                    // bytes of the whole frame
  bool Mono = false;
  bool Protected = false;                 // a CRC follows the header
};

// The header at `p` (4 bytes), or Length 0 when these bytes are no frame header.
TFrameHeader ParseHeader(const uint8_t* p) {
  TFrameHeader h;
  if (p[0] != 0xFF || (p[1] & 0xE0) != 0xE0) return h;
  const int version = (p[1] >> 3) & 3, layerBits = (p[1] >> 1) & 3;
  const int bitIndex = p[2] >> 4, rateIndex = (p[2] >> 2) & 3, padding = (p[2] >> 1) & 1;
  if (version == 1 || layerBits == 0 || bitIndex == 0 || bitIndex == 15 || rateIndex == 3) return h;
  h.Version = version;
  h.Layer = 4 - layerBits;
  h.Mono = (p[3] >> 6) == 3;
  h.Protected = (p[1] & 1) == 0;
  h.Rate = SampleRates[version][rateIndex];
  const int64_t bits = static_cast<int64_t>(BitRates[version == 3 ? 0 : 1][h.Layer - 1][bitIndex]) * 1000;
  if (h.Layer == 1) {
    h.Length = static_cast<uint32_t>((12 * bits / h.Rate + padding) * 4);
  } else {
    const int64_t factor = h.Layer == 3 && version != 3 ? 72 : 144;
    h.Length = static_cast<uint32_t>(factor * bits / h.Rate + padding);
  }
  return h;
}

// After the last frame a decoder read to the end, nothing but a tag: any
// other bytes are frames it stopped at, or a frame cut off.
bool OnlyTagsFollow(std::FILE* stream, uint64_t start, uint64_t from, uint64_t end) {
  constexpr uint64_t Id3v1Bytes = 128;
  constexpr std::string_view Id3v1 = "TAG", Ape = "APETAGEX";
  if (from == end) return true;
  std::array<char, 8> head{};
  if (fseeko(stream, static_cast<off_t>(start + from), SEEK_SET) != 0) return false;
  const size_t got = std::fread(head.data(), 1, head.size(), stream);
  const std::string_view text(head.data(), got);
  return (end - from == Id3v1Bytes && text.substr(0, Id3v1.size()) == Id3v1) || text.substr(0, Ape.size()) == Ape;
}

}  // namespace

bool BeginsWithId3(std::FILE* stream) {
  std::array<char, 3> head{};
  return fseeko(stream, 0, SEEK_SET) == 0 && std::fread(head.data(), 1, head.size(), stream) == head.size() &&
         head[0] == 'I' && head[1] == 'D' && head[2] == '3';
}

TMpegSync FindMpegFrames(std::FILE* stream, uint64_t from, uint64_t limit) {
  // The longest frame a header can describe is under 3 KB (layer II, 160 kbit/s at 8 kHz).
  constexpr size_t Window = 64 * 1024, LongestFrame = 8 * 1024;
  std::vector<uint8_t> buffer(Window + LongestFrame + 4);
  for (uint64_t base = from; base < from + limit; base += Window) {
    if (fseeko(stream, static_cast<off_t>(base), SEEK_SET) != 0) return {};
    const size_t got = std::fread(buffer.data(), 1, buffer.size(), stream);
    if (got < 8) return {};
    for (size_t i = 0; i < std::min(Window, got - 4); ++i) {
      const TFrameHeader first = ParseHeader(&buffer[i]);
      if (first.Length < 4 || i + first.Length + 4 > got) continue;
      const TFrameHeader next = ParseHeader(&buffer[i + first.Length]);
      if (next.Length > 0 && next.Version == first.Version && next.Layer == first.Layer && next.Rate == first.Rate)
        return {static_cast<int64_t>(base + i), first.Layer};
    }
    if (got < buffer.size()) return {};
  }
  return {};
}

TMpegFrameChain CheckMpegFrameChain(std::FILE* stream, uint64_t start, const int64_t* offsets, size_t count,
                                    uint64_t end) {
  constexpr int Mpeg1 = 3;
  TMpegFrameChain chain;
  if (count == 0) return chain;
  TFrameHeader first;
  int least = INT32_MAX;
  uint64_t lastEnd = 0;
  // The frames lie one after another: read in windows, not a seek per header.
  constexpr size_t Window = 256 * 1024;
  std::vector<uint8_t> window(Window);
  uint64_t windowAt = 0;
  size_t windowBytes = 0;
  for (size_t i = 0; i < count; ++i) {
    if (offsets[i] < 0) return chain;
    const auto at = static_cast<uint64_t>(offsets[i]);
    if (at < windowAt || at + 4 > windowAt + windowBytes) {
      if (fseeko(stream, static_cast<off_t>(start + at), SEEK_SET) != 0) return chain;
      windowAt = at;
      windowBytes = std::fread(window.data(), 1, window.size(), stream);
      if (windowBytes < 4) return chain;
    }
    const uint8_t* bytes = &window[at - windowAt];
    const TFrameHeader h = ParseHeader(bytes);
    if (i == 0) first = h;
    if (h.Length == 0 || h.Version != Mpeg1 || h.Layer != 3 || h.Rate != first.Rate || h.Mono != first.Mono) return chain;
    const uint64_t next = i + 1 < count ? static_cast<uint64_t>(offsets[i + 1]) : end;
    const uint64_t frameEnd = static_cast<uint64_t>(offsets[i]) + h.Length;
    lastEnd = frameEnd;
    // Junk between frames, or a last frame cut off: where a decoder resynchronises.
    if (i + 1 < count ? frameEnd != next : frameEnd > next) return chain;
    const int sideInfo = h.Mono ? 17 : 32;
    least = std::min(least, static_cast<int>(h.Length) - 4 - (h.Protected ? 2 : 0) - sideInfo);
  }
  if (least <= 0 || !OnlyTagsFollow(stream, start, lastEnd, end)) return chain;
  chain.Unbroken = true;
  chain.LeastMainDataBytes = least;
  return chain;
}
