// SPDX-License-Identifier: GPL-3.0-or-later
// MPEG audio through libmpg123, over our own stream. The length comes from a
// scan of the frame headers, so that it is exact whatever the file's header
// frame says or leaves out; the scan's index of the frames lets MPEG-1
// Layer III jump to any sample with exactly the samples of a decode from the
// start, for threads that each read a range of one file.

#include <mpg123.h>

#include <sys/stat.h>

#include <algorithm>
#include <climits>
#include <mutex>
#include <optional>
#include <utility>
#include <vector>

#include "wavefile/frame_decoder.h"
#include "wavefile/mpeg_sync.h"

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

// A fresh handle with the output fixed to floats in every rate and channel
// layout, so that the output never changes form; null when none can be had.
mpg123_handle* NewHandle(int& code) {
  mpg123_handle* handle = mpg123_new(nullptr, &code);
  if (!handle) return nullptr;
  mpg123_param(handle, MPG123_ADD_FLAGS, MPG123_GAPLESS | MPG123_QUIET, 0);
  // An index of every frame, grown as the scan goes: what exact seeking starts from.
  mpg123_param(handle, MPG123_INDEX_SIZE, -1024, 0);
  mpg123_format_none(handle);
  const long* rates = nullptr;
  size_t rateCount = 0;
  mpg123_rates(&rates, &rateCount);
  for (size_t i = 0; i < rateCount; ++i) mpg123_format(handle, rates[i], MPG123_MONO | MPG123_STEREO, MPG123_ENC_FLOAT_32);
  return handle;
}

void DeleteHandle(mpg123_handle* handle) {
  mpg123_close(handle);
  mpg123_delete(handle);
}

// Where a decode that starts in the middle gives exactly the samples of one
// from the start. After a jump the decoder has no bit reservoir (a frame's
// main data reaches back up to 511 bytes into the frames before it) and no
// overlap or synthesis state: the frames before the wanted one are decoded
// and dropped until all of that is rebuilt. The synthesis filter's rounding
// also depends on where its ring buffer stands, which in a mono stream
// repeats every second frame: so the frames decoded after a jump start on an
// even frame, as the decode from the start does. Only MPEG-1 Layer III whose
// frames follow one another unbroken is held to that; anything else is read
// front to back.
struct TMpegSeeking {
  bool Exact = false;
  std::vector<off_t> Index;  // bytes of every IndexStep-th frame from the stream's start
  off_t IndexStep = 1;
  int64_t SkippedSamples = 0;  // trimmed at the start: the encoder's and decoder's delay
  int64_t SamplesPerFrame = 0;
  int64_t WarmUpFrames = 0;
};

// Frames of the reservoir's reach beyond its bytes: the overlap of the frame
// before, and a margin.
constexpr int64_t WarmUpMargin = 3;
constexpr int64_t ReservoirBytes = 511;
// Every 16th frame's place is kept: the decoder walks the headers from there.
constexpr off_t SparseIndexStep = 16;
constexpr int MpegVersion1LayerIII = 3;

TMpegSeeking FindSeeking(mpg123_handle* handle, TMpegStream& stream) {
  TMpegSeeking seeking;
  mpg123_frameinfo info{};
  off_t* offsets = nullptr;
  off_t step = 0;
  size_t fill = 0;
  if (mpg123_info(handle, &info) != MPG123_OK || info.version != MPG123_1_0 || info.layer != MpegVersion1LayerIII)
    return seeking;
  if (mpg123_index(handle, &offsets, &step, &fill) != MPG123_OK || step != 1 || fill == 0) return seeking;
  const off_t frames = mpg123_framelength(handle);
  if (frames < 0 || static_cast<size_t>(frames) != fill) return seeking;
  // The walk moves the file under the decoder, which goes on from where it was.
  const off_t here = ftello(stream.File);
  if (here < 0 || fseeko(stream.File, 0, SEEK_END) != 0) return seeking;
  const off_t end = ftello(stream.File);
  std::vector<int64_t> places(offsets, offsets + fill);
  const TMpegFrameChain chain =
      end < stream.Start ? TMpegFrameChain()
                         : CheckMpegFrameChain(stream.File, static_cast<uint64_t>(stream.Start), places.data(),
                                               places.size(), static_cast<uint64_t>(end - stream.Start));
  if (fseeko(stream.File, here, SEEK_SET) != 0 || !chain.Unbroken) return seeking;
  long delay = -1;
  double unused = 0;
  constexpr int64_t DecoderDelay = 529;  // the Layer III synthesis' own delay, which gapless decoding trims too
  const bool gapless = mpg123_getstate(handle, MPG123_ENC_DELAY, &delay, &unused) == MPG123_OK && delay >= 0;
  seeking.SkippedSamples = gapless ? delay + DecoderDelay : 0;
  seeking.SamplesPerFrame = mpg123_spf(handle);
  if (seeking.SamplesPerFrame <= 0) return seeking;
  seeking.WarmUpFrames = (ReservoirBytes + chain.LeastMainDataBytes - 1) / chain.LeastMainDataBytes + WarmUpMargin;
  seeking.IndexStep = SparseIndexStep;
  for (size_t i = 0; i < fill; i += static_cast<size_t>(SparseIndexStep)) seeking.Index.push_back(offsets[i]);
  seeking.Exact = true;
  return seeking;
}

