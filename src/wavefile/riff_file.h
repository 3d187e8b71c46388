// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Buffered RIFF file access. Reading: find a chunk by id (and, for RIFF and
// LIST chunks, by form type) among the chunks that follow the current
// position, descend into it, read its body, ascend past it. Writing: create a
// chunk with a placeholder size, write its body, and ascend out of it, which
// adds the pad byte of an odd-sized body and writes the final size.
//
// Every size and offset read from a file is checked against the file's length,
// so a broken file can make a search fail but never make it read or seek
// outside the file.

#include <cstdint>
#include <cstdio>
#include <string>

constexpr uint32_t MakeFourCC(char a, char b, char c, char d) {
  return static_cast<uint32_t>(static_cast<uint8_t>(a)) | static_cast<uint32_t>(static_cast<uint8_t>(b)) << 8 |
         static_cast<uint32_t>(static_cast<uint8_t>(c)) << 16 | static_cast<uint32_t>(static_cast<uint8_t>(d)) << 24;
}

constexpr uint32_t FourCCRiff = MakeFourCC('R', 'I', 'F', 'F');
constexpr uint32_t FourCCList = MakeFourCC('L', 'I', 'S', 'T');

struct TRiffChunk {
  uint32_t Id = 0;            // four-character code, first character in the low byte
  uint32_t Size = 0;          // the size field: bytes after it, without the pad byte
  uint32_t FormType = 0;      // RIFF and LIST chunks only
  uint64_t HeaderOffset = 0;  // file offset of the id

  bool HasForm() const { return Id == FourCCRiff || Id == FourCCList; }
  // First byte of the body proper (behind the form type of RIFF and LIST chunks).
  uint64_t BodyOffset() const { return HeaderOffset + 8 + (HasForm() ? 4 : 0); }
  // One past the last byte the size field covers; the pad byte follows when Size is odd.
  uint64_t EndOffset() const { return HeaderOffset + 8 + Size; }
};

enum class TRiffSearch {
  Chunk,  // a chunk whose id matches
  Riff,   // a RIFF chunk whose form type matches
  List,   // a LIST chunk whose form type matches
};

class TRiffFile {
 public:
  TRiffFile() = default;
  ~TRiffFile();
  TRiffFile(const TRiffFile&) = delete;
  TRiffFile& operator=(const TRiffFile&) = delete;

  // Opens a regular file for reading. False when it cannot be opened or is not a regular file.
  bool OpenRead(const std::string& path);
  // Reads from an already open stream (a file or memory); the object owns it from now on.
  bool AttachRead(std::FILE* stream);
  // Writes to an already open, empty stream; the object owns it from now on.
  bool AttachWrite(std::FILE* stream);
  bool IsOpen() const { return Stream != nullptr; }
  // Hands the read stream, rewound to its start, to another reader; the object is closed after it.
  std::FILE* ReleaseStream();

  // Reading. Searches from the current position through the chunks inside
  // `parent` (the whole file when null) for the first match of `search` with
  // `chunk.Id` (Chunk) or `chunk.FormType` (Riff, List). On success `chunk` is
  // filled in and the position is its body; on failure the position is unspecified.
  bool Descend(TRiffChunk& chunk, const TRiffChunk* parent, TRiffSearch search);
  // The descriptor, for positional reads (pread) beside this object's own
  // sequential ones (-1 when not open).
  int Descriptor() const { return Stream ? fileno(Stream) : -1; }
  // Reads up to `bytes` from the current position; returns how many were read.
  size_t Read(void* dest, size_t bytes);
  // Bytes of the file from `offset` to its end (0 past the end).
  uint64_t BytesFrom(uint64_t offset) const { return offset < FileLength ? FileLength - offset : 0; }

  // Reading: moves past `chunk` and its pad byte.
  // Writing: ends `chunk` at the current position, adds the pad byte when its
  // body is odd-sized, writes its size field and moves past it.
  bool Ascend(TRiffChunk& chunk);

  // Writing. Starts a chunk at the current position: `chunk.Id` for Chunk, a
  // RIFF or LIST chunk of form `chunk.FormType` otherwise; its size is fixed by Ascend.
  bool CreateChunk(TRiffChunk& chunk, TRiffSearch kind);
  bool Write(const void* source, size_t bytes);

  // Flushes and closes. For a written file, true only when every byte reached
  // the disk (flushed and synced) and no earlier step failed.
  bool Close();

 private:
  bool Seek(uint64_t offset);
  bool ReadHeader(TRiffChunk& chunk, uint64_t limit);
  // Offset of the first byte in [from, limit) that is not zero; `limit` when there is none.
  uint64_t FirstNonZeroByte(uint64_t from, uint64_t limit);

  std::FILE* Stream = nullptr;
  bool Writing = false;
  bool Failed = false;
  uint64_t Offset = 0;      // current position, kept here to avoid asking the stream
  uint64_t FileLength = 0;  // reading: the file's length
};
