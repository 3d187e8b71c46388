// SPDX-License-Identifier: GPL-3.0-or-later
// The decoder: libsndfile reads the file (through our own stream, so that a
// memory stream works as well as a file), or libmpg123 the MPEG audio it
// finds, and the source converts to the engine's form block by block.

#include <sndfile.h>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include <algorithm>
#include <array>
#include <climits>
#include <cmath>
#include <cctype>
#include <cstdio>
#include <iterator>
#include <string_view>
#include <vector>

#include "resources/string_table.h"
#include "wavefile/container_extent.h"
#include "wavefile/frame_decoder.h"
#include "wavefile/mpeg_sync.h"
#include "wavefile/sample_source.h"
#include "wavefile/source_kinds.h"

namespace {

// Source sample widths and the names reports use, by libsndfile subtype.
struct TEncodingName {
  int Subtype;
  const char* Name;
  uint16_t Bits;  // 0: a compressed format with no sample width
};
constexpr TEncodingName EncodingNames[] = {
    {SF_FORMAT_PCM_S8, "pcm", 8},          {SF_FORMAT_PCM_U8, "pcm", 8},
    {SF_FORMAT_PCM_16, "pcm", 16},         {SF_FORMAT_PCM_24, "pcm", 24},
    {SF_FORMAT_PCM_32, "pcm", 32},         {SF_FORMAT_FLOAT, "float", 32},
    {SF_FORMAT_DOUBLE, "float", 64},       {SF_FORMAT_ULAW, "ulaw", 8},
    {SF_FORMAT_ALAW, "alaw", 8},           {SF_FORMAT_IMA_ADPCM, "ima-adpcm", 4},
    {SF_FORMAT_MS_ADPCM, "ms-adpcm", 4},   {SF_FORMAT_GSM610, "gsm", 0},
    {SF_FORMAT_VOX_ADPCM, "vox-adpcm", 4}, {SF_FORMAT_G721_32, "g721", 4},
    {SF_FORMAT_G723_24, "g723", 3},        {SF_FORMAT_G723_40, "g723", 5},
    {SF_FORMAT_DWVW_12, "dwvw", 12},       {SF_FORMAT_DWVW_16, "dwvw", 16},
    {SF_FORMAT_DWVW_24, "dwvw", 24},       {SF_FORMAT_DPCM_8, "dpcm", 8},
    {SF_FORMAT_DPCM_16, "dpcm", 16},       {SF_FORMAT_VORBIS, "vorbis", 0},
    {SF_FORMAT_OPUS, "opus", 0},           {SF_FORMAT_ALAC_16, "alac", 16},
    {SF_FORMAT_ALAC_20, "alac", 20},       {SF_FORMAT_ALAC_24, "alac", 24},
    {SF_FORMAT_ALAC_32, "alac", 32},       {SF_FORMAT_MPEG_LAYER_I, "mp1", 0},
    {SF_FORMAT_MPEG_LAYER_II, "mp2", 0},   {SF_FORMAT_MPEG_LAYER_III, "mp3", 0},
};

// Containers whose name says more than the encoding inside.
constexpr struct {
  int Major;
  const char* Name;
} ContainerNames[] = {{SF_FORMAT_FLAC, "flac"}};

// libsndfile's view of our stream: the whole file, or its first Length bytes
// (an Ogg file cut inside a page is shown up to its last whole page, which the
// decoder can open; it refuses a torn one), with a few bytes of the header
// restated where the container's own would make it refuse the file.
struct TStreamView {
  std::FILE* File;
  sf_count_t Length = -1;  // -1: the file's own length
  uint64_t PatchAt = 0;
  std::array<uint8_t, 8> Patch{};
  size_t PatchBytes = 0;