// A handle over `stream` from its start, as the first decoder opened it; null when it cannot be had.
mpg123_handle* OpenFromStart(TMpegStream& stream) {
  int code = MPG123_OK;
  mpg123_handle* handle = NewHandle(code);
  if (!handle) return nullptr;
  if (mpg123_replace_reader_handle(handle, StreamRead, StreamSeek, nullptr) != MPG123_OK ||
      mpg123_open_handle(handle, &stream) != MPG123_OK) {
    DeleteHandle(handle);
    return nullptr;
  }
  return handle;
}

// A handle of its own for every jump: one that has decoded before has its
// synthesis ring somewhere else. Null when the jump to sample `target` fails.
mpg123_handle* OpenAt(TMpegStream& stream, const TMpegSeeking& seeking, int64_t target) {
  const int64_t holding = (target + seeking.SkippedSamples) / seeking.SamplesPerFrame;
  int64_t warmUp = seeking.WarmUpFrames;
  if ((holding - warmUp) % 2 != 0) ++warmUp;
  mpg123_handle* handle = OpenFromStart(stream);
  if (!handle) return nullptr;
  mpg123_param(handle, MPG123_PREFRAMES, static_cast<long>(warmUp), 0);
  // The index up to where the warm-up starts is all the jump needs (a long file's whole one is large to copy).
  const int64_t firstDecoded = std::max<int64_t>(0, holding - warmUp);
  const size_t entries = std::min(seeking.Index.size(), static_cast<size_t>(firstDecoded / seeking.IndexStep) + 1);
  if (mpg123_set_index(handle, const_cast<off_t*>(seeking.Index.data()), seeking.IndexStep, entries) != MPG123_OK ||
      mpg123_seek(handle, static_cast<off_t>(target), SEEK_SET) != static_cast<off_t>(target)) {
    DeleteHandle(handle);
    return nullptr;
  }
  return handle;
}

// Up to `values` floats from `handle`; fewer at the end or after an error.
size_t ReadValues(mpg123_handle* handle, float* dest, size_t values) {
  size_t filled = 0;
  for (int formats = 0; filled < values;) {
    size_t done = 0;
    const int result =
        mpg123_read(handle, reinterpret_cast<unsigned char*>(dest + filled), (values - filled) * sizeof(float), &done);
    filled += done / sizeof(float);
    // The format is fixed (floats): it is told once at the start; told again, the stream changed.
    if (result != MPG123_OK && (result != MPG123_NEW_FORMAT || ++formats > 1)) break;
  }
  return filled;
}

// Whether jumps into the first frames of `stream` give exactly what the
// decode from the start gives there. Where they start is chosen by how the
// decoder's synthesis behaves on this processor; should another build of it
// round otherwise, this says so before any result depends on it.
bool JumpsGiveTheDecodeFromTheStart(TMpegStream& stream, const TMpegSeeking& seeking, int channels) {
  constexpr int64_t FramesChecked = 48;
  constexpr int Jumps = 8;
  mpg123_handle* start = OpenFromStart(stream);
  if (!start) return false;
  std::vector<float> reference(static_cast<size_t>(FramesChecked * seeking.SamplesPerFrame * channels));
  const size_t samples = ReadValues(start, reference.data(), reference.size()) / static_cast<size_t>(channels);
  DeleteHandle(start);
  if (samples == 0) return false;
  std::vector<float> got;
  for (int i = 1; i <= Jumps; ++i) {
    // Starts all over the frames checked, at frames of either parity and inside them.
    const auto target = std::min<size_t>(samples * static_cast<size_t>(i) / (Jumps + 1) + static_cast<size_t>(i) * 37,
                                         samples);
    const size_t length = std::min<size_t>(samples - target, 2 * static_cast<size_t>(seeking.SamplesPerFrame));
    mpg123_handle* jumped = OpenAt(stream, seeking, static_cast<int64_t>(target));
    if (!jumped) return false;
    got.assign(length * static_cast<size_t>(channels), 0.0f);
    const size_t read = ReadValues(jumped, got.data(), got.size());
    DeleteHandle(jumped);
    if (read != got.size() ||
        !std::equal(got.begin(), got.end(), reference.begin() + static_cast<std::ptrdiff_t>(target * static_cast<size_t>(channels))))
      return false;
  }
  return true;
}

// What the scan of a file found: its length, whether it was cut, and how it
// seeks. The threads that read one file side by side each open it; the
// scan, which reads the whole file, is done once for all of them, and so is
// the check of the first jumps (at the first jump, so that a file read front
// to back never pays for it).
struct TMpegScan {
  int64_t Frames = -1;
  bool Cut = false;
  int Channels = 0;
  TMpegSeeking Seeking;

  bool JumpsHold(TMpegStream& stream) const {
    std::call_once(Checked, [&] { Holds = JumpsGiveTheDecodeFromTheStart(stream, Seeking, Channels); });
    return Holds;
  }

