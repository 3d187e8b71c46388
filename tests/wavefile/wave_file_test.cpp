// SPDX-License-Identifier: GPL-3.0-or-later
// Reading files sox made, writing files sox reads, and refusing broken ones.

#include "resources/string_table.h"
#include "wave_fixture.h"

namespace {

// A LIST/INFO chunk of odd body length, as tagging programs put around the format.
TBytes ListChunk() {
  // The sub-chunk holds five bytes, "abcd" and its terminating zero, and the last zero in the
  // array is the pad byte that neither size field counts.
  TBytes chunk = {'L', 'I', 'S', 'T', 0, 0, 0, 0, 'I', 'N', 'F', 'O', 'I', 'S', 'F', 'T', 5, 0, 0, 0,
                  'a', 'b', 'c', 'd', 0, 0};
  // The array has 26 bytes, so the size becomes 26 - 8 - 1 = 17. A reader that skips exactly 17
  // bytes lands on the pad byte and misreads the next chunk's name.
  PutLE32(chunk, 4, static_cast<uint32_t>(chunk.size() - 8 - 1));  // odd size, pad byte follows
  return chunk;
}

// Says where WithList puts the extra chunk. None means the sox file is loaded untouched, and the
// number of the value appears in the failure trace.
enum class TExtra { None, ListBeforeFmt, ListBetween, ListAfterData };

// Rebuilds a sox file (RIFF header, 16-byte fmt, data) with a LIST chunk spliced in.
TBytes WithList(const TBytes& sox, TExtra where) {
  // The slices below use fixed offsets, which hold only for a 16-byte format chunk followed
  // directly by the data. These are EXPECT checks because gtest's ASSERT macros can't be used in a
  // function that returns a value.
  EXPECT_EQ(std::string(sox.begin() + 12, sox.begin() + 16), "fmt ");
  EXPECT_EQ(std::string(sox.begin() + 36, sox.begin() + 40), "data");
  // The format slice is 24 bytes, an 8-byte chunk header and 16 bytes of body. The data slice runs
  // to the end of the file, so it takes along whatever follows the samples.
  TBytes header(sox.begin(), sox.begin() + 12), fmt(sox.begin() + 12, sox.begin() + 36),
      data(sox.begin() + 36, sox.end()), list = ListChunk();
  TBytes out = header;
  auto add = [&out](const TBytes& part) { out.insert(out.end(), part.begin(), part.end()); };
  if (where == TExtra::ListBeforeFmt) add(list);
  add(fmt);
  if (where == TExtra::ListBetween) add(list);
  add(data);
  if (where == TExtra::ListAfterData) add(list);
  // The copied header still carries the old RIFF size, which has to grow by the 26 spliced bytes.
  PutLE32(out, 4, static_cast<uint32_t>(out.size() - 8));
  return out;
}

TEST(WaveRead, FilesSoxWroteLoadWithTheirRateWidthAndBytes) {
  struct TCase {
    int Rate, Bits, Samples;
    TExtra Extra;
  };
  // The 8-bit cases with 1001, 333 and 2047 samples give data chunks of odd length, and the 16-bit
  // case with one sample gives the shortest data, 2 bytes.
  const TCase cases[] = {
      {8000, 8, 1000, TExtra::None},           {11025, 8, 1001, TExtra::ListBeforeFmt},
      {22050, 16, 999, TExtra::ListBetween},   {44100, 16, 4096, TExtra::ListAfterData},
      {48000, 8, 333, TExtra::ListBetween},    {16000, 16, 1, TExtra::ListBeforeFmt},
      {32000, 8, 2047, TExtra::ListAfterData},
  };
  TScratchDir dir;
  for (const TCase& c : cases) {
    SCOPED_TRACE(std::to_string(c.Rate) + " Hz, " + std::to_string(c.Bits) + " bits, " + std::to_string(c.Samples) +
                 " samples, layout " + std::to_string(static_cast<int>(c.Extra)));
    std::string path = SoxTone(dir, "tone.wav", c.Rate, c.Bits, c.Samples);
    TBytes sox = ReadBytes(path);
    // For example, 999 samples of 16 bits make 1998 bytes.
    uint32_t length = static_cast<uint32_t>(c.Samples * c.Bits / 8);
    ASSERT_EQ(GetLE32(sox, 40), length);
    // Only the file on disk gets the extra chunk. The bytes in memory keep the plain layout, so
    // the samples can be compared from offset 44 wherever the list went.
    if (c.Extra != TExtra::None) WriteBytes(path, WithList(sox, c.Extra));

    TDocumentFixture f;
    // Chosen above 48, so that loading 8-bit data has to lower it to 48 while 16-bit data has to
    // leave it at 60.
    f.Analyzer.Settings.PlotRangeDB = 60;
    f.Load(path);
    EXPECT_TRUE(f.Shell.Messages.empty()) << f.LastMessage().Text;
    ASSERT_EQ(f.Analyzer.Document.DocLoaded, 1);
    EXPECT_EQ(f.Analyzer.Settings.SamplingRate, c.Rate);
    EXPECT_EQ(f.Analyzer.Settings.BitsPerSample(), c.Bits);
    EXPECT_EQ(f.Analyzer.Settings.BytesPerSample(), c.Bits / 8);
    EXPECT_EQ(f.Analyzer.Settings.FullScale(), c.Bits == 8 ? 255 : 65535);
    EXPECT_EQ(f.Analyzer.Settings.PlotRangeDB, c.Bits == 8 ? 48 : 60);
    EXPECT_EQ(f.Analyzer.Document.DataLength, length);
    EXPECT_EQ(f.Analyzer.Document.BufferSize, length);
    EXPECT_EQ(f.Analyzer.Document.Position, 0u);
    EXPECT_EQ(f.Analyzer.Document.Data, TBytes(sox.begin() + 44, sox.begin() + 44 + length));
  }
}

// Mono PCM formats the reader accepts although they are not what it writes:
// the layout comes from the channels, the rate and the alignment.
TEST(WaveRead, OnlyChannelsRateAndAlignmentShapeMonoPcm) {
  TScratchDir dir;
  TBytes base = ReadBytes(SoxTone(dir, "base.wav", 8000, 16, 100));
  struct TCase {
    const char* Name;
    uint16_t Tag, BitsField;
    // Also steers the edit below: 8 makes the test rewrite the alignment field, 16 leaves the 2
    // that sox wrote.
    int ExpectBits;
  };
  const TCase cases[] = {
      {"bits field says 12", 1, 12, 16},
      {"alignment 1 with 16 in the bits field", 1, 16, 8},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    TBytes file = base;
    PutLE16(file, 20, c.Tag);
    PutLE16(file, 34, c.BitsField);
    // One channel with an alignment of 1 means one byte per sample, whatever the bits field says.
    // The byte rate at offset 28 stays at 16000, so the load must also succeed when that field
    // disagrees.
    if (c.ExpectBits == 8) PutLE16(file, 32, 1);
    WriteBytes(dir / "x.wav", file);
    TDocumentFixture f;
    f.Load(dir / "x.wav");
    EXPECT_EQ(f.Analyzer.Document.DocLoaded, 1);
    EXPECT_EQ(f.Analyzer.Settings.BitsPerSample(), c.ExpectBits);
  }
}

TEST(WaveWrite, SoxReadsOurFilesAndWeReadThemBackByteExact) {
  struct TCase {
    int Rate, Bits;
    // Counts bytes, not samples, so the 16-bit cases need even values.
    uint32_t Bytes;
  };
  // The sizes 1001 and 1 are odd and make the writer add a pad byte.
  const TCase cases[] = {{8000, 8, 1001}, {11025, 8, 4096}, {22050, 16, 2000}, {44100, 16, 88200}, {48000, 8, 1}};
  TScratchDir dir;
  for (const TCase& c : cases) {
    SCOPED_TRACE(std::to_string(c.Rate) + " Hz, " + std::to_string(c.Bits) + " bits, " + std::to_string(c.Bytes));
    TBytes samples(c.Bytes);
    // The factor 37 is odd, so the pattern runs through all 256 byte values before it repeats (11,
    // 48, 85, ...), and a lost or shifted byte shows up in the comparison.
    for (uint32_t i = 0; i < c.Bytes; ++i) samples[i] = static_cast<uint8_t>(i * 37 + 11);
    TDocumentFixture f;
    // This marks the document as modified, so the zero expected after writing shows that the save
    // cleared the flag.
    f.MakeRecording(samples, c.Bits, c.Rate, false);
    std::string path = dir / "ours.wav";
    ASSERT_TRUE(f.Analyzer.Document.WriteWaveFile(path));
    EXPECT_EQ(f.Analyzer.Document.DocModified, 0);

    EXPECT_EQ(CommandOutput("soxi -r " + path), std::to_string(c.Rate));
    EXPECT_EQ(CommandOutput("soxi -b " + path), std::to_string(c.Bits));
    EXPECT_EQ(CommandOutput("soxi -c " + path), "1");
    EXPECT_EQ(CommandOutput("soxi -s " + path), std::to_string(c.Bytes / (c.Bits / 8)));
    std::string raw = dir / "ours.raw";
    // Every case reuses the same raw file name. Without the assertion, a failed conversion would
    // compare the bytes left by the case before.
    ASSERT_EQ(std::system(("sox -q " + path + " -t raw " + raw).c_str()), 0);
    // The length is rounded down to whole samples, which changes nothing for the sizes listed
    // here.
    EXPECT_EQ(ReadBytes(raw), TBytes(samples.begin(), samples.begin() + c.Bytes / (c.Bits / 8) * (c.Bits / 8)));

    TBytes file = ReadBytes(path);
    bool odd = c.Bytes % 2;
    // With 1001 sample bytes the file has 44 + 1001 + 1 = 1046 bytes, its RIFF size is 1038 and
    // its data size 1001.
    ASSERT_EQ(file.size(), 44 + c.Bytes + (odd ? 1 : 0));
    EXPECT_EQ(GetLE32(file, 4), file.size() - 8) << "the RIFF size counts the pad byte";
    EXPECT_EQ(GetLE32(file, 16), 16u);
    EXPECT_EQ(GetLE32(file, 28), static_cast<uint32_t>(c.Rate * c.Bits / 8));
    EXPECT_EQ(GetLE32(file, 40), c.Bytes) << "the data size does not";
    if (odd) {
      EXPECT_EQ(file.back(), 0);
    }

    // A second fixture starts without the rate, width and samples of the first, so the values
    // checked below must come from the file.
    TDocumentFixture back;
    back.Load(path);
    ASSERT_EQ(back.Analyzer.Document.DocLoaded, 1);
    EXPECT_EQ(back.Analyzer.Settings.SamplingRate, c.Rate);
    EXPECT_EQ(back.Analyzer.Settings.BitsPerSample(), c.Bits);
    EXPECT_EQ(back.Analyzer.Document.Data, samples);
  }
}

TEST(WaveRead, RefusedFilesLeaveNoDocumentAndTheFormatAsBefore) {
  TScratchDir dir;
  TBytes good = ReadBytes(SoxTone(dir, "good.wav", 8000, 8, 1000));
  // Each call changes a fresh copy, so every broken file differs from the good one only by its own
  // edit.
  auto edit = [&good](auto change) {
    TBytes b = good;
    change(b);
    return b;
  };
  // data chunk first, then the format chunk
  TBytes dataFirst(good.begin(), good.begin() + 12);
  // The same bytes in another order, so the RIFF size stays correct and only the chunk order is
  // wrong.
  dataFirst.insert(dataFirst.end(), good.begin() + 36, good.end());
  dataFirst.insert(dataFirst.end(), good.begin() + 12, good.begin() + 36);
  TBytes emptyData(good.begin(), good.begin() + 44);
  PutLE32(emptyData, 40, 0);
  PutLE32(emptyData, 4, 36);
  TBytes shortFmt = good;
  {  // a 12-byte format chunk: the block alignment is missing
    // Drops the alignment and the bits field, bytes 32 to 35. Both sizes are then corrected, so
    // the chunks still line up and the short format chunk is the only defect.
    shortFmt.erase(shortFmt.begin() + 32, shortFmt.begin() + 36);
    PutLE32(shortFmt, 16, 12);
    PutLE32(shortFmt, 4, static_cast<uint32_t>(shortFmt.size() - 8));
  }
  TBytes noRiff = edit([](TBytes& b) { b[0] = 'X'; });
  TBytes notWave = edit([](TBytes& b) { b[8] = 'A'; });
  TBytes noData = edit([](TBytes& b) { b[36] = 'x'; });
  TBytes hugeFmt = edit([](TBytes& b) { PutLE32(b, 16, 0x7FFFFFF0u); });
  TBytes noChannels = edit([](TBytes& b) { PutLE16(b, 22, 0); });
  // No width to read by: an alignment beyond 2 bytes, or none, and a bits field of 0.
  TBytes threeBytes = edit([](TBytes& b) { PutLE16(b, 32, 3), PutLE16(b, 34, 0); });
  TBytes noWidth = edit([](TBytes& b) { PutLE16(b, 32, 0), PutLE16(b, 34, 0); });
  TBytes zeroRate = edit([](TBytes& b) { PutLE32(b, 24, 0); });

  const std::string missing = dir / "missing.wav";
  const std::string aFolder = dir / "folder.wav";
  // The path exists but isn't a file, and must give the same message as a missing one.
  std::filesystem::create_directory(aFolder);
  struct TCase {
    const char* Name;
    // Points at the byte vectors above, which outlive the table.
    const TBytes* Bytes;  // null: use Path as it is
    std::string Path;
    std::string Text;
    unsigned Icon;
  };
  const std::string invalid = "The wave file format is invalid";
  const TCase cases[] = {
      {"data before fmt", &dataFirst, "", invalid, MB_ICONHAND},
      {"empty data", &emptyData, "", invalid, MB_ICONHAND},
      {"fmt claims 2 GB", &hugeFmt, "", invalid, MB_ICONHAND},
      {"fmt of 12 bytes", &shortFmt, "", invalid, MB_ICONHAND},
      {"no RIFF", &noRiff, "", invalid, MB_ICONHAND},
      {"RIFF of another form", &notWave, "", invalid, MB_ICONHAND},
      {"no data chunk", &noData, "", invalid, MB_ICONHAND},
      {"zero channels", &noChannels, "", invalid, MB_ICONHAND},
      {"3 bytes per sample, 0 bits", &threeBytes, "", invalid, MB_ICONHAND},
      {"alignment 0, 0 bits", &noWidth, "", invalid, MB_ICONHAND},
      {"rate 0", &zeroRate, "", invalid, MB_ICONHAND},
      {"missing file", nullptr, missing, "Failure Opening file: " + missing, MB_ICONHAND},
      {"a folder", nullptr, aFolder, "Failure Opening file: " + aFolder, MB_ICONHAND},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    std::string path = c.Path;
    if (c.Bytes) WriteBytes(path = dir / "case.wav", *c.Bytes);
    TDocumentFixture f;
    // These settings differ from the 8-bit, 8000 Hz files built above, so a value taken over from
    // a refused file would be noticed.
    f.Analyzer.Settings.ApplySampleSize(16);
    f.Analyzer.Settings.SamplingRate = 22050;
    f.Analyzer.Settings.PlotRangeDB = 70;
    // Any attempt to allocate a claimed size would show up as string 59, not 56.
    f.Analyzer.Memory.Limit = 1 << 20;
    f.Load(path);
    // Exactly one message: a refusal must be neither silent nor reported twice.
    ASSERT_EQ(f.Shell.Messages.size(), 1u);
    EXPECT_EQ(f.LastMessage().Text, c.Text);
    EXPECT_EQ(f.LastMessage().Caption, "");
    EXPECT_EQ(f.LastMessage().Icon(), c.Icon);
    EXPECT_EQ(f.Analyzer.Document.DocLoaded, 0);
    EXPECT_TRUE(f.Analyzer.Document.Data.empty());
    EXPECT_EQ(f.Analyzer.Document.DataLength, 0u);
    EXPECT_EQ(f.Analyzer.Settings.SamplingRate, 22050);
    EXPECT_EQ(f.Analyzer.Settings.BitsPerSample(), 16);
    EXPECT_EQ(f.Analyzer.Settings.PlotRangeDB, 70);
    EXPECT_EQ(f.Shell.Caption, "Velkor");
    EXPECT_FALSE(f.Shell.MenuEnabled[CM_FILESAVE]);
    EXPECT_TRUE(f.Shell.MenuEnabled[CM_DEVICE]);
  }
}

TEST(WaveRead, NoMemoryForTheSamplesSaysHowMuchWasNeeded) {
  TScratchDir dir;
  std::string path = SoxTone(dir, "tone.wav", 11025, 16, 5000);
  TDocumentFixture f;
  // 5000 samples of 2 bytes need 10000 bytes, so this limit is one byte short.
  f.Analyzer.Memory.Limit = 9999;
  f.Load(path);
  ASSERT_EQ(f.Shell.Messages.size(), 1u);
  EXPECT_EQ(f.LastMessage().Text, "Insufficient memory to load wave data.  10000 bytes needed.");
  EXPECT_EQ(f.LastMessage().Icon(), MB_ICONHAND);
  EXPECT_EQ(f.Analyzer.Document.DocLoaded, 0);

  // The shell keeps earlier messages, and the count of one below would fail without this.
  f.Shell.Messages.clear();
  f.Analyzer.Memory.Limit = 8;  // not even the 16-byte format chunk fits
  f.Load(path);
  ASSERT_EQ(f.Shell.Messages.size(), 1u);
  // Here the general memory text is expected, without a byte count, unlike the failure for the
  // samples.
  EXPECT_EQ(f.LastMessage().Text, LoadResString(StrInsufficientMemory));
}

}  // namespace