  // The restated bytes over `bytes` just read at `offset` into `dest`.
  void Overlay(uint64_t offset, uint8_t* dest, size_t bytes) const {
    for (size_t i = 0; i < PatchBytes; ++i) {
      const uint64_t at = PatchAt + i;
      if (at >= offset && at - offset < bytes) dest[at - offset] = Patch[i];
    }
  }
};

sf_count_t StreamLength(void* user) {
  auto* view = static_cast<TStreamView*>(user);
  if (view->Length >= 0) return view->Length;
  std::FILE* s = view->File;
  off_t here = ftello(s);
  if (here < 0 || fseeko(s, 0, SEEK_END) != 0) return -1;
  off_t end = ftello(s);
  fseeko(s, here, SEEK_SET);
  return end;
}
sf_count_t StreamSeek(sf_count_t offset, int whence, void* user) {
  auto* view = static_cast<TStreamView*>(user);
  if (whence == SEEK_END && view->Length >= 0) {
    offset += view->Length;
    whence = SEEK_SET;
  }
  if (fseeko(view->File, static_cast<off_t>(offset), whence) != 0) return -1;
  return ftello(view->File);
}
sf_count_t StreamRead(void* dest, sf_count_t bytes, void* user) {
  auto* view = static_cast<TStreamView*>(user);
  if (view->Length < 0 && view->PatchBytes == 0)
    return static_cast<sf_count_t>(std::fread(dest, 1, static_cast<size_t>(bytes), view->File));
  const off_t here = ftello(view->File);
  if (here < 0) return 0;
  if (view->Length >= 0) bytes = std::clamp<sf_count_t>(view->Length - here, 0, bytes);
  const size_t got = std::fread(dest, 1, static_cast<size_t>(bytes), view->File);
  view->Overlay(static_cast<uint64_t>(here), static_cast<uint8_t*>(dest), got);
  return static_cast<sf_count_t>(got);
}
sf_count_t StreamWrite(const void*, sf_count_t, void*) { return 0; }
sf_count_t StreamTell(void* user) { return ftello(static_cast<TStreamView*>(user)->File); }

SF_VIRTUAL_IO StreamIo = {StreamLength, StreamSeek, StreamRead, StreamWrite, StreamTell};

// Samples per decoder call, over all channels: the bounded buffer.
constexpr size_t BlockSamples = 16384;

// Encodings whose every value a 16-bit integer holds exactly: read as such,
// with no round trip through floating point.
constexpr int ShortSubtypes[] = {SF_FORMAT_PCM_16, SF_FORMAT_PCM_S8, SF_FORMAT_PCM_U8};

bool ReadsAsShorts(int subtype) {
  return std::find(std::begin(ShortSubtypes), std::end(ShortSubtypes), subtype) != std::end(ShortSubtypes);
}

// Encodings whose every frame decodes the same wherever reading starts: FLAC
// and the uncompressed ones, which libsndfile seeks sample-exactly.
constexpr int UncompressedSubtypes[] = {SF_FORMAT_PCM_S8, SF_FORMAT_PCM_U8, SF_FORMAT_PCM_16, SF_FORMAT_PCM_24,
                                        SF_FORMAT_PCM_32, SF_FORMAT_FLOAT,  SF_FORMAT_DOUBLE, SF_FORMAT_ULAW,
                                        SF_FORMAT_ALAW};

bool SeeksSampleExactly(int format) {
  if ((format & SF_FORMAT_TYPEMASK) == SF_FORMAT_FLAC) return true;
  return std::find(std::begin(UncompressedSubtypes), std::end(UncompressedSubtypes), format & SF_FORMAT_SUBMASK) !=
         std::end(UncompressedSubtypes);
}

class TSndfileDecoder : public TFrameDecoder {
 public:
  TSndfileDecoder(SNDFILE* file, std::unique_ptr<TStreamView> view, bool shorts, bool exact)
      : File(file), View(std::move(view)), Shorts(shorts), Exact(exact) {}
  ~TSndfileDecoder() override { sf_close(File); }
  size_t ReadFrames(double* dest, size_t frames) override {
    sf_count_t got = sf_readf_double(File, dest, static_cast<sf_count_t>(frames));
    return got > 0 ? static_cast<size_t>(got) : 0;
  }
  size_t ReadShortFrames(int16_t* dest, size_t frames) override {
    sf_count_t got = sf_readf_short(File, dest, static_cast<sf_count_t>(frames));
    return got > 0 ? static_cast<size_t>(got) : 0;
  }
  bool ReadsShorts() const override { return Shorts; }
  bool Seek(uint64_t frame) override {
    return Exact && frame <= static_cast<uint64_t>(SF_COUNT_MAX) &&
           sf_seek(File, static_cast<sf_count_t>(frame), SEEK_SET) == static_cast<sf_count_t>(frame);
  }
  bool SeeksExactly() const override { return Exact; }

