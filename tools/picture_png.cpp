// SPDX-License-Identifier: GPL-3.0-or-later
#include "picture_png.h"

#include <zlib.h>

#include <algorithm>
#include <functional>
#include <cstdint>
#include <string>
#include <system_error>
#include <thread>
#include <vector>

namespace {

constexpr int CompressionLevel = 6;  // zlib's default: small files, and fast enough spread over the bands
// A band of fewer rows is not worth a thread of its own.
constexpr int LeastBandRows = 32;
constexpr uint8_t SubFilter = 1;
// Twice the 32 KB window: what a first compression touches of the compressor's memory.
constexpr size_t WarmBytes = 64 * 1024;

struct TBand {
  int FirstRow = 0, Rows = 0;
  std::string Deflated;
  uLong Adler = 1;
  size_t RawBytes = 0;
  bool Ok = false;
};

void AppendBigEndian(QByteArray& out, uint32_t value) {
  const char bytes[4] = {static_cast<char>(value >> 24), static_cast<char>(value >> 16), static_cast<char>(value >> 8),
                         static_cast<char>(value)};
  out.append(bytes, 4);
}

void AppendChunk(QByteArray& out, const char* type, const char* data, size_t size) {
  AppendBigEndian(out, static_cast<uint32_t>(size));
  const qsizetype typeAt = out.size();
  out.append(type, 4);
  out.append(data, static_cast<qsizetype>(size));
  AppendBigEndian(out, static_cast<uint32_t>(crc32(0L, reinterpret_cast<const Bytef*>(out.constData() + typeAt),
                                                   static_cast<uInt>(size + 4))));
}

}  // namespace

// A thread's compressor and buffers, kept from band to band.
class TPngEncoder::TDeflater {
 public:
  TDeflater() { Ready = deflateInit2(&Z, CompressionLevel, Z_DEFLATED, -MAX_WBITS, 8, Z_DEFAULT_STRATEGY) == Z_OK; }
  ~TDeflater() {
    if (Ready) deflateEnd(&Z);
  }
  TDeflater(const TDeflater&) = delete;
  TDeflater& operator=(const TDeflater&) = delete;

  // One compression of a band's worth of bytes at the start, so that the
  // compressor's tables and the buffers are in memory when the picture comes.
  void Warm(size_t rawBytes) {
    if (!Ready) return;
    Raw.assign(rawBytes, 0);
    Out.assign(deflateBound(&Z, static_cast<uLong>(rawBytes)) + 64, '\0');
    // Enough to go through the compressor's window and tables, no more.
    Z.next_in = Raw.data();
    Z.avail_in = static_cast<uInt>(std::min<size_t>(Raw.size(), WarmBytes));
    Z.next_out = reinterpret_cast<Bytef*>(Out.data());
    Z.avail_out = static_cast<uInt>(Out.size());
    deflate(&Z, Z_FINISH);
    deflateReset(&Z);
  }

  // The band's rows as PNG filters them, deflated; only the last band ends the
  // stream, the others end on a byte boundary, so that they join end to end.
  void Band(const QImage& image, TBand& band, bool last) {
    if (!Ready) return;
    const auto width = static_cast<size_t>(image.width());
    const size_t rowBytes = 1 + 3 * width;
    band.RawBytes = rowBytes * static_cast<size_t>(band.Rows);
    Raw.resize(band.RawBytes);
    for (int r = 0; r < band.Rows; ++r) {
      const auto* line = reinterpret_cast<const QRgb*>(image.constScanLine(band.FirstRow + r));
      uint8_t* out = Raw.data() + static_cast<size_t>(r) * rowBytes;
      *out++ = SubFilter;
      uint8_t left[3] = {0, 0, 0};
      for (size_t x = 0; x < width; ++x) {
        const uint8_t rgb[3] = {static_cast<uint8_t>(qRed(line[x])), static_cast<uint8_t>(qGreen(line[x])),
                                static_cast<uint8_t>(qBlue(line[x]))};
        for (int c = 0; c < 3; ++c) {
          *out++ = static_cast<uint8_t>(rgb[c] - left[c]);
          left[c] = rgb[c];
        }
      }
    }
    band.Adler = adler32(adler32(0L, Z_NULL, 0), Raw.data(), static_cast<uInt>(Raw.size()));
    if (deflateReset(&Z) != Z_OK) return;
    // Room for the flush's empty block beyond what the whole stream could take.
    Out.resize(deflateBound(&Z, static_cast<uLong>(Raw.size())) + 64);
    Z.next_in = Raw.data();
    Z.avail_in = static_cast<uInt>(Raw.size());
    Z.next_out = reinterpret_cast<Bytef*>(Out.data());
    Z.avail_out = static_cast<uInt>(Out.size());
    const int result = deflate(&Z, last ? Z_FINISH : Z_SYNC_FLUSH);
    band.Ok = (last ? result == Z_STREAM_END : result == Z_OK && Z.avail_out > 0) && Z.avail_in == 0;
    band.Deflated.assign(Out.data(), Z.total_out);
  }

 private:
  z_stream Z{};
  bool Ready = false;
  std::vector<uint8_t> Raw;
  std::string Out;
};

