// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A picture as PNG bytes, compressed on several threads: the rows are cut
// into bands, each deflated on its own and flushed to a byte boundary, and
// the bands joined into the one zlib stream of one IDAT chunk. A decoder
// reads the same pixels as from any other PNG writer; only the bytes differ.

#include <QByteArray>
#include <QImage>

#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

// 8-bit RGB, every row with the "Sub" filter. `threads` bands at most (at
// least one); false when memory or the compressor failed.
bool EncodePng(const QImage& image, QByteArray& png, int threads);

// The same with threads and memory made beforehand, which wait until the
// picture is there: making a dozen threads and their compressors' memory at
// once takes longer than compressing.
class TPngEncoder {
 public:
  // For pictures of `size`, in `threads` bands at most: as many threads as
  // can be had, less one (the caller's).
  TPngEncoder(int threads, QSize size);
  ~TPngEncoder();
  TPngEncoder(const TPngEncoder&) = delete;
  TPngEncoder& operator=(const TPngEncoder&) = delete;

  bool Encode(const QImage& image, QByteArray& png);

 private:
  class TDeflater;
  struct TJob {
    std::function<void(TDeflater&)> Deflate;
  };
  void Serve(TDeflater& deflater);

  const int Bands;
  std::mutex Lock;
  std::condition_variable Wake, Done;
  std::vector<TJob> Jobs;  // one band each
  std::unique_ptr<TDeflater> Own;  // the caller's
  size_t NextJob = 0, JobsDone = 0;
  bool Closing = false;
  std::vector<std::thread> Helpers;
};
