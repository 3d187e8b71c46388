// SPDX-License-Identifier: GPL-3.0-or-later
// Sound files as sample sources: every format sox, lame and opusenc write,
// channels mixed or picked, files cut short or streamed, and paths that are
// no files at all.

#include <sndfile.h>
#include <sys/stat.h>

#include <cmath>

#include "wave_fixture.h"
#include "wavefile/sample_loader.h"
#include "wavefile/source_description.h"
#include "wavefile/sample_source.h"

namespace {

constexpr int Rate = 8000;
constexpr int Seconds = 1;

void RunCommand(const std::string& command) { ASSERT_EQ(std::system(command.c_str()), 0) << command; }

// Runs `command` with its "%1" replaced by `path`, the file it makes.
void MakeFile(std::string command, const std::string& path) {
  command.replace(command.find("%1"), 2, path);
  RunCommand(command);
}

// sox's null input at `Rate`, so that it never resamples: `channels` channels,
// the output options `encoding`, and one tone per channel from `tones`.
std::string SoxCommand(const std::string& path, const std::string& encoding, const std::string& tones,
                       int channels = 1) {
  std::string format = "-r " + std::to_string(Rate) + " -c " + std::to_string(channels);
  return "sox -q " + format + " -n " + format + " " + encoding + " " + path + " synth " +
         std::to_string(Seconds * Rate) + "s " + tones + " vol 0.8";
}

struct TDecoded {
  TSourceInfo Info;
  std::vector<int> Samples;  // signed, the engine's scale (8-bit: -128..127)
  TBytes Bytes;
};

TDecoded Decode(const std::string& path, int channel = ChannelMix) {
  TDecoded d;
  TSourceOpen opened = OpenSampleSource(path, channel);
  EXPECT_EQ(opened.Status, TSourceStatus::Ok) << path << " " << opened.Detail;
  if (opened.Status != TSourceStatus::Ok) return d;
  uint64_t needed = 0;
  auto grow = [](std::vector<uint8_t>& b, size_t n) {
    b.resize(n);
    return true;
  };
  EXPECT_EQ(LoadAllSamples(*opened.Source, d.Bytes, grow, needed), TLoadResult::Ok);
  d.Info = opened.Source->Info();
  if (d.Info.BytesPerSample == 1)
    for (uint8_t b : d.Bytes) d.Samples.push_back(b - 128);
  else
    for (size_t i = 0; i + 1 < d.Bytes.size(); i += 2)
      d.Samples.push_back(static_cast<int16_t>(d.Bytes[i] | d.Bytes[i + 1] << 8));
  return d;
}

// The tone's frequency from its rising swings through a tenth of full scale
// either side of zero, counted from the first to the last: a decoder's noise,
// pre-roll and padding do not count.
double ToneHz(const TDecoded& d) {
  const int threshold = d.Info.BytesPerSample == 1 ? 13 : 3277;
  long rises = 0, first = -1, last = -1;
  bool low = false;
  for (size_t i = 0; i < d.Samples.size(); ++i) {
    if (d.Samples[i] < -threshold) low = true;
    if (d.Samples[i] > threshold && low) {
      if (first < 0) first = static_cast<long>(i);
      last = static_cast<long>(i);
      ++rises;
      low = false;
    }
  }
  return rises < 2 ? 0.0 : static_cast<double>(rises - 1) * d.Info.SamplesPerSec / (last - first);
}

// ffmpeg's decode of `path` as interleaved bytes in `format` (u8, s16le):
// an independent reader to compare frames and samples with.
TBytes FfmpegDecode(const TScratchDir& dir, const std::string& path, const std::string& format) {
  const std::string out = dir / "ffmpeg.raw";
  std::filesystem::remove(out);
  RunCommand("ffmpeg -v error -y -i " + path + " -f " + format + " " + out);
  return ReadBytes(out);
}

// "rate,channels" of the first audio stream as ffprobe reads `path`, and as we do.
std::string FfprobeRateAndChannels(const std::string& path) {
  std::string probed = CommandOutput(
      "ffprobe -v error -select_streams a:0 -show_entries stream=sample_rate,channels -of csv=p=0 " + path);
  // A stream with side data gets an empty column of its own.
  while (!probed.empty() && probed.back() == ',') probed.pop_back();
  return probed;
}
std::string RateAndChannels(const TDecoded& d) {
  return std::to_string(d.Info.SamplesPerSec) + "," + std::to_string(d.Info.Channels);
}

// libsndfile's count of the frames it reads from `path`, read to the end (-1: refused).
int64_t SndfileFrames(const std::string& path) {
  SF_INFO info{};
  SNDFILE* file = sf_open(path.c_str(), SFM_READ, &info);
  if (!file) return -1;
  std::vector<short> block(4096 * static_cast<size_t>(info.channels));
  int64_t frames = 0;
  while (sf_count_t got = sf_readf_short(file, block.data(), 4096)) frames += got;
  sf_close(file);
  return frames;
}

TEST(SampleSource, EveryFormatGivesItsToneAtItsFrequency) {
  TScratchDir dir;
  struct TCase {
    const char* File;
    std::string Make;  // %1 stands for the path
    const char* Format;
    int SourceBits;
    int EngineBytes;
    bool Converted;
  };
  const std::string wav16 = dir / "tone16.wav";
  RunCommand(SoxCommand(wav16, "-b 16", "sine 1000"));
  const TCase cases[] = {
      {"u8.wav", SoxCommand("%1", "-b 8 -e unsigned-integer", "sine 1000"), "pcm", 8, 1, false},
      {"s16.wav", SoxCommand("%1", "-b 16", "sine 1000"), "pcm", 16, 2, false},
      {"ulaw.wav", SoxCommand("%1", "-e u-law", "sine 1000"), "ulaw", 8, 2, true},
      {"alaw.wav", SoxCommand("%1", "-e a-law", "sine 1000"), "alaw", 8, 2, true},
      {"s24.wav", SoxCommand("%1", "-b 24", "sine 1000"), "pcm", 24, 2, true},
      {"s32.wav", SoxCommand("%1", "-b 32", "sine 1000"), "pcm", 32, 2, true},
      {"f32.wav", SoxCommand("%1", "-e floating-point -b 32", "sine 1000"), "float", 32, 2, true},
      {"f64.wav", SoxCommand("%1", "-e floating-point -b 64", "sine 1000"), "float", 64, 2, true},
      {"ima.wav", SoxCommand("%1", "-e ima-adpcm", "sine 1000"), "ima-adpcm", 4, 2, true},
      {"ms.wav", SoxCommand("%1", "-e ms-adpcm", "sine 1000"), "ms-adpcm", 4, 2, true},
      {"s8.aiff", SoxCommand("%1", "-b 8", "sine 1000"), "pcm", 8, 1, true},
      {"s16.aiff", SoxCommand("%1", "-b 16", "sine 1000"), "pcm", 16, 2, true},
      {"s16.w64", SoxCommand("%1", "-b 16", "sine 1000"), "pcm", 16, 2, true},
      {"s16.flac", SoxCommand("%1", "-b 16", "sine 1000"), "flac", 16, 2, true},
      {"s24.flac", SoxCommand("%1", "-b 24", "sine 1000"), "flac", 24, 2, true},
      {"tone.ogg", SoxCommand("%1", "", "sine 1000"), "vorbis", 0, 2, true},
      {"tone.mp3", "lame --quiet " + wav16 + " %1", "mp3", 0, 2, true},
      // No header frame that counts the frames: the length is known only at the end.
      {"cbr-untagged.mp3", "lame --quiet -t " + wav16 + " %1", "mp3", 0, 2, true},
      {"vbr-untagged.mp3", "lame --quiet -t -V 4 " + wav16 + " %1", "mp3", 0, 2, true},
      {"abr-untagged.mp3", "lame --quiet -t --abr 64 " + wav16 + " %1", "mp3", 0, 2, true},
      {"tone.opus", "opusenc --quiet " + wav16 + " %1", "opus", 0, 2, true},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.File);
    const std::string path = dir / c.File;
    MakeFile(c.Make, path);
    TDecoded d = Decode(path);
    EXPECT_EQ(d.Info.SourceFormat, c.Format);
    EXPECT_EQ(d.Info.SourceBits, c.SourceBits);
    EXPECT_EQ(d.Info.BytesPerSample, c.EngineBytes);
    EXPECT_EQ(d.Info.Converted, c.Converted);
    EXPECT_EQ(d.Info.Channels, 1);
    EXPECT_EQ(d.Info.Channel, 1);
    EXPECT_EQ(d.Info.SamplesPerSec, static_cast<uint32_t>(Rate));
    EXPECT_FALSE(d.Info.Truncated);
    EXPECT_EQ(d.Info.DataBytes, d.Bytes.size());
    // Lossy coders add a little before and after; the rest is the tone.
    EXPECT_GE(d.Samples.size(), static_cast<size_t>(Seconds * Rate));
    EXPECT_LE(d.Samples.size(), static_cast<size_t>(Seconds * Rate * 5 / 4));
    EXPECT_NEAR(ToneHz(d), 1000.0, 10.0);
  }
}