 private:
  SNDFILE* File;
  std::unique_ptr<TStreamView> View;  // what File reads through
  bool Shorts;
  bool Exact;
};

// Half up, as floor(x + 0.5) rounds the mean of doubles: exact for any
// channel count a file can have, so both paths give the same samples.
int64_t RoundedMean(int64_t sum, int64_t count) {
  const int64_t numerator = 2 * sum + count, denominator = 2 * count;
  const int64_t quotient = numerator / denominator;
  return numerator % denominator != 0 && numerator < 0 ? quotient - 1 : quotient;
}

class TDecodedSource : public TSampleSource {
 public:
  TDecodedSource(std::FILE* stream, std::unique_ptr<TFrameDecoder> decoder, const TDecodedFormat& format, int subtype,
                 const TEncodingName& encoding, const char* name, const TWaveContents& layout)
      : Stream(stream), Decoder(std::move(decoder)), ChannelCount(format.Channels), FramesClaimed(format.Frames),
        FrameLimit(format.FrameLimit) {
    const size_t blockSamples =
        std::max<size_t>(1, BlockSamples / static_cast<size_t>(format.Channels)) * static_cast<size_t>(format.Channels);
    if (Decoder->ReadsShorts())
      ShortBlock.resize(blockSamples);
    else
      Block.resize(blockSamples);
    Details.SamplesPerSec = format.SamplesPerSec;
    // 8-bit PCM loses nothing at 8 bits; everything else is at home in 16.
    Details.BytesPerSample = subtype == SF_FORMAT_PCM_S8 || subtype == SF_FORMAT_PCM_U8 ? 1 : 2;
    Details.Channels = static_cast<uint16_t>(format.Channels);
    Details.Channel = format.Channels == 1 ? 1 : ChannelMix;
    Details.SourceBits = encoding.Bits;
    Details.SourceFormat = name;
    Details.Converted = true;
    Details.Truncated = layout.Truncated || format.Cut;
    Details.Repair = layout.Repair;
    Details.DeclaredBlockAlign = layout.DeclaredBlockAlign;
    Details.BlockAlign = layout.BlockAlign;
    Details.LengthKnown = format.Frames >= 0 && format.Frames < SF_COUNT_MAX;
    Details.DataBytes = Details.LengthKnown ? static_cast<uint64_t>(format.Frames) * Details.BytesPerSample : 0;
    Details.SkippedBytes = format.SkippedBytes;
  }
  ~TDecodedSource() override {
    Decoder.reset();
    std::fclose(Stream);
  }

  bool SelectChannel(int channel) override {
    if (channel < 0 || channel > ChannelCount) return false;
    Details.Channel = ChannelCount == 1 ? 1 : channel;
    return true;
  }

  size_t Read(uint8_t* dest, size_t bytes) override {
    const size_t width = Details.BytesPerSample;
    const size_t channels = static_cast<size_t>(ChannelCount);
    size_t wanted = bytes / width, done = 0;
    const bool shorts = Decoder->ReadsShorts();
    const size_t blockFrames = (shorts ? ShortBlock.size() : Block.size()) / channels;
    while (done < wanted && !AtEnd) {
      size_t frames = std::min(wanted - done, blockFrames);
      if (FrameLimit >= 0) frames = static_cast<size_t>(std::min<uint64_t>(frames, static_cast<uint64_t>(FrameLimit) - FramesRead));
      if (frames == 0) {
        FinishAtEnd();
        break;
      }
      size_t got = shorts ? Decoder->ReadShortFrames(ShortBlock.data(), frames) : Decoder->ReadFrames(Block.data(), frames);
      if (got == 0) {
        FinishAtEnd();
        break;
      }
      if (shorts && channels == 1 && width == 2)
        StoreMonoShorts(ShortBlock.data(), got, dest + done * width);
      else if (shorts)
        for (size_t f = 0; f < got; ++f) StoreShort(&ShortBlock[f * channels], dest + (done + f) * width);
      else if (channels == 1 && width == 2)
        StoreMonoSamples(Block.data(), got, dest + done * width);
      else
        for (size_t f = 0; f < got; ++f) StoreSample(ChannelValue(&Block[f * channels]), dest + (done + f) * width);
      done += got;
      FramesRead += got;
      if (got < frames) FinishAtEnd();
    }
    return done * width;
  }

