// SPDX-License-Identifier: GPL-3.0-or-later
#include "picture_stream.h"

#include <pthread.h>
#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <ctime>
#include <type_traits>

namespace {

// Sent as bytes: both ends are of the same build, and the sizes below say so.
static_assert(std::is_trivially_copyable_v<TAnalyzerSettings>);

// Reading takes place in two steps: ReadRequest checks the mark, version and struct sizes and gets
// the file names, then ReadRest loops over tagged records until End.
constexpr uint32_t StreamMark = 0x564b5053;  // "VKPS"
constexpr uint32_t StreamVersion = 1;

enum class TRecord : uint32_t { Start = 1, Column = 2, End = 3 };

// Every record a whole number of words, so that a column's magnitudes lie
// aligned in the reader's buffer.
constexpr size_t Padded(size_t size) { return (size + 3) & ~size_t{3}; }
// The settings take a whole number of words inside the start record. Any bytes beyond
// sizeof(TAnalyzerSettings) stay zero from the record's initialiser.
constexpr size_t SettingsBytes = Padded(sizeof(TAnalyzerSettings));

// The defaults serve both ends: the writer sends them, and the reader compares what came with a
// fresh head of its own. The two lengths tell where one name ends and the next begins, as no
// terminator is sent.
struct TRequestHead {
  uint32_t Mark = StreamMark, Version = StreamVersion;
  uint32_t Settings = sizeof(TAnalyzerSettings), Layout = sizeof(TOverviewLayout);
  uint32_t PngBytes = 0, SvgBytes = 0;
  int32_t Width = 0, Height = 0;
};

struct TStartRecord {
  uint32_t Tag = static_cast<uint32_t>(TRecord::Start);
  uint32_t Unused = 0;
  char Settings[SettingsBytes] = {};
  int64_t Blocks = 0, BlocksPerColumn = 0;
  int32_t Columns = 0, Unused2 = 0;
};

struct TColumnHead {
  uint32_t Tag = static_cast<uint32_t>(TRecord::Column);
  int32_t Index = 0;
  uint32_t Peak = 0;
};

struct TEndRecord {
  uint32_t Tag = static_cast<uint32_t>(TRecord::End);
  uint32_t Draw = 0;
};

// A column head is 12 bytes, so magnitudes that follow it start on a word boundary whenever the
// record does. A record of another length would shift all that come after it.
static_assert(sizeof(TRequestHead) % 4 == 0 && sizeof(TStartRecord) % 4 == 0 && sizeof(TColumnHead) % 4 == 0 &&
              sizeof(TEndRecord) % 4 == 0);

constexpr size_t SpareChunks = 4;

// The most bins a column has (the largest transform's half).
constexpr int MostBins = 1 << 15;

}  // namespace

// The request is put before the writer thread exists. It cannot block, because an empty buffer
// accepts a record of any size. If the thread cannot be made, the exception leaves the constructor
// and the destructor does not run, so `fd` is still the caller's to close.
TPictureStream::TPictureStream(int fd, const TPictureRequest& request, size_t bufferBytes)
    : Fd(fd), MostBuffered(std::max(bufferBytes, ChunkBytes)) {
  TRequestHead head;
  head.PngBytes = static_cast<uint32_t>(request.PngFile.size());
  head.SvgBytes = static_cast<uint32_t>(request.SvgFile.size());
  head.Width = request.Width;
  head.Height = request.Height;
  std::string names = request.PngFile + request.SvgFile;
  // Zeros fill the joined names up to whole words: names of 5 and 6 bytes make 11, sent as 12. The
  // reader rounds the same sum to know how much to take.
  names.resize(Padded(names.size()), '\0');
  Put(&head, sizeof head, names.data(), names.size());
  Writer = std::thread([this] { WriteOut(); });
}

// Without Finish no end record is sent, so the reader meets the end of the stream and reports
// Broken. The writer still writes out what is buffered before it is joined. After Finish the
// thread is joined and Fd is -1, so nothing is closed twice.
TPictureStream::~TPictureStream() {
  {
    std::lock_guard lock(Lock);
    Closing = true;
  }
  Waiting.notify_one();
  if (Writer.joinable()) Writer.join();
  if (Fd >= 0) close(Fd);
}

bool TPictureStream::Finish(bool draw) {
  TEndRecord end;
  end.Draw = draw ? 1 : 0;
  Put(&end, sizeof end);
  {
    std::lock_guard lock(Lock);
    Closing = true;
  }
  Waiting.notify_one();
  if (Writer.joinable()) Writer.join();
  if (Fd >= 0) close(Fd);
  Fd = -1;
  // The writer has been joined, so Broken can be read without the lock.
  return !Broken;
}