namespace {

// Cuts the picture into at most `bands` bands, deflates each through `run`
// (which returns once every band is done) and joins them.
bool EncodeInBands(const QImage& picture, QByteArray& png, int bands,
                   const std::function<void(std::vector<TBand>&, const QImage&)>& run) {
  const QImage image = picture.format() == QImage::Format_RGB32 ? picture : picture.convertToFormat(QImage::Format_RGB32);
  if (image.isNull() || image.width() <= 0 || image.height() <= 0) return false;
  const int height = image.height();
  bands = std::clamp(std::min(bands, height / LeastBandRows), 1, height);
  std::vector<TBand> band(static_cast<size_t>(bands));
  for (int b = 0; b < bands; ++b) {
    band[static_cast<size_t>(b)].FirstRow = static_cast<int>(static_cast<int64_t>(height) * b / bands);
    band[static_cast<size_t>(b)].Rows =
        static_cast<int>(static_cast<int64_t>(height) * (b + 1) / bands) - band[static_cast<size_t>(b)].FirstRow;
  }
  run(band, image);

  uLong adler = adler32(0L, Z_NULL, 0);
  std::string stream("\x78\x9c", 2);  // zlib header: deflate, 32 KB window, default level
  for (const TBand& b : band) {
    if (!b.Ok) return false;
    adler = adler32_combine(adler, b.Adler, static_cast<z_off_t>(b.RawBytes));
    stream += b.Deflated;
  }
  for (int shift = 24; shift >= 0; shift -= 8) stream += static_cast<char>(adler >> shift);

  png.clear();
  png.append("\x89PNG\r\n\x1a\n", 8);
  QByteArray header;
  AppendBigEndian(header, static_cast<uint32_t>(image.width()));
  AppendBigEndian(header, static_cast<uint32_t>(height));
  header.append("\x08\x02\x00\x00\x00", 5);  // 8 bits, RGB, deflate, adaptive filters, no interlace
  AppendChunk(png, "IHDR", header.constData(), static_cast<size_t>(header.size()));
  AppendChunk(png, "IDAT", stream.data(), stream.size());
  AppendChunk(png, "IEND", nullptr, 0);
  return true;
}

}  // namespace

bool EncodePng(const QImage& picture, QByteArray& png, int threads) {
  TPngEncoder encoder(threads, picture.size());
  return encoder.Encode(picture, png);
}

namespace {

// The bytes of the largest band of a picture of `size` in `bands` bands.
size_t BandBytes(QSize size, int bands) {
  const int rows = (std::max(size.height(), 1) + bands - 1) / std::max(bands, 1);
  return (1 + 3 * static_cast<size_t>(std::max(size.width(), 0))) * static_cast<size_t>(rows);
}

}  // namespace

TPngEncoder::TPngEncoder(int threads, QSize size)
    : Bands(std::clamp(std::min(threads, size.height() / LeastBandRows), 1, std::max(size.height(), 1))) {
  const size_t bandBytes = BandBytes(size, Bands);
  Own = std::make_unique<TDeflater>();
  Own->Warm(bandBytes);
  for (int t = 1; t < Bands; ++t) {
    try {
      Helpers.emplace_back([this, t, bandBytes] {
        // Made and warmed on the thread that uses it, beside the caller's own work.
        auto deflater = std::make_unique<TDeflater>();
        deflater->Warm(bandBytes);
        Serve(*deflater);
      });
    } catch (const std::system_error&) {
      break;  // fewer helpers: the caller takes more bands itself
    }
  }
}

TPngEncoder::~TPngEncoder() {
  {
    std::lock_guard lock(Lock);
    Closing = true;
  }
  Wake.notify_all();
  for (std::thread& helper : Helpers) helper.join();
}

void TPngEncoder::Serve(TDeflater& deflater) {
  std::unique_lock lock(Lock);
  for (;;) {
    Wake.wait(lock, [&] { return Closing || NextJob < Jobs.size(); });
    if (NextJob >= Jobs.size()) return;
    const TJob job = Jobs[NextJob++];
    lock.unlock();
    job.Deflate(deflater);
    lock.lock();
    if (++JobsDone == Jobs.size()) Done.notify_all();
  }
}

bool TPngEncoder::Encode(const QImage& picture, QByteArray& png) {
  return EncodeInBands(picture, png, Bands, [this](std::vector<TBand>& band, const QImage& image) {
    const int bands = static_cast<int>(band.size());
    std::unique_lock lock(Lock);
    Jobs.clear();
    NextJob = JobsDone = 0;
    for (int b = 0; b < bands; ++b)
      Jobs.push_back({[&image, &band, b, bands](TDeflater& deflater) {
        deflater.Band(image, band[static_cast<size_t>(b)], b == bands - 1);
      }});
    Wake.notify_all();
    // This thread takes bands too, until none is left; then waits for the helpers' last.
    while (NextJob < Jobs.size()) {
      const TJob job = Jobs[NextJob++];
      lock.unlock();
      job.Deflate(*Own);
      lock.lock();
      ++JobsDone;
    }
    Done.wait(lock, [&] { return JobsDone == Jobs.size(); });
  });
}