  bool SeeksExactly() const override { return Decoder->SeeksExactly() && Details.LengthKnown && !Details.Truncated; }
  bool SeekFrame(uint64_t frame) override {
    if (!SeeksExactly() || (FrameLimit >= 0 && frame > static_cast<uint64_t>(FrameLimit)) || !Decoder->Seek(frame))
      return false;
    FramesRead = frame;
    AtEnd = false;
    return true;
  }

 private:
  // A mono 16-bit source: its samples as they are, little-endian.
  static void StoreMonoShorts(const int16_t* samples, size_t count, uint8_t* out) {
    for (size_t i = 0; i < count; ++i) {
      const auto s = static_cast<uint16_t>(samples[i]);
      out[2 * i] = static_cast<uint8_t>(s);
      out[2 * i + 1] = static_cast<uint8_t>(s >> 8);
    }
  }

  // StoreSample for a mono source at 16 bits, without a branch per sample (a
  // noisy signal would mispredict every other one): NaN becomes 0 first, the
  // clamp comes before the floor (floor is monotonic: the same result), and
  // the floor of a value in range is its truncation, less one where that went up.
  static void StoreMonoSamples(const double* values, size_t count, uint8_t* out) {
    size_t i = 0;
#if defined(__SSE2__)
    const __m128d scale = _mm_set1_pd(32768.0), half = _mm_set1_pd(0.5);
    const __m128d low = _mm_set1_pd(-32768.0), high = _mm_set1_pd(32767.0);
    for (; i + 2 <= count; i += 2) {
      __m128d v = _mm_loadu_pd(values + i);
      v = _mm_and_pd(v, _mm_cmpord_pd(v, v));
      const __m128d x = _mm_min_pd(_mm_max_pd(_mm_add_pd(_mm_mul_pd(v, scale), half), low), high);
      const __m128i t = _mm_cvttpd_epi32(x);
      // The comparison's all-ones lanes are -1: added, they take one off where truncation went up.
      const __m128i up = _mm_shuffle_epi32(_mm_castpd_si128(_mm_cmpgt_pd(_mm_cvtepi32_pd(t), x)), 0x08);
      const __m128i floor = _mm_add_epi32(t, up);
      const auto s0 = static_cast<uint16_t>(_mm_cvtsi128_si32(floor));
      const auto s1 = static_cast<uint16_t>(_mm_cvtsi128_si32(_mm_srli_si128(floor, 4)));
      out[2 * i] = static_cast<uint8_t>(s0);
      out[2 * i + 1] = static_cast<uint8_t>(s0 >> 8);
      out[2 * i + 2] = static_cast<uint8_t>(s1);
      out[2 * i + 3] = static_cast<uint8_t>(s1 >> 8);
    }
#endif
    for (; i < count; ++i) {
      const double v = values[i];
      const double x = v == v ? std::clamp(v * 32768.0 + 0.5, -32768.0, 32767.0) : 0.0;
      const auto t = static_cast<int32_t>(x);
      const auto s = static_cast<uint16_t>(static_cast<int16_t>(static_cast<double>(t) > x ? t - 1 : t));
      out[2 * i] = static_cast<uint8_t>(s);
      out[2 * i + 1] = static_cast<uint8_t>(s >> 8);
    }
  }

  // The chosen channel, or the mean of all, in libsndfile's -1..1 scale.
  double ChannelValue(const double* frame) const {
    if (Details.Channel != ChannelMix) return frame[Details.Channel - 1];
    double sum = 0;
    for (int c = 0; c < ChannelCount; ++c) sum += frame[c];
    return sum / ChannelCount;
  }

  // Full scale maps to the engine's full scale, rounded to the nearest step and
  // clipped; a float file's NaN, which has no level, is silence.
  void StoreSample(double value, uint8_t* out) const {
    if (std::isnan(value)) value = 0;
    if (Details.BytesPerSample == 1) {
      double v = std::clamp(std::floor(value * 128.0 + 0.5), -128.0, 127.0);
      out[0] = static_cast<uint8_t>(static_cast<int>(v) + 128);
      return;
    }
    double v = std::clamp(std::floor(value * 32768.0 + 0.5), -32768.0, 32767.0);
    auto s = static_cast<uint16_t>(static_cast<int16_t>(v));
    out[0] = static_cast<uint8_t>(s);
    out[1] = static_cast<uint8_t>(s >> 8);
  }

