// SPDX-License-Identifier: GPL-3.0-or-later
#include "wavefile/riff_file.h"

#include "wavefile/regular_file.h"

#include <unistd.h>

#include <cerrno>

#include <algorithm>
#include <array>
#include <vector>

namespace {

// Walks and builds RIFF chunks over one stdio stream, with Offset standing in for the stream's own
// position. Reading attaches a stream, then combines Descend, Read and Ascend; writing nests
// CreateChunk, Write and Ascend, with inner chunks ended before outer ones because a size is taken
// from the current offset. Seek, Read and Write keep Offset in step, so code that moves the stream
// by other means must set Offset too. Failed latches: while it is set, writes are refused and
// Close returns false.
uint32_t ReadLE32(const uint8_t* p) {
  return static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8 | static_cast<uint32_t>(p[2]) << 16 |
         static_cast<uint32_t>(p[3]) << 24;
}

void PutLE32(uint8_t* p, uint32_t v) {
  for (int i = 0; i < 4; ++i) p[i] = static_cast<uint8_t>(v >> (8 * i));
}

}  // namespace

// The result of fclose is dropped here, so a writer that must know whether its bytes arrived calls
// Close first, which leaves Stream null.
TRiffFile::~TRiffFile() {
  if (Stream) std::fclose(Stream);
}

bool TRiffFile::OpenRead(const std::string& path) {
  std::FILE* stream = OpenRegularFile(path);
  return stream && AttachRead(stream);
}

// A call refused at the first check leaves the stream with the caller. After that the object owns
// it, so when measuring the length fails the destructor still closes it.
bool TRiffFile::AttachRead(std::FILE* stream) {
  if (Stream || !stream) return false;
  Stream = stream;
  Writing = false;
  Failed = false;
  if (fseeko(Stream, 0, SEEK_END) != 0) return false;
  off_t length = ftello(Stream);
  if (length < 0 || fseeko(Stream, 0, SEEK_SET) != 0) return false;
  FileLength = static_cast<uint64_t>(length);
  Offset = 0;
  return true;
}

std::FILE* TRiffFile::ReleaseStream() {
  std::FILE* stream = Stream;
  Stream = nullptr;
  // A stream that cannot be rewound is closed here, so null leaves the caller nothing to close.
  if (stream && fseeko(stream, 0, SEEK_SET) != 0) {
    std::fclose(stream);
    return nullptr;
  }
  return stream;
}

bool TRiffFile::AttachWrite(std::FILE* stream) {
  if (Stream || !stream) return false;
  Stream = stream;
  Writing = true;
  Failed = false;
  Offset = 0;
  FileLength = 0;
  return true;
}

bool TRiffFile::Seek(uint64_t offset) {
  if (offset == Offset) return true;
  if (offset > static_cast<uint64_t>(INT64_MAX) || fseeko(Stream, static_cast<off_t>(offset), SEEK_SET) != 0) {
    Failed = true;
    return false;
  }
  Offset = offset;
  return true;
}

bool TRiffFile::ReadHeader(TRiffChunk& chunk, uint64_t limit) {
  std::array<uint8_t, 12> header{};
  if (Offset + 8 > limit || Read(header.data(), 8) != 8) return false;
  chunk.HeaderOffset = Offset - 8;
  chunk.Id = ReadLE32(header.data());
  chunk.Size = ReadLE32(header.data() + 4);
  chunk.FormType = 0;
  return true;
}

bool TRiffFile::Descend(TRiffChunk& chunk, const TRiffChunk* parent, TRiffSearch search) {
  if (!Stream || Writing) return false;
  const uint32_t wantedId = search == TRiffSearch::Chunk ? chunk.Id
                            : search == TRiffSearch::Riff ? FourCCRiff
                                                          : FourCCList;
  // A parent may claim more than the file holds; the search stops at whichever ends first.
  uint64_t limit = parent ? std::min(parent->EndOffset(), FileLength) : FileLength;
  // The walk keeps its own position, since reading a form type moves Offset on even when the form
  // does not match.
  uint64_t position = Offset;
  if (parent && position < parent->BodyOffset()) position = parent->BodyOffset();
  while (position + 8 <= limit) {
    TRiffChunk found;
    if (!Seek(position) || !ReadHeader(found, limit)) return false;
    if (found.Id == wantedId) {
      if (search == TRiffSearch::Chunk) {
        chunk = found;
        return true;
      }
      std::array<uint8_t, 4> form{};
      if (found.Size >= 4 && Offset + 4 <= limit && Read(form.data(), 4) == 4 && ReadLE32(form.data()) == chunk.FormType) {
        found.FormType = chunk.FormType;
        chunk = found;
        return true;
      }
    }
    // A header of eight zero bytes is an empty chunk, and so is every one
    // behind it while the zeros last: one jump past the run instead of a step
    // per eight bytes keeps a file of zeros from taking minutes.
    if (found.Id == 0 && found.Size == 0) {
      uint64_t nonZero = FirstNonZeroByte(position + 8, limit);
      // Only whole steps of eight are skipped, so the walk lands where single steps would have
      // led: from position 100 with the first non-zero byte at 131, 31 / 8 * 8 = 24 gives 124, and
      // the next header read covers 131.
      position += (nonZero - position) / 8 * 8;
      continue;
    }
    // Skips the whole chunk, children included. The sum is 64-bit, so a huge size ends the loop
    // instead of wrapping: a header at 12 with size 5 leads to 12 + 8 + 5 + 1 = 26.
    position = found.EndOffset() + (found.Size & 1);
  }
  return false;
}

