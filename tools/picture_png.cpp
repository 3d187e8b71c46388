// SPDX-License-Identifier: GPL-3.0-or-later
#include "picture_png.h"

#include <zlib.h>

#include <algorithm>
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

// The band's rows as PNG filters them, deflated; only the last band ends the
// stream, the others end on a byte boundary, so that they join end to end.
void DeflateBand(const QImage& image, TBand& band, bool last) {
  const auto width = static_cast<size_t>(image.width());
  const size_t rowBytes = 1 + 3 * width;
  band.RawBytes = rowBytes * static_cast<size_t>(band.Rows);
  std::vector<uint8_t> raw(band.RawBytes);
  for (int r = 0; r < band.Rows; ++r) {
    const auto* line = reinterpret_cast<const QRgb*>(image.constScanLine(band.FirstRow + r));
    uint8_t* out = raw.data() + static_cast<size_t>(r) * rowBytes;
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
  band.Adler = adler32(adler32(0L, Z_NULL, 0), raw.data(), static_cast<uInt>(raw.size()));
  z_stream z{};
  if (deflateInit2(&z, CompressionLevel, Z_DEFLATED, -MAX_WBITS, 8, Z_DEFAULT_STRATEGY) != Z_OK) return;
  // Room for the flush's empty block beyond what the whole stream could take.
  band.Deflated.resize(deflateBound(&z, static_cast<uLong>(raw.size())) + 64);
  z.next_in = raw.data();
  z.avail_in = static_cast<uInt>(raw.size());
  z.next_out = reinterpret_cast<Bytef*>(band.Deflated.data());
  z.avail_out = static_cast<uInt>(band.Deflated.size());
  const int result = deflate(&z, last ? Z_FINISH : Z_SYNC_FLUSH);
  band.Ok = (last ? result == Z_STREAM_END : result == Z_OK && z.avail_out > 0) && z.avail_in == 0;
  band.Deflated.resize(z.total_out);
  deflateEnd(&z);
}

}  // namespace

bool EncodePng(const QImage& picture, QByteArray& png, int threads) {
  const QImage image = picture.format() == QImage::Format_RGB32 ? picture : picture.convertToFormat(QImage::Format_RGB32);
  if (image.isNull() || image.width() <= 0 || image.height() <= 0) return false;
  const int height = image.height();
  const int bands = std::clamp(std::min(threads, height / LeastBandRows), 1, height);
  std::vector<TBand> band(static_cast<size_t>(bands));
  for (int b = 0; b < bands; ++b) {
    band[static_cast<size_t>(b)].FirstRow = static_cast<int>(static_cast<int64_t>(height) * b / bands);
    band[static_cast<size_t>(b)].Rows =
        static_cast<int>(static_cast<int64_t>(height) * (b + 1) / bands) - band[static_cast<size_t>(b)].FirstRow;
  }
  std::vector<std::thread> helpers;
  int inlineFrom = bands;  // bands from here on are done on this thread
  for (int b = 1; b < bands; ++b) {
    try {
      helpers.emplace_back(DeflateBand, std::cref(image), std::ref(band[static_cast<size_t>(b)]), b == bands - 1);
    } catch (const std::system_error&) {
      inlineFrom = b;  // no thread to be had: the rest here
      break;
    }
  }
  DeflateBand(image, band[0], bands == 1);
  for (int b = inlineFrom; b < bands; ++b) DeflateBand(image, band[static_cast<size_t>(b)], b == bands - 1);
  for (std::thread& helper : helpers) helper.join();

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