  // The chosen channel or the rounded mean of all, from 16-bit integers: the
  // same value StoreSample gives for the same source, without doubles.
  void StoreShort(const int16_t* frame, uint8_t* out) const {
    const int shift = Details.BytesPerSample == 1 ? 8 : 0;  // 8-bit sources come shifted left by 8
    int64_t value = 0;
    if (Details.Channel != ChannelMix) {
      value = frame[Details.Channel - 1] >> shift;
    } else {
      int64_t sum = 0;
      for (int c = 0; c < ChannelCount; ++c) sum += frame[c] >> shift;
      value = RoundedMean(sum, ChannelCount);
    }
    if (Details.BytesPerSample == 1) {
      out[0] = static_cast<uint8_t>(value + 128);
      return;
    }
    auto s = static_cast<uint16_t>(static_cast<int16_t>(value));
    out[0] = static_cast<uint8_t>(s);
    out[1] = static_cast<uint8_t>(s >> 8);
  }

  // Fewer frames than the header promised: the file was cut short. The
  // length now is what was read.
  void FinishAtEnd() {
    AtEnd = true;
    if (std::ferror(Stream)) ReadFailed = true;
    if (Details.LengthKnown && FramesRead < static_cast<uint64_t>(FramesClaimed)) Details.Truncated = true;
    Details.LengthKnown = true;
    Details.DataBytes = FramesRead * Details.BytesPerSample;
  }

