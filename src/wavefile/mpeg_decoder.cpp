// SPDX-License-Identifier: GPL-3.0-or-later
// MPEG audio through libmpg123, over our own stream. The length comes from a
// scan of the frame headers, so that it is exact whatever the file's header
// frame says or leaves out.

#include <mpg123.h>

#include <vector>

#include "wavefile/frame_decoder.h"

namespace {

// The stream as the decoder sees it: from Start on, as if that were its beginning.
struct TMpegStream {
  std::FILE* File;
  off_t Start;
};

mpg123_ssize_t StreamRead(void* user, void* dest, size_t bytes) {
  std::FILE* s = static_cast<TMpegStream*>(user)->File;
  size_t got = std::fread(dest, 1, bytes, s);
  return got == 0 && std::ferror(s) ? -1 : static_cast<mpg123_ssize_t>(got);
}
off_t StreamSeek(void* user, off_t offset, int whence) {
  auto* stream = static_cast<TMpegStream*>(user);
  if (whence == SEEK_SET) offset += stream->Start;
  if (fseeko(stream->File, offset, whence) != 0) return -1;
  off_t at = ftello(stream->File);
  return at < stream->Start ? -1 : at - stream->Start;
}

class TMpegDecoder : public TFrameDecoder {
 public:
  TMpegDecoder(mpg123_handle* handle, std::unique_ptr<TMpegStream> stream, long rate, int channels)
      : Handle(handle), Stream(std::move(stream)), Rate(rate), Channels(channels) {}
  ~TMpegDecoder() override {
    mpg123_close(Handle);
    mpg123_delete(Handle);
  }

  size_t ReadFrames(double* dest, size_t frames) override {
    const size_t values = frames * static_cast<size_t>(Channels);
    Buffer.resize(values);
    size_t filled = 0;  // values
    while (filled < values && !AtEnd) {
      size_t done = 0;
      int result = mpg123_read(Handle, reinterpret_cast<unsigned char*>(Buffer.data() + filled),
                               (values - filled) * sizeof(float), &done);
      filled += done / sizeof(float);
      if (result == MPG123_NEW_FORMAT) {
        // A stream that changes its rate or channels half-way ends there.
        long rate = 0;
        int channels = 0, encoding = 0;
        if (mpg123_getformat(Handle, &rate, &channels, &encoding) != MPG123_OK || rate != Rate || channels != Channels)
          AtEnd = true;
      } else if (result != MPG123_OK) {
        AtEnd = true;
      }
    }
    const size_t whole = filled / static_cast<size_t>(Channels);
    for (size_t i = 0; i < whole * static_cast<size_t>(Channels); ++i) dest[i] = Buffer[i];
    return whole;
  }

 private:
  mpg123_handle* Handle;
  std::unique_ptr<TMpegStream> Stream;  // what Handle reads through
  long Rate;
  int Channels;
  std::vector<float> Buffer;
  bool AtEnd = false;
};

}  // namespace

std::unique_ptr<TFrameDecoder> OpenMpegDecoder(std::FILE* file, TDecodedFormat& format, std::string& error,
                                               uint64_t start) {
  auto stream = std::make_unique<TMpegStream>(TMpegStream{file, static_cast<off_t>(start)});
  if (fseeko(file, stream->Start, SEEK_SET) != 0) {
    error = "cannot seek in the file";
    return nullptr;
  }
  int code = MPG123_OK;
  mpg123_handle* handle = mpg123_new(nullptr, &code);
  if (!handle) {
    error = mpg123_plain_strerror(code);
    return nullptr;
  }
  auto fail = [handle, &error] {
    error = mpg123_errcode(handle) == MPG123_OK ? "no MPEG audio frames" : mpg123_strerror(handle);
    mpg123_close(handle);
    mpg123_delete(handle);
    return nullptr;
  };
  mpg123_param(handle, MPG123_ADD_FLAGS, MPG123_GAPLESS | MPG123_QUIET, 0);
  // Floats in every rate and channel layout, so the output never changes form.
  mpg123_format_none(handle);
  const long* rates = nullptr;
  size_t rateCount = 0;
  mpg123_rates(&rates, &rateCount);
  for (size_t i = 0; i < rateCount; ++i) mpg123_format(handle, rates[i], MPG123_MONO | MPG123_STEREO, MPG123_ENC_FLOAT_32);
  if (mpg123_replace_reader_handle(handle, StreamRead, StreamSeek, nullptr) != MPG123_OK ||
      mpg123_open_handle(handle, stream.get()) != MPG123_OK)
    return fail();
  long rate = 0;
  int channels = 0, encoding = 0;
  if (mpg123_getformat(handle, &rate, &channels, &encoding) != MPG123_OK || rate <= 0 || channels < 1 ||
      encoding != MPG123_ENC_FLOAT_32)
    return fail();
  format.SamplesPerSec = static_cast<uint32_t>(rate);
  format.Channels = channels;
  // Only the encoder's own tag counts the frames; without it the length so
  // far is a guess from the first frame's bit rate.
  long delay = -1;
  double unused = 0;
  const bool counted = mpg123_getstate(handle, MPG123_ENC_DELAY, &delay, &unused) == MPG123_OK && delay >= 0;
  const off_t told = counted ? mpg123_length(handle) : -1;
  format.Frames = -1;
  if (mpg123_scan(handle) == MPG123_OK) {
    off_t length = mpg123_length(handle);
    if (length >= 0) format.Frames = static_cast<int64_t>(length);
  }
  format.Cut = told >= 0 && format.Frames >= 0 && format.Frames < static_cast<int64_t>(told);
  return std::make_unique<TMpegDecoder>(handle, std::move(stream), rate, channels);
}