// What the wave reader gives byte for byte and the decoder converts must agree:
// 24-bit samples rounded to 16 bits, floats scaled to full scale and clipped.
TEST(SampleSource, WiderAndFloatSamplesRoundAndClipTo16Bits) {
  TScratchDir dir;
  std::string s16 = dir / "s16.wav", s24 = dir / "s24.wav", loud = dir / "loud.wav";
  RunCommand(SoxCommand(s16, "-b 16", "sine 700"));
  RunCommand("sox -q " + s16 + " -b 24 " + s24);
  TDecoded exact = Decode(s16), wide = Decode(s24);
  EXPECT_EQ(wide.Bytes, exact.Bytes) << "16 bits widened to 24 come back unchanged";

  // A float file at twice full scale: clipped at both ends, never wrapped.
  RunCommand("sox -q " + s16 + " -e floating-point -b 32 " + loud + " vol 2");
  TDecoded clipped = Decode(loud);
  ASSERT_EQ(clipped.Samples.size(), exact.Samples.size());
  int top = 0, bottom = 0;
  for (size_t i = 0; i < exact.Samples.size(); ++i) {
    if (exact.Samples[i] > 16384) {
      EXPECT_EQ(clipped.Samples[i], 32767) << i;
    }
    if (exact.Samples[i] < -16385) {
      EXPECT_EQ(clipped.Samples[i], -32768) << i;
    }
    top = std::max(top, clipped.Samples[i]);
    bottom = std::min(bottom, clipped.Samples[i]);
  }
  EXPECT_EQ(top, 32767);
  EXPECT_EQ(bottom, -32768);
}

TEST(SampleSource, ChannelsAreMixedOrPickedNeverInterleaved) {
  TScratchDir dir;
  struct TCase {
    int Channels;
    int Bits;
    std::string Tones;
    std::vector<double> Hz;  // per channel
  };
  const TCase cases[] = {
      {2, 16, "sine 1000 sine 2000", {1000, 2000}},
      {2, 8, "sine 500 sine 1500", {500, 1500}},
      {3, 16, "sine 500 sine 1000 sine 1500", {500, 1000, 1500}},
      {4, 16, "sine 500 sine 1000 sine 1500 sine 2500", {500, 1000, 1500, 2500}},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(std::to_string(c.Channels) + " channels, " + std::to_string(c.Bits) + " bits");
    std::string path = dir / "multi.wav";
    RunCommand(SoxCommand(path, "-b " + std::to_string(c.Bits) + (c.Bits == 8 ? " -e unsigned-integer" : ""), c.Tones,
                   c.Channels));
    std::vector<TDecoded> picked;
    for (int channel = 1; channel <= c.Channels; ++channel) {
      picked.push_back(Decode(path, channel));
      EXPECT_EQ(picked.back().Info.Channel, channel);
      EXPECT_EQ(picked.back().Info.BytesPerSample, c.Bits / 8);
      EXPECT_EQ(picked.back().Samples.size(), static_cast<size_t>(Seconds * Rate));
      EXPECT_NEAR(ToneHz(picked.back()), c.Hz[channel - 1], 5.0) << "channel " << channel;
    }
    // The mix is the mean of the channels, rounded.
    TDecoded mix = Decode(path);
    EXPECT_EQ(mix.Info.Channel, ChannelMix);
    EXPECT_EQ(mix.Info.Channels, c.Channels);
    ASSERT_EQ(mix.Samples.size(), picked[0].Samples.size());
    for (size_t i = 0; i < mix.Samples.size(); ++i) {
      double sum = 0;
      for (const TDecoded& p : picked) sum += p.Samples[i];
      ASSERT_EQ(mix.Samples[i], static_cast<int>(std::floor(sum / c.Channels + 0.5))) << "sample " << i;
    }
    TSourceOpen beyond = OpenSampleSource(path, c.Channels + 1);
    EXPECT_EQ(beyond.Status, TSourceStatus::NoSuchChannel);
    EXPECT_EQ(beyond.Detail, std::to_string(c.Channels));
  }
}