  std::FILE* Stream;
  std::unique_ptr<TFrameDecoder> Decoder;
  int ChannelCount;
  int64_t FramesClaimed;
  int64_t FrameLimit;  // -1: to the decoder's end
  std::vector<double> Block;       // one of the two is used, by what the decoder reads
  std::vector<int16_t> ShortBlock;
  uint64_t FramesRead = 0;
  bool AtEnd = false;
};

const TEncodingName* FindEncoding(int subtype) {
  for (const TEncodingName& e : EncodingNames)
    if (e.Subtype == subtype) return &e;
  return nullptr;
}

std::string Hex4(unsigned value) {
  char text[8];
  std::snprintf(text, sizeof text, "0x%04X", value & 0xFFFFu);
  return text;
}

// What the message names when the decoder refuses a file the wave reader found a format in.
std::string WaveRefusal(const TWaveContents& layout) {
  return "format tag " + Hex4(layout.FormatTag) + " (" + std::to_string(layout.Channels) +
         (layout.Channels == 1 ? " channel, " : " channels, ") + std::to_string(layout.BitsField) + " bits)";
}

// Ogg pages open each logical stream with its codec's identification
// header; these are the audio ones. A file with none carries no sound.
constexpr std::string_view OggAudioHeaders[] = {"\x01vorbis", "OpusHead", "\x7f" "FLAC", "Speex   "};
constexpr size_t OggLookAhead = 64 * 1024;

bool IsOggWithoutAudio(std::FILE* stream) {
  std::string head(OggLookAhead, '\0');
  if (fseeko(stream, 0, SEEK_SET) != 0) return false;
  head.resize(std::fread(head.data(), 1, head.size(), stream));
  if (head.compare(0, 4, "OggS") != 0) return false;
  return std::none_of(std::begin(OggAudioHeaders), std::end(OggAudioHeaders),
                      [&head](std::string_view id) { return head.find(id) != std::string::npos; });
}

// A file that begins as a RIFF or a WAVE file and is no wave file either
// reader can use is refused by the wave file's own rules.
bool BeginsAsWaveFile(std::FILE* stream) {
  char head[12] = {};
  if (fseeko(stream, 0, SEEK_SET) != 0 || std::fread(head, 1, sizeof head, stream) != sizeof head) return false;
  return std::string_view(head, 4) == "RIFF" || std::string_view(head + 8, 4) == "WAVE";
}

// The decoder's words for a file it could not open, as a phrase: "Error : x."
// becomes "x", and a file it does not recognise is "not a sound file".
std::string DecoderRefusal(std::FILE* stream) {
  const int error = sf_error(nullptr);
  if (IsOggWithoutAudio(stream)) return LoadResString(StrNoAudioStream);
  if (error == SF_ERR_UNRECOGNISED_FORMAT) return LoadResString(StrNotASoundFile);
  std::string text = sf_error_number(error);
  constexpr std::string_view prefix = "Error : ";
  if (text.compare(0, prefix.size(), prefix) == 0) text.erase(0, prefix.size());
  while (!text.empty() && (text.back() == '.' || text.back() == ' ')) text.pop_back();
  if (!text.empty()) text[0] = static_cast<char>(std::tolower(static_cast<unsigned char>(text[0])));
  return text.empty() ? std::string(LoadResString(StrNotASoundFile)) : text;
}

bool IsMpegSubtype(int subtype) {
  return subtype == SF_FORMAT_MPEG_LAYER_I || subtype == SF_FORMAT_MPEG_LAYER_II || subtype == SF_FORMAT_MPEG_LAYER_III;
}

// Encodings stored as whole samples of a fixed width, whose bytes say how many frames there are.
constexpr int FixedWidthSubtypes[] = {SF_FORMAT_PCM_S8, SF_FORMAT_PCM_U8, SF_FORMAT_PCM_16, SF_FORMAT_PCM_24,
                                      SF_FORMAT_PCM_32, SF_FORMAT_FLOAT,  SF_FORMAT_DOUBLE, SF_FORMAT_ULAW,
                                      SF_FORMAT_ALAW};

// What the container declares decides the frames read and whether the file
// was cut: libsndfile counts what the file holds, which for a cut file is
// less than was promised and for a W64 with bytes behind its data more.
void LimitToExtent(TDecodedFormat& format, const TContainerExtent& extent, int subtype, const TEncodingName& encoding) {
  format.Cut = format.Cut || extent.Cut;
  const bool fixedWidth =
      std::find(std::begin(FixedWidthSubtypes), std::end(FixedWidthSubtypes), subtype) != std::end(FixedWidthSubtypes);
  if (!extent.Declared || !fixedWidth || format.Channels < 1) return;
  const uint64_t frameBytes = static_cast<uint64_t>(format.Channels) * (encoding.Bits / 8u);
  const uint64_t declared =
      extent.DeclaredFrames >= 0 ? static_cast<uint64_t>(extent.DeclaredFrames) : extent.DeclaredBytes / frameBytes;
  const uint64_t held = std::min(declared, extent.HeldBytes / frameBytes);
  format.FrameLimit = static_cast<int64_t>(std::min<uint64_t>(held, INT64_MAX));
  format.Frames = format.FrameLimit;
  format.Cut = format.Cut || held < declared;
}

// How far a damaged tag is searched for the first frame.
constexpr uint64_t MostBytesBeforeAudio = 64ull << 20;
constexpr int MpegSubtypes[] = {SF_FORMAT_MPEG_LAYER_I, SF_FORMAT_MPEG_LAYER_II, SF_FORMAT_MPEG_LAYER_III};

// An ID3v2 tag whose size field is broken hides the audio from both
// decoders' tag handling: skip what is no frame, as a decoder resynchronises,
// and read the MPEG audio from its first frame. Ok, or a status that is not.
TSourceOpen OpenBehindDamagedTag(std::FILE* stream) {
  TSourceOpen result;
  result.Status = TSourceStatus::Unreadable;
  constexpr uint64_t TagHeaderBytes = 10;
  if (!BeginsWithId3(stream)) return result;
  const TMpegSync sync = FindMpegFrames(stream, TagHeaderBytes, MostBytesBeforeAudio);
  if (sync.Offset < 0) return result;
  TDecodedFormat format;
  std::string error;
  std::unique_ptr<TFrameDecoder> decoder = OpenMpegDecoder(stream, format, error, static_cast<uint64_t>(sync.Offset));
  if (!decoder) return result;
  format.SkippedBytes = static_cast<uint64_t>(sync.Offset);
  const int subtype = MpegSubtypes[sync.Layer - 1];
  const TEncodingName* encoding = FindEncoding(subtype);
  result.Status = TSourceStatus::Ok;
  result.Source = std::make_unique<TDecodedSource>(stream, std::move(decoder), format, subtype, *encoding,
                                                   encoding->Name, TWaveContents());
  return result;
}

}  // namespace