 private:
  mutable std::once_flag Checked;
  mutable bool Holds = false;
};

// A file as it stands: the same file, size and change times, and where its audio starts.
struct TFileIdentity {
  dev_t Device = 0;
  ino_t Inode = 0;
  off_t Size = 0;
  timespec Modified{}, Changed{};
  off_t Start = 0;
  bool operator==(const TFileIdentity& o) const {
    return Device == o.Device && Inode == o.Inode && Size == o.Size && Modified.tv_sec == o.Modified.tv_sec &&
           Modified.tv_nsec == o.Modified.tv_nsec && Changed.tv_sec == o.Changed.tv_sec &&
           Changed.tv_nsec == o.Changed.tv_nsec && Start == o.Start;
  }
};

// The last few files scanned (a stream with no file behind it has no identity and is never kept).
class TScanMemory {
 public:
  static std::optional<TFileIdentity> IdentityOf(std::FILE* file, off_t start) {
    struct stat info {};
    const int fd = fileno(file);
    if (fd < 0 || fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) return std::nullopt;
    return TFileIdentity{info.st_dev, info.st_ino, info.st_size, info.st_mtim, info.st_ctim, start};
  }
  std::shared_ptr<const TMpegScan> Find(const TFileIdentity& identity) {
    std::lock_guard lock(Mutex);
    for (const auto& [known, scan] : Kept)
      if (known == identity) return scan;
    return nullptr;
  }
  void Keep(const TFileIdentity& identity, std::shared_ptr<const TMpegScan> scan) {
    constexpr size_t MostKept = 4;
    std::lock_guard lock(Mutex);
    if (Kept.size() >= MostKept) Kept.erase(Kept.begin());
    Kept.emplace_back(identity, std::move(scan));
  }

 private:
  std::mutex Mutex;
  std::vector<std::pair<TFileIdentity, std::shared_ptr<const TMpegScan>>> Kept;
};

TScanMemory& ScansKept() {
  static TScanMemory memory;
  return memory;
}

class TMpegDecoder : public TFrameDecoder {
 public:
  TMpegDecoder(mpg123_handle* handle, std::unique_ptr<TMpegStream> stream, long rate, int channels,
               std::shared_ptr<const TMpegScan> scan, bool scanned)
      : Handle(handle), Stream(std::move(stream)), Rate(rate), Channels(channels), Scan(std::move(scan)),
        Seeking(Scan->Seeking), Scanned(scanned) {}
  ~TMpegDecoder() override { DeleteHandle(Handle); }

  size_t ReadFrames(double* dest, size_t frames) override {
    // A scanned stream ends where its frames do, not where its tag says: read
    // from the start, it is scanned first, as when it was opened.
    if (!Scanned) {
      Scanned = true;
      mpg123_scan(Handle);  // one that fails leaves the decoder reading on, as at the open
    }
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

  // A handle of its own for every jump: one that has decoded before has its
  // synthesis ring somewhere else.
  bool Seek(uint64_t frame) override {
    if (!Seeking.Exact || frame > static_cast<uint64_t>(INT64_MAX / 2)) return false;
    // Should the jump fail, the decoder goes on from where it was.
    const off_t here = ftello(Stream->File);
    mpg123_handle* handle = nullptr;
    if (here < 0 || !Scan->JumpsHold(*Stream) || !(handle = OpenAt(*Stream, Seeking, static_cast<int64_t>(frame)))) {
      if (here >= 0) fseeko(Stream->File, here, SEEK_SET);
      return false;
    }
    DeleteHandle(Handle);
    Handle = handle;
    AtEnd = false;
    Scanned = true;  // the index it was given is the scan's
    return true;
  }
  bool SeeksExactly() const override { return Seeking.Exact; }

 private:
  mpg123_handle* Handle;
  std::unique_ptr<TMpegStream> Stream;  // what Handle reads through
  long Rate;
  int Channels;
  std::shared_ptr<const TMpegScan> Scan;
  const TMpegSeeking& Seeking;  // Scan's
  bool Scanned;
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
  mpg123_handle* handle = NewHandle(code);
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
  const std::optional<TFileIdentity> identity = TScanMemory::IdentityOf(file, stream->Start);
  std::shared_ptr<const TMpegScan> scan = identity ? ScansKept().Find(*identity) : nullptr;
  const bool scanned = !scan;
  if (!scan) {
    auto scanned = std::make_shared<TMpegScan>();
    scanned->Channels = channels;
    if (mpg123_scan(handle) == MPG123_OK) {
      off_t length = mpg123_length(handle);
      if (length >= 0) scanned->Frames = static_cast<int64_t>(length);
      scanned->Seeking = FindSeeking(handle, *stream);
    }
    scanned->Cut = told >= 0 && scanned->Frames >= 0 && scanned->Frames < static_cast<int64_t>(told);
    scan = scanned;
    if (identity) ScansKept().Keep(*identity, scan);
  }
  format.Frames = scan->Frames;
  format.Cut = scan->Cut;
  return std::make_unique<TMpegDecoder>(handle, std::move(stream), rate, channels, std::move(scan), scanned);
}