// RF64, as broadcast tools write files beyond 4 GB: the sizes of RIFF and data
// are 0xFFFFFFFF and the true ones stand in a ds64 chunk. Built here from
// sox's file, since sox writes no RF64.
TEST(SampleSource, Rf64IsReadThroughItsDs64Sizes) {
  TScratchDir dir;
  const TBytes sox = ReadBytes(SoxTone(dir, "plain.wav", Rate, 16, 1000));
  const uint32_t dataSize = GetLE32(sox, 40);
  TBytes file = {'R', 'F', '6', '4', 0xFF, 0xFF, 0xFF, 0xFF, 'W', 'A', 'V', 'E', 'd', 's', '6', '4', 28, 0, 0, 0};
  TBytes ds64(28, 0);
  PutLE32(ds64, 0, static_cast<uint32_t>(sox.size() - 8 + 36));  // RIFF size, low half
  PutLE32(ds64, 8, dataSize);                                     // data size, low half
  PutLE32(ds64, 16, dataSize / 2);                                // sample count, low half
  file.insert(file.end(), ds64.begin(), ds64.end());
  file.insert(file.end(), sox.begin() + 12, sox.end());
  PutLE32(file, 12 + 8 + 28 + 24 + 4, 0xFFFFFFFFu);  // the data chunk's own size field
  WriteBytes(dir / "tone.rf64", file);
  TDecoded d = Decode(dir / "tone.rf64");
  EXPECT_TRUE(d.Info.Converted);
  EXPECT_EQ(d.Info.SourceFormat, "pcm");
  EXPECT_FALSE(d.Info.Truncated);
  EXPECT_EQ(d.Bytes, TBytes(sox.begin() + 44, sox.end()));
}

// WAVE_FORMAT_EXTENSIBLE with the PCM subformat is PCM: read byte for byte.
TEST(SampleSource, ExtensibleMonoPcmIsReadByteForByte) {
  TScratchDir dir;
  TBytes sox = ReadBytes(SoxTone(dir, "plain.wav", Rate, 16, 1000));
  // RIFF, WAVE, a 40-byte fmt: sox's 16 bytes with tag 0xFFFE, then the
  // extension (size 22, 16 valid bits, front-centre speaker, the PCM GUID), and sox's data.
  TBytes body(sox.begin() + 20, sox.begin() + 36);
  PutLE16(body, 0, 0xFFFE);
  const TBytes extension = {22, 0, 16, 0, 4,    0, 0, 0,    1,    0, 0,    0,    0,    0,
                            0x10, 0, 0x80, 0, 0, 0xAA, 0, 0x38, 0x9B, 0x71};
  body.insert(body.end(), extension.begin(), extension.end());
  TBytes file = {'R', 'I', 'F', 'F', 0, 0, 0, 0, 'W', 'A', 'V', 'E', 'f', 'm', 't', ' ', 40, 0, 0, 0};
  file.insert(file.end(), body.begin(), body.end());
  file.insert(file.end(), sox.begin() + 36, sox.end());
  PutLE32(file, 4, static_cast<uint32_t>(file.size() - 8));
  WriteBytes(dir / "ext.wav", file);
  TDecoded d = Decode(dir / "ext.wav");
  EXPECT_FALSE(d.Info.Converted);
  EXPECT_EQ(d.Bytes, TBytes(sox.begin() + 44, sox.end()));
}

TEST(SampleSource, DataRunningPastTheEndIsReadToTheEndInWholeSamples) {
  TScratchDir dir;
  const TBytes mono = ReadBytes(SoxTone(dir, "mono.wav", Rate, 16, 1001));
  const std::string stereoPath = dir / "stereo.wav";
  RunCommand(SoxCommand(stereoPath, "-b 16", "sine 1000 sine 2000", 2));
  const TBytes stereo = ReadBytes(stereoPath);
  auto withDataSize = [](TBytes b, uint32_t size) {
    PutLE32(b, 40, size);
    PutLE32(b, 4, size == 0xFFFFFFFFu ? size : static_cast<uint32_t>(b.size() - 8));
    return b;
  };
  struct TCase {
    const char* Name;
    TBytes File;
    size_t Bytes;  // engine bytes expected
    bool Converted;
  };
  const TCase cases[] = {
      {"streamed: 0xFFFFFFFF", withDataSize(mono, 0xFFFFFFFFu), 2002, false},
      {"streamed: 0x7FFFF000", withDataSize(mono, 0x7FFFF000u), 2002, false},
      {"cut in a sample", TBytes(mono.begin(), mono.end() - 3), 1998, false},
      {"stereo streamed", withDataSize(stereo, 0xFFFFFFFFu), Seconds * Rate * 2, true},
      {"stereo cut", TBytes(stereo.begin(), stereo.end() - 6), (Seconds * Rate - 2) * 2, true},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    WriteBytes(dir / "cut.wav", c.File);
    TDecoded d = Decode(dir / "cut.wav");
    EXPECT_TRUE(d.Info.Truncated);
    EXPECT_EQ(d.Info.Converted, c.Converted);
    EXPECT_EQ(d.Bytes.size(), c.Bytes);
    EXPECT_EQ(d.Info.DataBytes, c.Bytes);
    if (!c.Converted) {
      EXPECT_EQ(d.Bytes, TBytes(mono.begin() + 44, mono.begin() + 44 + static_cast<long>(c.Bytes)));
    }
  }

  // A FLAC file, and an MP3 whose encoder's tag counts its frames, cut in
  // half: the decoder reads what is there and says the file was cut short.
  // Two seconds at 44.1 kHz: many frames, and lame's tag in the first.
  const std::string wav = dir / "tone.wav";
  const size_t samples = 2 * 44100;
  RunCommand("sox -q -n -r 44100 -b 16 " + wav + " synth " + std::to_string(samples) + "s sine 1000 vol 0.8");
  const std::string flac = dir / "tone.flac", mp3 = dir / "tone.mp3";
  RunCommand("sox -q " + wav + " " + flac);
  RunCommand("lame --quiet " + wav + " " + mp3);
  for (const std::string& path : {flac, mp3}) {
    SCOPED_TRACE(path);
    const TBytes whole = ReadBytes(path);
    const std::string half = dir / ("cut" + path.substr(path.rfind('.')));
    WriteBytes(half, TBytes(whole.begin(), whole.begin() + static_cast<long>(whole.size() / 2)));
    TDecoded cut = Decode(half);
    EXPECT_TRUE(cut.Info.Truncated);
    EXPECT_GT(cut.Samples.size(), samples / 4);
    EXPECT_LT(cut.Samples.size(), samples * 3 / 4);
    EXPECT_EQ(cut.Info.DataBytes, cut.Bytes.size());
  }
}