uint64_t TRiffFile::FirstNonZeroByte(uint64_t from, uint64_t limit) {
  std::vector<uint8_t> block(64 * 1024);
  int fd = fileno(Stream);
  while (from < limit) {
    // A hole of a sparse file reads as zeros: ask where the data goes on.
    if (fd >= 0) {
      off_t data = lseek(fd, static_cast<off_t>(from), SEEK_DATA);
      if (data < 0 && errno == ENXIO) return limit;  // only a hole up to the end
      if (data < 0) data = static_cast<off_t>(from);  // no answer: scan
      if (static_cast<uint64_t>(data) > from) from = std::min<uint64_t>(static_cast<uint64_t>(data), limit);
      // lseek moved the descriptor under the stream: put the stream back in step.
      if (fseeko(Stream, static_cast<off_t>(from), SEEK_SET) != 0) return limit;
      Offset = from;
      if (from >= limit) return limit;
    }
    // Does nothing when the descriptor branch has already set Offset; it makes the move for a
    // stream without a descriptor.
    if (!Seek(from)) return limit;
    size_t got = Read(block.data(), static_cast<size_t>(std::min<uint64_t>(block.size(), limit - from)));
    if (got == 0) return limit;
    auto hit = std::find_if(block.begin(), block.begin() + static_cast<std::ptrdiff_t>(got), [](uint8_t b) { return b != 0; });
    if (hit != block.begin() + static_cast<std::ptrdiff_t>(got)) return from + static_cast<uint64_t>(hit - block.begin());
    from += got;
  }
  return limit;
}

size_t TRiffFile::Read(void* dest, size_t bytes) {
  if (!Stream || Writing) return 0;
  uint64_t available = BytesFrom(Offset);
  size_t wanted = static_cast<size_t>(std::min<uint64_t>(bytes, available));
  size_t got = wanted ? std::fread(dest, 1, wanted, Stream) : 0;
  Offset += got;
  return got;
}

bool TRiffFile::Ascend(TRiffChunk& chunk) {
  if (!Stream) return false;
  if (!Writing) {
    uint64_t next = chunk.EndOffset() + (chunk.Size & 1);
    return Seek(std::min(next, FileLength));
  }
  if (Failed || Offset < chunk.HeaderOffset + 8) return false;
  // Taken before the pad byte, which the size field must not count. A chunk begun at 12 with 5
  // body bytes stands at 25: size 5, pad to 26, size written at 16, then back to 26 for the next
  // chunk.
  uint64_t size = Offset - (chunk.HeaderOffset + 8);
  if (size > UINT32_MAX) {
    Failed = true;
    return false;
  }
  if ((size & 1) && !Write("", 1)) return false;
  uint64_t end = Offset;
  std::array<uint8_t, 4> field{};
  PutLE32(field.data(), static_cast<uint32_t>(size));
  if (!Seek(chunk.HeaderOffset + 4) || !Write(field.data(), 4) || !Seek(end)) return false;
  chunk.Size = static_cast<uint32_t>(size);
  return true;
}

bool TRiffFile::CreateChunk(TRiffChunk& chunk, TRiffSearch kind) {
  if (!Stream || !Writing || Failed) return false;
  if (kind != TRiffSearch::Chunk) chunk.Id = kind == TRiffSearch::Riff ? FourCCRiff : FourCCList;
  chunk.HeaderOffset = Offset;
  chunk.Size = 0;
  std::array<uint8_t, 12> header{};
  PutLE32(header.data(), chunk.Id);
  PutLE32(header.data() + 8, chunk.FormType);
  // The form type lies behind the eight header bytes, so Ascend counts it in the size: a RIFF
  // chunk with nothing else in it gets size 4.
  return Write(header.data(), chunk.HasForm() ? 12 : 8);
}

bool TRiffFile::Write(const void* source, size_t bytes) {
  if (!Stream || !Writing || Failed) return false;
  if (bytes && std::fwrite(source, 1, bytes, Stream) != bytes) {
    Failed = true;
    return false;
  }
  Offset += bytes;
  return true;
}

bool TRiffFile::Close() {
  if (!Stream) return false;
  bool ok = !Failed;
  if (Writing) {
    // The flush comes first because fsync only covers what stdio has already handed to the system.
    // Each call stands left of `&& ok` so that it runs even after an earlier failure.
    ok = std::fflush(Stream) == 0 && ok;
    int fd = fileno(Stream);
    if (fd >= 0) ok = fsync(fd) == 0 && ok;
  }
  ok = std::fclose(Stream) == 0 && ok;
  Stream = nullptr;
  return ok;
}
