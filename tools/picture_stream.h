// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// What velkor-analyze hands its picture program, down a pipe: the picture
// asked for, then what the run gathers for it as it is gathered (the
// settings in force and the columns' layout, then each column in order; a
// file whose length was not known before it was read starts again with a
// second layout), then whether to draw. The tool starts the picture program
// before its own analysis, so that loading the toolkit costs no time of the
// run's, and the columns wait in a buffer of the tool's while the program
// is still starting. Both ends are programs of the same build: the stream
// opens with a mark and the sizes of what it carries, and a stream of any
// other build is refused.

#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "picture_gather.h"

struct TPictureRequest {
  std::string PngFile, SvgFile;  // empty: not asked for
  int Width = 0, Height = 0;
};

// The tool's end: a gather whose columns go down the pipe. Any thread of the
// run puts records into the buffer; a thread of its own writes them out, so
// the run waits for the picture program only when the buffer is full.
class TPictureStream final : public TPictureGather {
 public:
  // Writes to `fd`, which it closes once the stream has ended; at most
  // `bufferBytes` bytes of records wait for the program at a time.
  TPictureStream(int fd, const TPictureRequest& request, size_t bufferBytes = DefaultBufferBytes);
  ~TPictureStream() override;
  TPictureStream(const TPictureStream&) = delete;
  TPictureStream& operator=(const TPictureStream&) = delete;

  // The last record, draw or not; waits until everything is written or the
  // program has gone. False when it went before reading the whole stream.
  bool Finish(bool draw);

  // What waits while the program loads the toolkit, beside the pipe's own
  // megabyte: a quarter of the columns of a long file at 2048 points.
  static constexpr size_t DefaultBufferBytes = 8u << 20;

 protected:
  void Start(const TAnalyzerSettings& settings, const TOverviewLayout& layout) override;
  void TakeColumn(int index, const uint32_t* magnitudes, uint32_t peak) override;

 private:
  void Put(const void* head, size_t headBytes, const void* body = nullptr, size_t bodyBytes = 0);
  void Append(const char* bytes, size_t size);  // under Lock
  void WriteOut();

  static constexpr size_t ChunkBytes = 256 * 1024;
  struct TChunk {
    std::unique_ptr<char[]> Bytes;
    size_t Filled = 0, Sent = 0;
  };

  int Fd;
  const size_t MostBuffered;
  int Bins = 0;
  std::mutex Lock;
  std::condition_variable Room, Waiting;
  std::deque<TChunk> Chunks;
  std::vector<std::unique_ptr<char[]>> Spare;  // a few chunks sent, kept for the next (fresh memory costs page faults)
  size_t Buffered = 0;            // bytes put and not yet written
  bool Closing = false, Broken = false;
  bool WriterWaits = false;  // the writer sleeps until more is put
  std::thread Writer;
};

// The picture program's end: what it is handed, in the order it comes.
class TPictureStreamSink {
 public:
  virtual ~TPictureStreamSink() = default;
  virtual void Start(const TAnalyzerSettings& settings, const TOverviewLayout& layout) = 0;
  virtual void TakeColumn(int index, const uint32_t* magnitudes, uint32_t peak) = 0;
};

enum class TStreamEnd {
  Draw,      // the run gathered the whole picture
  NoDrawing, // the run failed or was refused: the tool says why
  Broken,    // the stream ended early (the tool went) or is of another build
};

// Reads the stream from `fd` in large reads.
enum class TRequestRead {
  Read,
  Ended,       // nothing came: the tool went before its run
  OtherBuild,  // the stream is not of this build's format
};

class TPictureStreamReader {
 public:
  explicit TPictureStreamReader(int fd) : Fd(fd), Buffer(BufferBytes) {}
  // The request, first.
  TRequestRead ReadRequest(TPictureRequest& request);
  // The rest of the stream into `sink`, to its last record.
  TStreamEnd ReadRest(TPictureStreamSink& sink);

 private:
  bool Read(void* to, size_t size);
  // `size` bytes in the buffer, in one piece; null at the stream's end.
  const char* Take(size_t size);

  static constexpr size_t BufferBytes = 1u << 20;
  int Fd;
  std::vector<char> Buffer;
  size_t At = 0, Held = 0;
};