// Paths that are no regular file are refused without opening them for
// reading: a FIFO with no writer would block fopen forever.
TEST(SampleSource, OnlyRegularFilesAreOpenedAndNothingBlocks) {
  TScratchDir dir;
  const std::string fifo = dir / "fifo.wav";
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  const std::string folder = dir / "folder.wav";
  std::filesystem::create_directory(folder);
  for (const std::string& path : {fifo, folder, std::string("/dev/null"), std::string("/dev/zero"), dir / "missing"}) {
    SCOPED_TRACE(path);
    EXPECT_EQ(OpenSampleSource(path).Status, TSourceStatus::OpenFailed);
  }
}

// A file of zeros is a chain of empty chunks to the RIFF search; it is
// crossed in one jump, with the same outcome as stepping.
TEST(SampleSource, RunsOfZerosAreCrossedInOneJump) {
  TScratchDir dir;
  const std::string zeros = dir / "zeros.wav";
  { std::ofstream(zeros, std::ios::binary).put('\0'); }
  std::filesystem::resize_file(zeros, 4ull << 30);  // sparse: costs no disk
  TSourceOpen refused = OpenSampleSource(zeros);
  EXPECT_EQ(refused.Status, TSourceStatus::Unreadable);
  EXPECT_EQ(RefusalReason(refused), "not a sound file");

  const TBytes tone = ReadBytes(SoxTone(dir, "tone.wav", Rate, 8, 100));
  struct TCase {
    size_t Zeros;
    TSourceStatus Status;
  };
  // Empty chunks of 8 bytes lead to the RIFF chunk only when it starts on their grid.
  const TCase cases[] = {{8, TSourceStatus::Ok}, {1 << 20, TSourceStatus::Ok}, {(1 << 20) + 4, TSourceStatus::Unreadable}};
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Zeros);
    TBytes file(c.Zeros, 0);
    file.insert(file.end(), tone.begin(), tone.end());
    WriteBytes(dir / "lead.wav", file);
    TSourceOpen opened = OpenSampleSource(dir / "lead.wav");
    EXPECT_EQ(opened.Status, c.Status);
  }
}

// Headers old tools wrote: an alignment of 0 or one that disagrees with the
// channels and the bits is computed from them, as ffmpeg reads the file, and
// said; a bits field of 0 is read by the alignment and said. Where the
// alignment alone gives 1 or 2 bytes per mono sample, it decides as before.
TEST(SampleSource, RepairedHeadersAreReadAsOtherReadersReadThemAndSaid) {
  TScratchDir dir;
  const std::string u8 = SoxTone(dir, "u8.wav", Rate, 8, 999), s16 = SoxTone(dir, "s16.wav", Rate, 16, 999);
  const std::string stereo = dir / "stereo.wav", s24 = dir / "s24.wav";
  RunCommand(SoxCommand(stereo, "-b 16", "sine 1000 sine 2000", 2));
  RunCommand(SoxCommand(s24, "-b 24", "sine 1000"));
  struct TCase {
    const char* Name;
    std::string Source;
    uint16_t BlockAlign, Bits;  // written into the format chunk
    size_t AlignAt;             // offset of the alignment field
    THeaderRepair Repair;
    uint16_t ReadAlign;
    bool Converted;
    const char* Words;  // what DescribeSource ends with
  };
  const TCase cases[] = {
      {"8-bit, alignment 0", u8, 0, 8, 32, THeaderRepair::BlockAlign, 1, false, "header repaired: block align 0, read as 1"},
      {"16-bit, alignment 0", s16, 0, 16, 32, THeaderRepair::BlockAlign, 2, false, "header repaired: block align 0, read as 2"},
      {"16-bit, alignment 3", s16, 3, 16, 32, THeaderRepair::BlockAlign, 2, false, "header repaired: block align 3, read as 2"},
      {"8-bit, alignment 4", u8, 4, 8, 32, THeaderRepair::BlockAlign, 1, false, "header repaired: block align 4, read as 1"},
      {"stereo, alignment 0", stereo, 0, 16, 32, THeaderRepair::BlockAlign, 4, true, "mix, header repaired: block align 0, read as 4"},
      {"stereo, alignment 2", stereo, 2, 16, 32, THeaderRepair::BlockAlign, 4, true, "mix, header repaired: block align 2, read as 4"},
      {"24-bit, alignment 0", s24, 0, 24, 32, THeaderRepair::BlockAlign, 3, true, "header repaired: block align 0, read as 3"},
      {"16-bit, 0 bits", s16, 2, 0, 32, THeaderRepair::ZeroBits, 2, false, "header repaired: 0 bits per sample, read as 16-bit"},
      {"8-bit, 0 bits", u8, 1, 0, 32, THeaderRepair::ZeroBits, 1, false, "header repaired: 0 bits per sample, read as 8-bit"},
      {"alignment 1 decides over 16 bits", s16, 1, 16, 32, THeaderRepair::None, 1, false, "1 channel"},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    TBytes file = ReadBytes(c.Source);
    // sox writes 24-bit as WAVE_FORMAT_EXTENSIBLE; the fields sit where they do in every format chunk.
    PutLE16(file, c.AlignAt, c.BlockAlign);
    PutLE16(file, c.AlignAt + 2, c.Bits);
    const std::string path = dir / "repaired.wav";
    WriteBytes(path, file);
    TDecoded d = Decode(path);
    EXPECT_EQ(d.Info.Repair, c.Repair);
    EXPECT_EQ(d.Info.Converted, c.Converted);
    EXPECT_FALSE(d.Info.Truncated);
    const std::string words = DescribeSource(d.Info);
    EXPECT_EQ(words.substr(words.size() - std::min(words.size(), std::string(c.Words).size())), c.Words) << words;
    EXPECT_EQ(SourceNeedsDescription(d.Info), c.Repair != THeaderRepair::None || c.Converted);
    if (c.Repair != THeaderRepair::None) {
      EXPECT_EQ(d.Info.BlockAlign, c.ReadAlign);
      EXPECT_NE(DescribeSourceBriefly(d.Info).find("header repaired"), std::string::npos);
    }
    // The same samples as the file gives with a sound header: ffmpeg's own
    // reading where it has one (it refuses 0 bits), else the unbroken file's.
    const bool ffmpegReads = c.Bits != 0 && c.Repair != THeaderRepair::None;
    const TDecoded whole = Decode(c.Source);
    if (c.Repair == THeaderRepair::None) continue;
    EXPECT_EQ(d.Bytes, whole.Bytes);
    if (ffmpegReads && d.Info.Channels == 1 && d.Info.SourceBits <= 16) {
      TBytes oracle = FfmpegDecode(dir, path, d.Info.BytesPerSample == 1 ? "u8" : "s16le");
      EXPECT_EQ(d.Bytes, oracle);
    }
    if (c.Bits != 0) {
      EXPECT_EQ(SndfileFrames(path), static_cast<int64_t>(d.Samples.size()));
    }
  }
}