void TPictureStream::Start(const TAnalyzerSettings& settings, const TOverviewLayout& layout) {
  // TakeColumn takes its record length from Bins without the lock, so Start must have returned
  // before a column is handed over.
  Bins = settings.FFTSize / 2;
  TStartRecord start;
  std::memcpy(start.Settings, &settings, sizeof settings);
  start.Blocks = layout.Blocks;
  start.BlocksPerColumn = layout.BlocksPerColumn;
  start.Columns = layout.Columns;
  Put(&start, sizeof start);
}

// With an FFTSize of 2048 there are 1024 bins, so the record is 12 + 4096 = 4108 bytes.
void TPictureStream::TakeColumn(int index, const uint32_t* magnitudes, uint32_t peak) {
  TColumnHead head;
  head.Index = index;
  head.Peak = peak;
  Put(&head, sizeof head, magnitudes, static_cast<size_t>(Bins) * sizeof(uint32_t));
}

// Head and body go in under one hold of the lock, so records put by several threads never
// interleave. A record larger than MostBuffered is let in once the buffer is empty; otherwise it
// would wait forever.
void TPictureStream::Put(const void* head, size_t headBytes, const void* body, size_t bodyBytes) {
  const size_t size = headBytes + bodyBytes;
  {
    std::unique_lock lock(Lock);
    // A full buffer holds the run up until the program has read some of it.
    Room.wait(lock, [&] { return Broken || Buffered == 0 || Buffered + size <= MostBuffered; });
    if (Broken) return;  // the program has gone: the tool says so at the end
    Append(static_cast<const char*>(head), headBytes);
    if (bodyBytes > 0) Append(static_cast<const char*>(body), bodyBytes);
    Buffered += size;
    // A busy writer checks Buffered again under the lock before it sleeps, so only a sleeping one
    // needs waking.
    if (!WriterWaits) return;
  }
  Waiting.notify_one();
}

// Copies the bytes into the last chunk and opens another when that one is full, so a record may
// span chunks: with 100 bytes of room left, a record of 4108 puts 100 there and 4008 in the next.
void TPictureStream::Append(const char* bytes, size_t size) {
  while (size > 0) {
    if (Chunks.empty() || Chunks.back().Filled == ChunkBytes) {
      TChunk chunk;
      if (Spare.empty()) {
        chunk.Bytes = std::make_unique_for_overwrite<char[]>(ChunkBytes);
      } else {
        chunk.Bytes = std::move(Spare.back());
        Spare.pop_back();
      }
      Chunks.push_back(std::move(chunk));
    }
    TChunk& back = Chunks.back();
    const size_t part = std::min(size, ChunkBytes - back.Filled);
    std::memcpy(back.Bytes.get() + back.Filled, bytes, part);
    back.Filled += part;
    bytes += part;
    size -= part;
  }
}

// Sends the oldest chunk's unsent bytes with the lock released, so that records can be put during
// a slow write. Closing alone does not end the loop: it returns when the buffer is empty too, or
// when a write fails.
void TPictureStream::WriteOut() {
  // A program that has gone makes the writes fail, and must not end the tool:
  // the signal is held for this thread alone, the only one that writes here.
  sigset_t pipeSignal;
  sigemptyset(&pipeSignal);
  sigaddset(&pipeSignal, SIGPIPE);
  pthread_sigmask(SIG_BLOCK, &pipeSignal, nullptr);
  std::unique_lock lock(Lock);
  for (;;) {
    WriterWaits = true;
    Waiting.wait(lock, [&] { return Buffered > 0 || Closing; });
    WriterWaits = false;
    if (Buffered == 0) return;
    // Records are only appended behind what is written: the chunk stays put.
    TChunk& front = Chunks.front();
    const char* from = front.Bytes.get() + front.Sent;
    const size_t size = front.Filled - front.Sent;
    lock.unlock();
    const ssize_t written = write(Fd, from, size);
    // Saved at once, since taking the lock again may change errno.
    const int error = errno;
    lock.lock();
    if (written < 0 && error == EINTR) continue;
    if (written <= 0) {
      if (error == EPIPE) {
        // The failed write left SIGPIPE pending on this thread; the zero timeout takes it without
        // waiting.
        const timespec now{};
        sigtimedwait(&pipeSignal, nullptr, &now);
      }
      // From here on Put drops its records. Those waiting for room are woken to see this, or they
      // would wait for a writer that has returned.
      Broken = true;
      Chunks.clear();
      Buffered = 0;
      lock.unlock();
      Room.notify_all();
      return;
    }
    // A write may take only part of the bytes, and Append may have added to this chunk meanwhile,
    // so both counts are compared anew under the lock.
    front.Sent += static_cast<size_t>(written);
    Buffered -= static_cast<size_t>(written);
    if (front.Sent == front.Filled) {
      if (front.Filled == ChunkBytes) {
        // Beyond a few, a sent chunk goes back to the system: the tool's
        // memory follows what waits, not the most that ever waited.
        if (Spare.size() < SpareChunks) Spare.push_back(std::move(front.Bytes));
        Chunks.pop_front();
      } else {
        front.Filled = front.Sent = 0;  // the last chunk, written out: filled again from its start
      }
    }
    lock.unlock();
    // Waiting records can differ in size, so all are woken and each checks whether it fits. The
    // lock is released first because they need it to go on.
    Room.notify_all();
    lock.lock();
  }
}