TSourceOpen OpenDecodedSource(std::FILE* stream, const TWaveContents& layout) {
  TSourceOpen result;
  // Read before the decoder takes the stream: it keeps its own idea of the position.
  const TContainerExtent extent = layout.FoundFormat ? TContainerExtent() : ReadContainerExtent(stream);
  if (fseeko(stream, 0, SEEK_SET) != 0) {
    std::fclose(stream);
    result.Status = TSourceStatus::OpenFailed;
    result.Detail = "cannot seek in the file";
    return result;
  }
  auto view = std::make_unique<TStreamView>(TStreamView{stream});
  if (extent.ReadableBytes > 0 && extent.ReadableBytes <= static_cast<uint64_t>(SF_COUNT_MAX))
    view->Length = static_cast<sf_count_t>(extent.ReadableBytes);
  view->PatchAt = extent.PatchAt;
  view->Patch = extent.Patch;
  view->PatchBytes = extent.PatchBytes;
  SF_INFO info{};
  SNDFILE* file = sf_open_virtual(&StreamIo, SFM_READ, &info, view.get());
  if (!file) {
    // A wave file with a format the decoder does not know: name it. Anything
    // else: the decoder says why.
    if (layout.FoundFormat) {
      result.Status = TSourceStatus::Unsupported;
      result.Detail = WaveRefusal(layout);
    } else if (BeginsAsWaveFile(stream)) {
      result.Status = TSourceStatus::Invalid;
    } else {
      const std::string refusal = DecoderRefusal(stream);
      result = OpenBehindDamagedTag(stream);
      if (result.Status == TSourceStatus::Ok) return result;
      result.Status = TSourceStatus::Unreadable;
      result.Detail = refusal;
    }
    std::fclose(stream);
    return result;
  }
  const int subtype = info.format & SF_FORMAT_SUBMASK;
  const TEncodingName* encoding = FindEncoding(subtype);
  const bool plausible = info.channels >= 1 && info.channels <= UINT16_MAX && info.samplerate > 0;
  if (!encoding || !plausible) {
    sf_close(file);
    std::fclose(stream);
    result.Status = TSourceStatus::Unsupported;
    result.Detail = layout.FoundFormat ? WaveRefusal(layout) : "encoding " + Hex4(static_cast<unsigned>(subtype));
    return result;
  }
  const char* name = encoding->Name;
  for (const auto& c : ContainerNames)
    if ((info.format & SF_FORMAT_TYPEMASK) == c.Major) name = c.Name;
  TDecodedFormat format;
  format.SamplesPerSec = static_cast<uint32_t>(info.samplerate);
  format.Channels = info.channels;
  format.Frames = info.frames;
  LimitToExtent(format, extent, subtype, *encoding);
  // MPEG audio inside a wave file: the decoder's count is a guess from the bit
  // rate, not a promise; the length is what decodes, and only a data chunk the
  // file does not hold whole is a cut.
  if (layout.FoundFormat && IsMpegSubtype(subtype)) format.Frames = -1;
  std::unique_ptr<TFrameDecoder> decoder;
  if ((info.format & SF_FORMAT_TYPEMASK) == SF_FORMAT_MPEG) {
    sf_close(file);
    std::string error = "cannot seek in the file";
    if (fseeko(stream, 0, SEEK_SET) == 0) decoder = OpenMpegDecoder(stream, format, error);
    if (!decoder) {
      std::fclose(stream);
      result.Status = TSourceStatus::Unreadable;
      result.Detail = error;
      return result;
    }
  } else {
    // Integers come scaled to -1..1 and floats as stored: both meet full scale at 1.
    sf_command(file, SFC_SET_NORM_DOUBLE, nullptr, SF_TRUE);
    decoder = std::make_unique<TSndfileDecoder>(file, std::move(view), ReadsAsShorts(subtype), SeeksSampleExactly(info.format));
  }
  result.Status = TSourceStatus::Ok;
  result.Source = std::make_unique<TDecodedSource>(stream, std::move(decoder), format, subtype, *encoding, name, layout);
  return result;
}