// A file neither reader takes is refused with what is wrong with it; a file
// that begins as a wave file keeps the wave file's own refusal.
TEST(SampleSource, RefusalsSayWhatIsWrong) {
  TScratchDir dir;
  const std::string text = dir / "text.wav", video = dir / "video.ogg", flacHead = dir / "cut.flac",
                    riffAvi = dir / "clip.avi", mkv = dir / "video.mkv";
  WriteBytes(text, TBytes{'h', 'e', 'l', 'l', 'o', '\n'});
  RunCommand("ffmpeg -v error -y -f lavfi -i testsrc=d=0.2:s=64x64 -c:v libtheora " + video);
  RunCommand("ffmpeg -v error -y -f lavfi -i testsrc=d=0.2:s=64x64 " + mkv);
  RunCommand(SoxCommand(dir / "tone.flac", "-b 16", "sine 1000"));
  TBytes flac = ReadBytes(dir / "tone.flac");
  WriteBytes(flacHead, TBytes(flac.begin(), flac.begin() + 100));
  WriteBytes(riffAvi, TBytes{'R', 'I', 'F', 'F', 4, 0, 0, 0, 'A', 'V', 'I', ' '});
  struct TCase {
    std::string Path;
    TSourceStatus Status;
    std::string Reason;
  };
  const TCase cases[] = {
      {text, TSourceStatus::Unreadable, "not a sound file"},
      {mkv, TSourceStatus::Unreadable, "not a sound file"},
      {video, TSourceStatus::Unreadable, "no audio stream"},
      {flacHead, TSourceStatus::Unreadable, "unknown error in flac decoder"},
      {riffAvi, TSourceStatus::Invalid, "The wave file format is invalid"},
      {dir / "missing.wav", TSourceStatus::OpenFailed, "No such file or directory"},
      {dir.Path, TSourceStatus::OpenFailed, "a folder, not a file"},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Path);
    TSourceOpen opened = OpenSampleSource(c.Path);
    EXPECT_EQ(opened.Status, c.Status);
    EXPECT_EQ(RefusalReason(opened), c.Reason);
  }
}

// Sources of 16 bits or fewer are read as integers; the samples are the ones
// the floating-point path gives: libsndfile's doubles, the mean of the
// channels, floor(x + 0.5), clipped. Loud noise on odd channel counts meets
// every rounding case, negative halves included.
TEST(SampleSource, IntegerSourcesGiveTheSamplesOfTheFloatingPointPath) {
  TScratchDir dir;
  struct TCase {
    const char* File;
    const char* Encoding;
    int Channels;
  };
  const TCase cases[] = {
      {"s16x3.wav", "-b 16", 3}, {"s16x2.flac", "-b 16", 2}, {"u8x3.wav", "-b 8 -e unsigned-integer", 3},
      {"s8x2.aiff", "-b 8", 2},  {"s16x1.aiff", "-b 16", 1}, {"s16x4.w64", "-b 16", 4},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.File);
    const std::string path = dir / c.File;
    std::string tones;
    for (int i = 0; i < c.Channels; ++i) tones += " whitenoise";
    RunCommand(SoxCommand(path, c.Encoding, tones + " vol 1.2", c.Channels) + " 2>/dev/null");
    const int bits = std::string(c.Encoding).find("-b 8") == 0 ? 8 : 16;
    for (int channel = ChannelMix; channel <= std::min(c.Channels, 2); ++channel) {
      TDecoded d = Decode(path, channel);
      SF_INFO info{};
      SNDFILE* file = sf_open(path.c_str(), SFM_READ, &info);
      ASSERT_NE(file, nullptr);
      sf_command(file, SFC_SET_NORM_DOUBLE, nullptr, SF_TRUE);
      std::vector<double> frames(static_cast<size_t>(info.frames * info.channels));
      ASSERT_EQ(sf_readf_double(file, frames.data(), info.frames), info.frames);
      sf_close(file);
      ASSERT_EQ(d.Samples.size(), static_cast<size_t>(info.frames));
      const double scale = bits == 8 ? 128.0 : 32768.0;
      for (size_t f = 0; f < d.Samples.size(); ++f) {
        double value = 0;
        if (channel != ChannelMix || c.Channels == 1) {
          value = frames[f * static_cast<size_t>(c.Channels) + static_cast<size_t>(std::max(channel, 1) - 1)];
        } else {
          for (int k = 0; k < c.Channels; ++k) value += frames[f * static_cast<size_t>(c.Channels) + static_cast<size_t>(k)];
          value /= c.Channels;
        }
        const int expected = static_cast<int>(std::clamp(std::floor(value * scale + 0.5), -scale, scale - 1));
        ASSERT_EQ(d.Samples[f], expected) << "frame " << f << ", channel " << channel;
      }
    }
  }
}

