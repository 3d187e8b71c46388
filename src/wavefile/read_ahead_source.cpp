// SPDX-License-Identifier: GPL-3.0-or-later
#include "wavefile/read_ahead_source.h"

#include <algorithm>
#include <array>
#include <condition_variable>
#include <mutex>
#include <system_error>
#include <thread>
#include <vector>

namespace {

// Enough buffers that the decoder rarely waits for the reader or the reader
// for the decoder; each big enough that handing one over costs nothing.
constexpr size_t BufferCount = 4;
constexpr size_t BufferBytes = 256 * 1024;

class TReadAheadSource : public TSampleSource {
 public:
  explicit TReadAheadSource(std::unique_ptr<TSampleSource> source) : Inner(std::move(source)) {
    Details = Inner->Info();
    for (TBuffer& buffer : Buffers) buffer.Bytes.resize(BufferBytes);
  }
  ~TReadAheadSource() override {
    {
      std::lock_guard lock(Mutex);
      Stopping = true;
    }
    Changed.notify_all();
    if (Decoder.joinable()) Decoder.join();
  }

  bool Start() {
    try {
      Decoder = std::thread(&TReadAheadSource::Decode, this);
    } catch (const std::system_error&) {
      return false;
    }
    return true;
  }
  std::unique_ptr<TSampleSource> TakeBack() { return std::move(Inner); }

  bool SelectChannel(int channel) override { return channel == Details.Channel; }  // chosen before

  size_t Read(uint8_t* dest, size_t bytes) override {
    const size_t width = std::max<size_t>(Details.BytesPerSample, 1);
    bytes -= bytes % width;  // whole samples, as the decoder gives them
    size_t done = 0;
    while (done < bytes) {
      {
        std::unique_lock lock(Mutex);
        Changed.wait(lock, [this] { return Filled > 0 || Ended; });
        if (Filled == 0) {
          // What the decoder found at the end: the length, a cut, a read error.
          Details = EndInfo;
          ReadFailed = EndFailed;
          break;
        }
      }
      // The buffer at Head is the reader's until it hands it back.
      TBuffer& buffer = Buffers[Head];
      const size_t take = std::min(bytes - done, buffer.Size - buffer.Offset);
      std::copy_n(buffer.Bytes.data() + buffer.Offset, take, dest + done);
      buffer.Offset += take;
      done += take;
      if (buffer.Offset == buffer.Size) {
        {
          std::lock_guard lock(Mutex);
          Head = (Head + 1) % BufferCount;
          --Filled;
        }
        Changed.notify_all();
      }
    }
    return done;
  }

 private:
  struct TBuffer {
    std::vector<uint8_t> Bytes;
    size_t Size = 0, Offset = 0;
  };

  void Decode() {
    for (;;) {
      {
        std::unique_lock lock(Mutex);
        Changed.wait(lock, [this] { return Filled < BufferCount || Stopping; });
        if (Stopping) return;
      }
      // The buffer at Tail is the decoder's until it hands it over.
      TBuffer& buffer = Buffers[Tail];
      buffer.Size = buffer.Offset = 0;
      while (buffer.Size < BufferBytes) {
        const size_t more = Inner->Read(buffer.Bytes.data() + buffer.Size, BufferBytes - buffer.Size);
        if (more == 0) break;
        buffer.Size += more;
      }
      const bool ended = buffer.Size < BufferBytes;
      {
        std::lock_guard lock(Mutex);
        if (buffer.Size > 0) {
          Tail = (Tail + 1) % BufferCount;
          ++Filled;
        }
        if (ended) {
          EndInfo = Inner->Info();
          EndFailed = Inner->Failed();
          Ended = true;
        }
      }
      Changed.notify_all();
      if (ended) return;
    }
  }

  std::unique_ptr<TSampleSource> Inner;  // read by the decoding thread alone once it runs
  std::array<TBuffer, BufferCount> Buffers;
  std::mutex Mutex;
  std::condition_variable Changed;
  size_t Head = 0, Tail = 0, Filled = 0;
  bool Ended = false, Stopping = false;
  TSourceInfo EndInfo;
  bool EndFailed = false;
  std::thread Decoder;
};

}  // namespace

std::unique_ptr<TSampleSource> ReadAhead(std::unique_ptr<TSampleSource> source) {
  auto ahead = std::make_unique<TReadAheadSource>(std::move(source));
  if (!ahead->Start()) return ahead->TakeBack();
  return ahead;
}