bool TPictureStreamReader::Read(void* to, size_t size) {
  const char* from = Take(size);
  if (!from) return false;
  std::memcpy(to, from, size);
  return true;
}

// The pointer leads into Buffer and holds only until the next call, which may move or overwrite
// the bytes. A size beyond the whole buffer could never be met and counts as the stream's end.
const char* TPictureStreamReader::Take(size_t size) {
  if (size > Buffer.size()) return nullptr;
  if (Held - At < size) {
    // What is left moves to the front (a whole number of words, so the magnitudes stay aligned).
    std::memmove(Buffer.data(), Buffer.data() + At, Held - At);
    Held -= At;
    At = 0;
    while (Held < size) {
      // Asks for all the free room, not just `size`, so one read can bring many records.
      const ssize_t got = read(Fd, Buffer.data() + Held, Buffer.size() - Held);
      if (got < 0 && errno == EINTR) continue;
      if (got <= 0) return nullptr;
      Held += static_cast<size_t>(got);
    }
  }
  const char* bytes = Buffer.data() + At;
  At += size;
  return bytes;
}

TRequestRead TPictureStreamReader::ReadRequest(TPictureRequest& request) {
  TRequestHead head;
  if (!Read(&head, sizeof head)) return TRequestRead::Ended;
  const TRequestHead mine;
  // The name lengths are bounded before they decide how much memory is taken.
  if (head.Mark != mine.Mark || head.Version != mine.Version || head.Settings != mine.Settings ||
      head.Layout != mine.Layout || head.PngBytes > 4096 || head.SvgBytes > 4096)
    return TRequestRead::OtherBuild;
  std::string names(Padded(size_t{head.PngBytes} + head.SvgBytes), '\0');
  if (!Read(names.data(), names.size())) return TRequestRead::Ended;
  request.PngFile = names.substr(0, head.PngBytes);
  request.SvgFile = names.substr(head.PngBytes, head.SvgBytes);
  request.Width = head.Width;
  request.Height = head.Height;
  return TRequestRead::Read;
}

TStreamEnd TPictureStreamReader::ReadRest(TPictureStreamSink& sink) {
  // With -1 columns no index is valid, so a column that comes before any start record is refused
  // as Broken.
  int bins = 0, columns = -1;
  for (;;) {
    uint32_t tag = 0;
    if (!Read(&tag, sizeof tag)) return TStreamEnd::Broken;
    switch (static_cast<TRecord>(tag)) {
      case TRecord::Start: {
        TStartRecord start;
        // The tag is already taken from the stream, so the rest is read in behind the tag's place
        // in the struct.
        if (!Read(reinterpret_cast<char*>(&start) + sizeof tag, sizeof start - sizeof tag)) return TStreamEnd::Broken;
        TAnalyzerSettings settings;
        std::memcpy(&settings, start.Settings, sizeof settings);
        bins = settings.FFTSize / 2;
        // At most 32768 bins make 131072 bytes of magnitudes, which fit the reader's buffer of 1
        // MiB in one piece.
        if (bins < 1 || bins > MostBins || start.Columns < 0 || start.Columns > TPictureGather::MaxColumns ||
            start.BlocksPerColumn < 1)
          return TStreamEnd::Broken;
        columns = start.Columns;
        sink.Start(settings, TOverviewLayout{start.Blocks, start.BlocksPerColumn, start.Columns});
        break;
      }
      case TRecord::Column: {
        TColumnHead head;
        if (!Read(reinterpret_cast<char*>(&head) + sizeof tag, sizeof head - sizeof tag)) return TStreamEnd::Broken;
        const char* magnitudes = Take(static_cast<size_t>(bins) * sizeof(uint32_t));
        if (!magnitudes || head.Index < 0 || head.Index >= columns) return TStreamEnd::Broken;
        // The magnitudes still lie in the reader's buffer, so the sink has to use or copy them
        // before it returns.
        sink.TakeColumn(head.Index, reinterpret_cast<const uint32_t*>(magnitudes), head.Peak);
        break;
      }
      case TRecord::End: {
        uint32_t draw = 0;
        if (!Read(&draw, sizeof draw)) return TStreamEnd::Broken;
        return draw ? TStreamEnd::Draw : TStreamEnd::NoDrawing;
      }
      default:
        return TStreamEnd::Broken;
    }
  }
}