// Every container is read to the end it declares and no further, and one cut
// in the middle says so; ffmpeg's decode of the same bytes is the oracle for
// the frames, the rate and (by the tone) the spectrum's peak.
TEST(SampleSource, EachContainerReadsWhatItDeclaresAndSaysWhenItWasCut) {
  TScratchDir dir;
  const std::string wav = dir / "tone.wav";
  RunCommand("sox -q -n -r 44100 -b 16 " + wav + " synth 8 sine 1000 vol 0.8");
  struct TCase {
    const char* File;
    std::string Make;      // %1 the output
    bool FramesExact;      // ffmpeg gives exactly our frames (lossy coders' edges aside)
    bool TrailingIsNoAudio;  // bytes after the data are no audio and must not be read as such
  };
  const TCase cases[] = {
      {"tone.w64", "sox -q " + wav + " %1", true, true},
      {"tone.aiff", "sox -q " + wav + " %1", true, true},
      {"tone.caf", "ffmpeg -v error -y -i " + wav + " %1", true, true},
      {"tone.au", "sox -q " + wav + " %1", true, true},
      {"tone.rf64", "ffmpeg -v error -y -i " + wav + " -rf64 always -f wav %1", true, true},
      {"tone.flac", "flac -s -f -o %1 " + wav, true, false},
      {"tone.ogg", "oggenc -Q -o %1 " + wav, false, false},
      {"tone.opus", "opusenc --quiet " + wav + " %1", true, false},
      {"tone.mp3", "lame --quiet " + wav + " %1", false, false},
      {"mp3-in.wav", "ffmpeg -v error -y -i " + wav + " -c:a libmp3lame -f wav %1", true, false},
  };
  const TBytes garbage(3001, 0x5A);
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.File);
    const std::string path = dir / c.File;
    MakeFile(c.Make, path);
    const TBytes whole = ReadBytes(path);

    TDecoded d = Decode(path);
    EXPECT_FALSE(d.Info.Truncated);
    EXPECT_EQ(d.Info.DataBytes, d.Bytes.size());
    EXPECT_EQ(RateAndChannels(d), FfprobeRateAndChannels(path));
    EXPECT_NEAR(ToneHz(d), 1000.0, 5.0);
    const size_t oracle = FfmpegDecode(dir, path, "s16le").size() / 2;
    if (c.FramesExact) {
      EXPECT_EQ(d.Samples.size(), oracle);
    } else {
      EXPECT_NEAR(static_cast<double>(d.Samples.size()), static_cast<double>(oracle), 1152.0 * 2);
    }

    if (c.TrailingIsNoAudio) {
      TBytes longer = whole;
      longer.insert(longer.end(), garbage.begin(), garbage.end());
      const std::string trailing = dir / ("trailing-" + std::string(c.File));
      WriteBytes(trailing, longer);
      TDecoded t = Decode(trailing);
      EXPECT_FALSE(t.Info.Truncated);
      EXPECT_EQ(t.Bytes, d.Bytes) << "the bytes behind the data are no samples";
    }

    const std::string cut = dir / ("cut-" + std::string(c.File));
    WriteBytes(cut, TBytes(whole.begin(), whole.begin() + static_cast<long>(whole.size() / 2)));
    TDecoded h = Decode(cut);
    EXPECT_TRUE(h.Info.Truncated);
    EXPECT_EQ(h.Info.SamplesPerSec, d.Info.SamplesPerSec);
    EXPECT_EQ(RateAndChannels(h), FfprobeRateAndChannels(cut));
    EXPECT_GT(h.Samples.size(), d.Samples.size() / 4);
    EXPECT_LT(h.Samples.size(), d.Samples.size() * 3 / 4);
    EXPECT_NE(DescribeSource(h.Info).find("cut short"), std::string::npos);
    const size_t cutOracle = FfmpegDecode(dir, cut, "s16le").size() / 2;
    if (c.TrailingIsNoAudio || std::string(c.File).find(".og") != std::string::npos ||
        std::string(c.File).find(".opus") != std::string::npos) {
      EXPECT_EQ(h.Samples.size(), cutOracle);
    }
  }
}

// A CAF whose data chunk runs past the end of the file (cut anywhere, even
// inside a frame) or is sized -1 (written to a pipe) is read up to its last
// whole frame, as ffmpeg reads it; ffmpeg's decode, stored as a plain wave
// file, gives exactly the same samples, and a cut file says so.
TEST(SampleSource, ACafCutOrStreamedIsReadToItsLastWholeFrame) {
  TScratchDir dir;
  const std::string wav = dir / "stereo.wav", caf = dir / "stereo.caf";
  RunCommand(SoxCommand(wav, "-b 16", "sine 1000 sine 1500", 2));
  RunCommand("ffmpeg -v error -y -i " + wav + " " + caf);
  RunCommand("ffmpeg -v error -y -i " + wav + " -f caf - | cat > " + (dir / "piped.caf"));
  const TBytes whole = ReadBytes(caf);
  struct TCase {
    const char* Name;
    TBytes File;
    bool Cut;
  };
  const TCase cases[] = {
      {"whole", whole, false},
      {"cut between frames", TBytes(whole.begin(), whole.end() - 4 * 1000), true},
      {"cut inside a frame", TBytes(whole.begin(), whole.end() - 4 * 1000 - 3), true},
      {"cut after the data chunk's header", TBytes(whole.begin(), whole.end() - 4 * Seconds * Rate), true},
      {"written to a pipe", ReadBytes(dir / "piped.caf"), false},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    const std::string path = dir / "case.caf", oracle = dir / "oracle.wav";
    WriteBytes(path, c.File);
    std::filesystem::remove(oracle);
    RunCommand("ffmpeg -v error -y -i " + path + " -c:a pcm_s16le " + oracle);
    TDecoded d = Decode(path);
    TDecoded o = Decode(oracle);
    EXPECT_EQ(RateAndChannels(d), FfprobeRateAndChannels(path));
    EXPECT_EQ(d.Info.Truncated, c.Cut);
    EXPECT_EQ(DescribeSource(d.Info).find("cut short") != std::string::npos, c.Cut);
    EXPECT_EQ(d.Info.DataBytes, d.Bytes.size());
    EXPECT_EQ(d.Samples.size(), o.Samples.size());
    EXPECT_TRUE(d.Samples == o.Samples) << "the same frames as ffmpeg's decode";
    if (!d.Samples.empty()) {
      EXPECT_NEAR(ToneHz(Decode(path, 1)), 1000.0, 5.0);
      EXPECT_NEAR(ToneHz(Decode(path, 2)), 1500.0, 5.0);
    }
  }
}

