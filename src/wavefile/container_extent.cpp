// SPDX-License-Identifier: GPL-3.0-or-later
#include "wavefile/container_extent.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <string_view>
#include <vector>

namespace {

// The file behind the stream, read by offset; every read is checked against its length.
class TBytesAt {
 public:
  explicit TBytesAt(std::FILE* stream) : Stream(stream) {
    if (fseeko(Stream, 0, SEEK_END) == 0) {
      off_t end = ftello(Stream);
      Length = end > 0 ? static_cast<uint64_t>(end) : 0;
    }
  }
  uint64_t Size() const { return Length; }
  bool Read(uint64_t offset, void* dest, size_t bytes) const {
    if (offset > Length || bytes > Length - offset) return false;
    return fseeko(Stream, static_cast<off_t>(offset), SEEK_SET) == 0 && std::fread(dest, 1, bytes, Stream) == bytes;
  }
  uint64_t From(uint64_t offset) const { return offset < Length ? Length - offset : 0; }

 private:
  std::FILE* Stream;
  uint64_t Length = 0;
};

uint64_t LE(const uint8_t* p, int bytes) {
  uint64_t v = 0;
  for (int i = bytes - 1; i >= 0; --i) v = v << 8 | p[i];
  return v;
}
uint64_t BE(const uint8_t* p, int bytes) {
  uint64_t v = 0;
  for (int i = 0; i < bytes; ++i) v = v << 8 | p[i];
  return v;
}
bool Is(const uint8_t* p, std::string_view id) { return std::memcmp(p, id.data(), id.size()) == 0; }

// Chunk walks stop after this many chunks: a forged file cannot make one take long.
constexpr int MostChunks = 4096;

void SetData(TContainerExtent& e, const TBytesAt& file, uint64_t offset, uint64_t bytes) {
  e.Declared = true;
  e.DeclaredBytes = bytes;
  e.HeldBytes = std::min(bytes, file.From(offset));
  e.Cut = e.HeldBytes < e.DeclaredBytes;
}

constexpr std::array<uint8_t, 16> W64Data = {'d', 'a', 't', 'a', 0xF3, 0xAC, 0xD3, 0x11,
                                             0x8C, 0xD1, 0x00, 0xC0, 0x4F, 0x8E, 0xDB, 0x8A};

// Sony Wave64: 16-byte GUIDs, 64-bit sizes that count the 24-byte header, 8-byte alignment.
void ReadW64(const TBytesAt& file, TContainerExtent& e) {
  uint64_t at = 40;
  for (int n = 0; n < MostChunks; ++n) {
    uint8_t header[24];
    if (!file.Read(at, header, sizeof header)) return;
    const uint64_t size = LE(header + 16, 8);
    if (std::equal(W64Data.begin(), W64Data.end(), header)) {
      if (size >= 24) SetData(e, file, at + 24, size - 24);
      return;
    }
    if (size < 24 || size > file.Size()) return;
    at += (size + 7) / 8 * 8;
  }
}

// RF64 and BW64: RIFF chunks whose 32-bit sizes of 0xFFFFFFFF stand for the ds64 chunk's 64-bit ones.
void ReadRf64(const TBytesAt& file, TContainerExtent& e) {
  uint8_t ds64[36];
  if (!file.Read(12, ds64, sizeof ds64) || !Is(ds64, "ds64")) return;
  const uint64_t dataSize = LE(ds64 + 8 + 8, 8);
  uint64_t at = 12;
  for (int n = 0; n < MostChunks; ++n) {
    uint8_t header[8];
    if (!file.Read(at, header, sizeof header)) return;
    const uint64_t size = LE(header + 4, 4);
    if (Is(header, "data")) {
      SetData(e, file, at + 8, size == 0xFFFFFFFFu ? dataSize : size);
      return;
    }
    at += 8 + size + (size & 1);
  }
}

// AIFF and AIFF-C: big-endian chunks of even length; COMM counts the frames,
// SSND holds them behind its offset and block size fields.
void ReadAiff(const TBytesAt& file, TContainerExtent& e) {
  uint64_t at = 12;
  bool haveData = false;
  for (int n = 0; n < MostChunks && !(haveData && e.DeclaredFrames >= 0); ++n) {
    uint8_t header[16];
    if (!file.Read(at, header, 8)) break;
    const uint64_t size = BE(header + 4, 4);
    if (Is(header, "COMM") && file.Read(at + 8, header + 8, 6)) e.DeclaredFrames = static_cast<int64_t>(BE(header + 10, 4));
    if (Is(header, "SSND") && size >= 8 && file.Read(at + 8, header + 8, 8)) {
      const uint64_t offset = BE(header + 8, 4);
      if (offset <= size - 8) SetData(e, file, at + 16 + offset, size - 8 - offset);
      haveData = true;
    }
    at += 8 + size + (size & 1);
  }
  if (!haveData) e.Declared = false;
}

// CAF: big-endian chunks with 64-bit sizes after the 8-byte file header;
// the desc chunk comes first and gives the bytes of a packet (0: packets of
// varying size), and the data chunk starts with a 4-byte edit count. A data
// size of -1 (a file written as a stream) runs to the end of the file.
void ReadCaf(const TBytesAt& file, TContainerExtent& e) {
  uint8_t desc[12 + 32];
  uint64_t packetBytes = 0;
  if (file.Read(8, desc, sizeof desc) && Is(desc, "desc")) packetBytes = BE(desc + 12 + 16, 4);
  uint64_t at = 8;
  for (int n = 0; n < MostChunks; ++n) {
    uint8_t header[12];
    if (!file.Read(at, header, sizeof header)) return;
    const uint64_t size = BE(header + 4, 8);
    if (Is(header, "data")) {
      const uint64_t audioAt = at + 16;
      const bool toTheEnd = size == UINT64_MAX;
      if (!toTheEnd && size < 4) return;
      if (!toTheEnd) SetData(e, file, audioAt, size - 4);
      // Packets of varying size need the packet table, which a cut file has lost.
      if ((!toTheEnd && !e.Cut) || packetBytes == 0) return;
      // What the file holds, in whole packets, stated as the chunk's size.
      const uint64_t held = file.From(audioAt) / packetBytes * packetBytes;
      const uint64_t stated = held + 4;
      for (size_t i = 0; i < 8; ++i) e.Patch[i] = static_cast<uint8_t>(stated >> (56 - 8 * i));
      e.PatchAt = at + 4;
      e.PatchBytes = 8;
      e.ReadableBytes = audioAt + held;
      return;
    }
    if (size > file.Size()) return;
    at += 12 + size;
  }
}

// Sun/NeXT AU: the header gives the data's offset and size (0xFFFFFFFF: not known).
void ReadAu(const TBytesAt& file, TContainerExtent& e) {
  uint8_t header[12];
  if (!file.Read(0, header, sizeof header)) return;
  const uint64_t offset = BE(header + 4, 4), size = BE(header + 8, 4);
  if (size != 0xFFFFFFFFu) SetData(e, file, offset, size);
}

// Ogg: the last page must be whole and carry the end-of-stream flag. A page
// is at most 27 + 255 + 255 * 255 bytes, so the last one starts in the final 65307.
void ReadOgg(const TBytesAt& file, TContainerExtent& e) {
  constexpr uint64_t LongestPage = 27 + 255 + 255 * 255;
  const uint64_t start = file.Size() > LongestPage ? file.Size() - LongestPage : 0;
  std::vector<uint8_t> tail(static_cast<size_t>(file.Size() - start));
  if (!file.Read(start, tail.data(), tail.size())) return;
  e.Cut = true;
  // The last page the file holds whole: the end of the file, with the flag,
  // or, in a file cut inside a page, the end of what can be decoded.
  for (size_t i = tail.size() >= 27 ? tail.size() - 27 + 1 : 0; i-- > 0;) {
    if (!Is(&tail[i], "OggS") || tail[i + 4] != 0) continue;
    const size_t segments = tail[i + 26];
    if (i + 27 + segments > tail.size()) continue;
    size_t body = 0;
    for (size_t s = 0; s < segments; ++s) body += tail[i + 27 + s];
    const size_t pageEnd = i + 27 + segments + body;
    if (pageEnd > tail.size()) continue;
    if (pageEnd == tail.size()) {
      e.Cut = (tail[i + 5] & 0x04) == 0;
    } else {
      e.ReadableBytes = start + pageEnd;
    }
    return;
  }
}

struct TContainerKind {
  TContainer Kind;
  size_t At;
  std::string_view Magic;
  void (*Read)(const TBytesAt&, TContainerExtent&);
};
constexpr TContainerKind Kinds[] = {
    {TContainer::W64, 0, std::string_view("riff\x2E\x91\xCF\x11", 8), ReadW64},
    {TContainer::Rf64, 0, "RF64", ReadRf64},
    {TContainer::Rf64, 0, "BW64", ReadRf64},
    {TContainer::Aiff, 8, "AIFF", ReadAiff},
    {TContainer::Aiff, 8, "AIFC", ReadAiff},
    {TContainer::Caf, 0, "caff", ReadCaf},
    {TContainer::Au, 0, ".snd", ReadAu},
    {TContainer::Ogg, 0, "OggS", ReadOgg},
};

}  // namespace

TContainerExtent ReadContainerExtent(std::FILE* stream) {
  TContainerExtent extent;
  TBytesAt file(stream);
  uint8_t head[16] = {};
  if (!file.Read(0, head, sizeof head)) return extent;
  for (const TContainerKind& k : Kinds) {
    if (!Is(head + k.At, k.Magic)) continue;
    // AIFF's FORM id stands before the form type checked above.
    if (k.Kind == TContainer::Aiff && !Is(head, "FORM")) continue;
    extent.Kind = k.Kind;
    k.Read(file, extent);
    return extent;
  }
  return extent;
}