// An MP3 whose ID3v2 tag is damaged is read from its first frame, as a
// decoder resynchronises, and the skip is said; a file that only starts like
// a tag and holds no frames stays refused.
TEST(SampleSource, AnMp3BehindADamagedTagIsReadFromItsFirstFrame) {
  TScratchDir dir;
  const std::string wav = dir / "tone.wav", mp3 = dir / "tagged.mp3";
  RunCommand("sox -q -n -r 44100 -b 16 " + wav + " synth 3 sine 1000 vol 0.8");
  RunCommand("lame --quiet --tt Title --ta Artist --add-id3v2 " + wav + " " + mp3);
  const TBytes tagged = ReadBytes(mp3);
  ASSERT_EQ(std::string(tagged.begin(), tagged.begin() + 3), "ID3");
  const TDecoded intact = Decode(mp3);
  EXPECT_EQ(intact.Info.SkippedBytes, 0u);
  struct TCase {
    const char* Name;
    size_t At;
    TBytes Bytes;
    bool FfmpegReads;
  };
  const TCase cases[] = {
      {"size beyond the file", 6, {0x7F, 0x7F, 0x7F, 0x7F}, false},
      {"size not syncsafe", 6, {0xFF, 0xFF, 0xFF, 0xFF}, true},
      {"size too small", 6, {0, 0, 0, 5}, true},
      {"unknown version", 3, {0xFF}, true},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    TBytes file = tagged;
    std::copy(c.Bytes.begin(), c.Bytes.end(), file.begin() + static_cast<long>(c.At));
    const std::string path = dir / "damaged.mp3";
    WriteBytes(path, file);
    TDecoded d = Decode(path);
    EXPECT_EQ(d.Info.SourceFormat, "mp3");
    EXPECT_GT(d.Info.SkippedBytes, 10u);
    EXPECT_LT(d.Info.SkippedBytes, 1024u);
    EXPECT_FALSE(d.Info.Truncated);
    EXPECT_EQ(d.Bytes, intact.Bytes) << "the same audio as behind the intact tag";
    EXPECT_NEAR(ToneHz(d), 1000.0, 5.0);
    const std::string words = DescribeSource(d.Info);
    EXPECT_NE(words.find("damaged tag: " + std::to_string(d.Info.SkippedBytes) + " bytes skipped to the first frame"),
              std::string::npos) << words;
    if (c.FfmpegReads) {
      // ffmpeg finds the same frames; behind a broken tag it decodes the encoder's info frame and
      // its delay and padding as audio, up to three frames more.
      const size_t oracle = FfmpegDecode(dir, path, "s16le").size() / 2;
      EXPECT_NEAR(static_cast<double>(d.Samples.size()), static_cast<double>(oracle), 3 * 1152.0);
    }
  }
  WriteBytes(dir / "tag-only.mp3", TBytes{'I', 'D', '3', 3, 0, 0, 0x7F, 0x7F, 0x7F, 0x7F, 'n', 'o', ' ', 'a', 'u', 'd', 'i', 'o'});
  TSourceOpen refused = OpenSampleSource(dir / "tag-only.mp3");
  EXPECT_EQ(refused.Status, TSourceStatus::Unreadable);
  EXPECT_EQ(RefusalReason(refused), "not a sound file");
}
// Up to `bytes` engine bytes from where `source` stands.
TBytes ReadSome(TSampleSource& source, size_t bytes) {
  TBytes out(bytes);
  size_t got = 0;
  while (got < bytes) {
    const size_t more = source.Read(out.data() + got, bytes - got);
    if (more == 0) break;
    got += more;
  }
  out.resize(got);
  return out;
}

// Jumps to starts all over `source` (a 16-bit mono one), each followed by a
// read of up to 3000 samples, and a last one on to the end: every read must
// be `whole`, the decode from the start, there.
void ExpectSeeksGiveTheDecodeFromTheStart(TSampleSource& source, const TBytes& whole) {
  const uint64_t samples = whole.size() / 2;
  std::vector<uint64_t> starts = {0, 1, 575, 1151, 1152, 1153, 2000, 5000, 11520, samples / 2, samples - 3000,
                                  samples - 1, samples};
  uint64_t state = 12345;
  for (int i = 0; i < 40; ++i) {
    state = state * 6364136223846793005ull + 1442695040888963407ull;
    starts.push_back((state >> 33) % samples);
  }
  for (uint64_t start : starts) {
    SCOPED_TRACE("from sample " + std::to_string(start));
    ASSERT_TRUE(source.SeekFrame(start));
    const TBytes got = ReadSome(source, 2 * 3000);
    const size_t expected = static_cast<size_t>(std::min<uint64_t>(3000, samples - start)) * 2;
    ASSERT_EQ(got.size(), expected);
    EXPECT_TRUE(std::equal(got.begin(), got.end(), whole.begin() + static_cast<long>(2 * start)))
        << "not the samples of the decode from the start";
  }
  // After the last jump, on to the very end, and no sample more.
  ASSERT_TRUE(source.SeekFrame(samples / 3));
  const TBytes rest = ReadSome(source, whole.size());
  EXPECT_TRUE(rest == TBytes(whole.begin() + static_cast<long>(2 * (samples / 3)), whole.end()));
  EXPECT_FALSE(source.Failed());
}

// MPEG-1 Layer III whose frames follow one another unbroken seeks to any
// sample with exactly what one decode from the start gives there: starts on
// frame edges and inside frames, in the encoder's delay, at the last sample
// and the end, jumping back and forth in one source. What cannot be held to
// that (MPEG-2 rates, junk between frames, a cut file) is read front to back.
TEST(SampleSource, Mp3SeeksToEverySampleOneDecodeFromTheStartGives) {
  TScratchDir dir;
  const std::string stereo = dir / "stereo.wav", mono = dir / "mono.wav";
  RunCommand("sox -q -n -r 44100 -b 16 -c 2 " + stereo +
             " synth 4 sine 200-9000 sine 3000 synth 4 pinknoise mix vol 0.7 pad 0.2 0");
  RunCommand("sox -q -n -r 44100 -b 16 -c 1 " + mono + " synth 4 sine 200-9000 synth 4 pinknoise mix vol 0.7 pad 0.2 0");
  struct TCase {
    const char* Name;
    std::string Command;  // %1: the mp3 made
    bool Exact;
  };
  const TCase cases[] = {
      {"cbr.mp3", "lame --quiet -b 128 " + stereo + " %1", true},
      {"cbr-untagged.mp3", "lame --quiet -t -b 192 " + stereo + " %1", true},
      {"vbr.mp3", "lame --quiet -V 2 " + stereo + " %1", true},
      {"vbr-mono.mp3", "lame --quiet -V 0 " + mono + " %1", true},
      {"vbr-mono-untagged-48k.mp3", "lame --quiet -t -V 6 --resample 48 " + mono + " %1", true},
      // The smallest frames: the reservoir reaches back across many of them.
      {"low-48k.mp3", "lame --quiet -b 32 --resample 48 " + stereo + " %1", true},
      {"low-mono-32k.mp3", "lame --quiet -b 32 -m m --resample 32 " + mono + " %1", true},
      {"joint-crc.mp3", "lame --quiet -p -b 96 -m j " + stereo + " %1", true},
      {"ffmpeg.mp3", "ffmpeg -v error -y -i " + stereo + " -c:a libmp3lame -b:a 160k %1", true},
      {"ffmpeg-vbr-mono.mp3", "ffmpeg -v error -y -i " + mono + " -c:a libmp3lame -q:a 4 -ar 32000 %1", true},
      {"ffmpeg-no-header-frame.mp3", "ffmpeg -v error -y -i " + stereo + " -c:a libmp3lame -b:a 128k -write_xing 0 %1",
       true},
      {"tagged.mp3", "lame --quiet --tt Title --add-id3v2 -b 112 " + stereo + " %1", true},
      {"tag-behind.mp3", "lame --quiet --tt Title --id3v1-only -b 112 " + stereo + " %1", true},
      {"mpeg2-22k.mp3", "lame --quiet -b 64 --resample 22.05 " + stereo + " %1", false},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    const std::string path = dir / c.Name;
    MakeFile(c.Command, path);
    const TDecoded whole = Decode(path);
    ASSERT_GT(whole.Bytes.size(), 44100u);
    // Opened again, the file is not scanned again: the same samples and length.
    const TDecoded again = Decode(path);
    EXPECT_TRUE(again.Bytes == whole.Bytes);
    EXPECT_EQ(again.Info.DataBytes, whole.Info.DataBytes);
    TSourceOpen opened = OpenSampleSource(path);
    ASSERT_EQ(opened.Status, TSourceStatus::Ok);
    TSampleSource& source = *opened.Source;
    EXPECT_EQ(source.SeeksExactly(), c.Exact);
    if (!c.Exact) {
      EXPECT_FALSE(source.SeekFrame(1000));
      continue;
    }
    ExpectSeeksGiveTheDecodeFromTheStart(source, whole.Bytes);
  }
  // Junk over frames in the middle, a file cut inside a frame (with the
  // encoder's count of frames, and without), and frames behind a broken
  // ID3v2 tag: whatever seeks still gives exactly the decode from the start.
  const TBytes intact = ReadBytes(dir / "cbr-untagged.mp3"), tagged = ReadBytes(dir / "vbr.mp3");
  TBytes brokenTag = ReadBytes(dir / "tagged.mp3");
  std::fill_n(brokenTag.begin() + 6, 4, 0xFF);  // a size that is not syncsafe
  TBytes junk = intact;
  for (size_t i = junk.size() / 2; i < junk.size() / 2 + 1000; ++i) junk[i] ^= 0x5A;
  struct TDamage {
    const char* Name;
    TBytes Bytes;
    bool Exact;
    bool SkipsTag = false;
  };
  const TDamage damages[] = {
      {"junk.mp3", junk, false},
      {"behind-a-damaged-tag.mp3", brokenTag, true, true},
      {"cut-tagged.mp3", TBytes(tagged.begin(), tagged.begin() + static_cast<long>(tagged.size() * 3 / 5 + 77)), false},
      {"cut-untagged.mp3", TBytes(intact.begin(), intact.begin() + static_cast<long>(intact.size() * 3 / 5 + 77)), false},
  };
  for (const TDamage& d : damages) {
    SCOPED_TRACE(d.Name);
    const std::string path = dir / d.Name;
    WriteBytes(path, d.Bytes);
    const TDecoded whole = Decode(path), again = Decode(path);
    EXPECT_TRUE(again.Bytes == whole.Bytes);
    EXPECT_EQ(again.Info.Truncated, whole.Info.Truncated);
    EXPECT_EQ(whole.Info.SkippedBytes > 0, d.SkipsTag);
    TSourceOpen opened = OpenSampleSource(path);
    ASSERT_EQ(opened.Status, TSourceStatus::Ok);
    EXPECT_EQ(opened.Source->SeeksExactly(), d.Exact);
    ASSERT_FALSE(whole.Bytes.empty());
    if (opened.Source->SeeksExactly()) ExpectSeeksGiveTheDecodeFromTheStart(*opened.Source, whole.Bytes);
  }
}

}  // namespace
