// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "acquisition/analyzer.h"
#include "platform/no_sound.h"
#include "platform/profile_file.h"
#include "settings/settings_file.h"
#include "support/recording_shell.h"

namespace {

// The fixture gives each test its own folder and points VELKOR_INI at a file in it; a test writes
// that file, calls Load and looks at the analyzer's settings, or saves them and looks at the file.
// Load follows the environment variable while WriteFile and ReadFile follow `path`, so the two
// have to name the same file. The tests cover defaults, the rules for bad values, the layout of a
// saved file and what a save must leave alone. The last test works on the profile functions
// directly, without an analyzer.
class SettingsFileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Process id and test name together keep tests that run at the same time in separate processes
    // out of each other's folders.
    dir = std::filesystem::temp_directory_path() /
          ("velkor-settings-" + std::to_string(::getpid()) + "-" +
           ::testing::UnitTest::GetInstance()->current_test_info()->name());
    // An earlier process with the same id may have left a folder behind if it died before
    // TearDown.
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    path = (dir / "velkor.ini").string();
    // Set before any Load, so that a test reads and writes this file and not the user's own
    // settings.
    setenv("VELKOR_INI", path.c_str(), 1);
  }
  void TearDown() override { std::filesystem::remove_all(dir); }

  // Replaces the whole file. Binary mode keeps bytes such as NUL or a byte-order mark exactly as
  // given, and the temporary stream closes the file before the next statement runs.
  void WriteFile(const std::string& text) { std::ofstream(path, std::ios::binary) << text; }
  std::string ReadFile() {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
  }
  // May be called repeatedly on the same analyzer: a key that is missing from the new file goes
  // back to its default and does not keep the value of the previous load. The table-driven tests
  // depend on this.
  void Load() { analyzer.Construct(""); }

  std::filesystem::path dir;
  std::string path;
  TRecordingShell shell;
  TNoSoundSystem sound;
  // Declared after shell and sound, which it is constructed with: they are built before it and
  // destroyed after it.
  TAnalyzer analyzer{shell, sound};
};

TEST_F(SettingsFileTest, EmptyFileGivesTheDefaults) {
  WriteFile("");
  Load();
  EXPECT_EQ(analyzer.Settings.FFTSize, 512);
  EXPECT_EQ(analyzer.Settings.SamplingRate, 11025);
  EXPECT_EQ(analyzer.Settings.AverageBlocks, 4);
  EXPECT_EQ(analyzer.Settings.SmoothingWindow, 0);
  EXPECT_EQ(analyzer.Settings.GainDB, 20);
  // 20 dB is an amplitude factor of 10^(20/20) = 10.
  EXPECT_FLOAT_EQ(analyzer.Settings.GainFactor(), 10.0f);
  // Goes with the default sample size of 8 bits, at 6 dB per bit; 16 bits give 96.
  EXPECT_EQ(analyzer.Settings.PlotRangeDB, 48);
  EXPECT_EQ(analyzer.Settings.ShowSpectrum, 1);
  EXPECT_EQ(analyzer.Settings.ShowTimeSeries + analyzer.Settings.ShowSpectrogram + analyzer.Settings.ShowSurface, 0);
  EXPECT_EQ(analyzer.Settings.BlocksPerTick, 1) << "one block per tick by default";
  EXPECT_EQ(analyzer.Settings.ShowOverview, 0);
  EXPECT_EQ(analyzer.Settings.MainX, 20);
  EXPECT_EQ(analyzer.Settings.MainY, 20);
  EXPECT_EQ(analyzer.Settings.MainW, 500);
  EXPECT_EQ(analyzer.Settings.MainH, 400);
  EXPECT_EQ(analyzer.Settings.OpMode, ModeRecorder);
  EXPECT_EQ(analyzer.Settings.SampleSize, 8);
  EXPECT_EQ(analyzer.Settings.MarkerFreq[0], 1000);
  EXPECT_EQ(analyzer.Settings.MarkerFreq[1], 2000);
  EXPECT_EQ(analyzer.Settings.MarkerFreq[2], 3000);
  // 1000 × 512 / 11025 = 46.4, so the marker falls in bin 46.
  EXPECT_EQ(analyzer.Settings.MarkerBin(0), 46);  // 1000 Hz at 11025 Hz / 512 points
  // With the default overlap of 0 each block starts where the last one ended, so the hop equals
  // the transform size.
  EXPECT_EQ(analyzer.Settings.HopSamples(), 512);
  EXPECT_EQ(analyzer.Run.RunState, StateStopped);
}

// One line of a settings file and the value it must turn into. Member is a plain function pointer,
// so the lambdas in the table cannot capture anything; they return int32_t so that settings of
// different widths share one type.
struct StoredValueCase {
  const char* Section;
  const char* Key;
  // The text after the equals sign, not a number, so that cases such as "abc" or a value beyond 16
  // bits can be written down.
  const char* Stored;
  int32_t (*Member)(const TAnalyzer&);
  int32_t Expected;
};

// What a hand-edited or damaged file turns into: the written rules first,
// then the values no dialog could produce, which must never reach the analysis.
const StoredValueCase StoredValueCases[] = {
    {"Settings", "fft_size", "1000", [](const TAnalyzer& a) -> int32_t { return a.Settings.FFTSize; }, 512},
    {"Settings", "fft_size", "2048", [](const TAnalyzer& a) -> int32_t { return a.Settings.FFTSize; }, 2048},
    {"Settings", "SamplingRate", "0", [](const TAnalyzer& a) -> int32_t { return a.Settings.SamplingRate; }, 11025},
    {"Settings", "SamplingRate", "-5", [](const TAnalyzer& a) -> int32_t { return a.Settings.SamplingRate; }, 11025},
    {"Settings", "SamplingRate", "44100", [](const TAnalyzer& a) -> int32_t { return a.Settings.SamplingRate; }, 44100},
    {"Scaling", "GainDB", "-30", [](const TAnalyzer& a) -> int32_t { return a.Settings.GainDB; }, 30},
    {"Scaling", "GainDB", "-32768", [](const TAnalyzer& a) -> int32_t { return a.Settings.GainDB; }, 96},
    {"Scaling", "PlotRangeDB", "-60", [](const TAnalyzer& a) -> int32_t { return a.Settings.PlotRangeDB; }, 48},  // 8-bit cap
    {"Scaling", "PlotRangeDB", "0", [](const TAnalyzer& a) -> int32_t { return a.Settings.PlotRangeDB; }, 6},
    {"Settings", "AverageBlocks", "0", [](const TAnalyzer& a) -> int32_t { return a.Settings.AverageBlocks; }, 1},
    {"Settings", "AverageBlocks", "1000", [](const TAnalyzer& a) -> int32_t { return a.Settings.AverageBlocks; }, 1000},
    {"Settings", "AverageBlocks", "500", [](const TAnalyzer& a) -> int32_t { return a.Settings.AverageBlocks; }, 20},
    {"Settings", "AverageBlocks", "70000", [](const TAnalyzer& a) -> int32_t { return a.Settings.AverageBlocks; }, 1000},  // low 16 bits: 4464
    {"Device", "SampleSize", "12", [](const TAnalyzer& a) -> int32_t { return a.Settings.SampleSize; }, 8},
    {"Mode", "OpMode", "7", [](const TAnalyzer& a) -> int32_t { return a.Settings.OpMode; }, 3},
    {"Settings", "OverlapPercent", "300", [](const TAnalyzer& a) -> int32_t { return a.Settings.OverlapPercent; }, 99},
    {"Settings", "OverlapPercent", "-4", [](const TAnalyzer& a) -> int32_t { return a.Settings.OverlapPercent; }, 0},
    {"Settings", "SmoothingWindow", "1", [](const TAnalyzer& a) -> int32_t { return a.Settings.SmoothingWindow; }, 0},
    {"Settings", "SmoothingWindow", "3", [](const TAnalyzer& a) -> int32_t { return a.Settings.SmoothingWindow; }, 3},
    {"Trigger", "Threshold", "-100", [](const TAnalyzer& a) -> int32_t { return a.Settings.TriggerThreshold; }, -100},
    {"Trigger", "Threshold", "99999", [](const TAnalyzer& a) -> int32_t { return a.Settings.TriggerThreshold; }, 32767},
    {"Device", "DeviceID", "-3", [](const TAnalyzer& a) -> int32_t { return a.Settings.DeviceID; }, 0},
    {"Position", "MainW", "1200", [](const TAnalyzer& a) -> int32_t { return a.Settings.MainW; }, 1200},
    {"Settings", "fft_size", "  +256xyz", [](const TAnalyzer& a) -> int32_t { return a.Settings.FFTSize; }, 256},
    {"Settings", "fft_size", "abc", [](const TAnalyzer& a) -> int32_t { return a.Settings.FFTSize; }, 512},
    {"Speed", "BlocksPerTick", "0", [](const TAnalyzer& a) -> int32_t { return a.Settings.BlocksPerTick; }, 0},
    {"Speed", "BlocksPerTick", "-3", [](const TAnalyzer& a) -> int32_t { return a.Settings.BlocksPerTick; }, 0},
    {"Speed", "BlocksPerTick", "50", [](const TAnalyzer& a) -> int32_t { return a.Settings.BlocksPerTick; }, 50},
    {"Speed", "BlocksPerTick", "5000", [](const TAnalyzer& a) -> int32_t { return a.Settings.BlocksPerTick; }, 1000},
    {"Speed", "BlocksPerTick", "100000", [](const TAnalyzer& a) -> int32_t { return a.Settings.BlocksPerTick; }, 1000},  // low 16 bits: 34464
    {"Markers", "MarkerFreq1", "999999", [](const TAnalyzer& a) -> int32_t { return a.Settings.MarkerFreq[0]; }, 32767},  // low 16 bits: 16959
    {"Overview", "Shown", "7", [](const TAnalyzer& a) -> int32_t { return a.Settings.ShowOverview; }, 1},
};

// The larger sizes are kept only while they are offered; the analysis
// options read as flags.
TEST_F(SettingsFileTest, LargerSizesNeedTheirOption) {
  // Without LargeTransforms 8192 falls back to 512 while 2048 is kept. With it 4096 and 16384 are
  // kept, but 32768 is still refused. The flags take any value other than 0 as on, so 7, -1 and 2
  // all read as 1.
  const struct {
    const char* Text;
    int16_t FFTSize, Large, Precise, Gapless;
  } cases[] = {
      {"[Settings]\nfft_size=8192\n", 512, 0, 0, 0},
      {"[Settings]\nfft_size=16384\n[Analysis]\nLargeTransforms=1\n", 16384, 1, 0, 0},
      {"[Settings]\nfft_size=4096\n[Analysis]\nLargeTransforms=7\nPrecisePeak=-1\nGaplessRealTime=2\n", 4096, 1, 1, 1},
      {"[Settings]\nfft_size=32768\n[Analysis]\nLargeTransforms=1\n", 512, 1, 0, 0},
      {"[Settings]\nfft_size=2048\n[Analysis]\nLargeTransforms=0\n", 2048, 0, 0, 0},
  };
  for (const auto& c : cases) {
    // Names the file text in a failure message, since the checks below are the same for each case.
    SCOPED_TRACE(c.Text);
    WriteFile(c.Text);
    Load();
    EXPECT_EQ(analyzer.Settings.FFTSize, c.FFTSize);
    EXPECT_EQ(analyzer.Settings.LargeTransforms, c.Large);
    EXPECT_EQ(analyzer.Settings.PrecisePeak, c.Precise);
    EXPECT_EQ(analyzer.Settings.GaplessRealTime, c.Gapless);
  }
}

TEST_F(SettingsFileTest, StoredValuesAreReadByTheirRules) {
  for (const StoredValueCase& c : StoredValueCases) {
    // The file holds this one key only, so the others are at their defaults. That matters for
    // PlotRangeDB=-60: the sign is dropped, and the default 8-bit sample size then cuts 60 to 48.
    WriteFile(std::string("[") + c.Section + "]\n" + c.Key + "=" + c.Stored + "\n");
    Load();
    EXPECT_EQ(c.Member(analyzer), c.Expected) << c.Key << "=" << c.Stored;
  }
}

TEST_F(SettingsFileTest, NamesMatchRegardlessOfCase) {
  // Section and key names are written in a different case from the one the program saves them in.
  WriteFile("[settings]\nFFT_SIZE=256\n[SCALING]\ngaindb=6\n");
  Load();
  EXPECT_EQ(analyzer.Settings.FFTSize, 256);
  EXPECT_EQ(analyzer.Settings.GainDB, 6);
}

TEST_F(SettingsFileTest, SampleSizeSetsThePlotRange) {
  // 60 dB is more than 8-bit samples allow and comes down to 48.
  WriteFile("[Device]\nSampleSize=8\n[Scaling]\nPlotRangeDB=60\n");
  Load();
  EXPECT_EQ(analyzer.Settings.PlotRangeDB, 48);
  // 40 dB would be within the range of 16-bit samples and still becomes 96: at this size the
  // stored value gives way to the sample size.
  WriteFile("[Device]\nSampleSize=16\n[Scaling]\nPlotRangeDB=40\n");
  Load();
  EXPECT_EQ(analyzer.Settings.PlotRangeDB, 96);
  EXPECT_EQ(analyzer.Settings.BytesPerSample(), 2);
  // 65535 is 2^16 - 1, the span between the lowest and the highest 16-bit sample.
  EXPECT_EQ(analyzer.Settings.FullScale(), 65535);
}

TEST_F(SettingsFileTest, NewFileHasSectionsAndKeysInWriteOrder) {
  // No file has been written yet, so this load takes the defaults and the save below has to create
  // the file.
  Load();
  analyzer.Settings.SaveSettings();
  std::string text = ReadFile();
  // The lines as they must follow one another. A new setting that is written between two of them
  // does not fail the test; a renamed, moved or dropped one does.
  const char* order[] = {"[Device]", "DeviceID=0", "SampleSize=8", "[Mode]", "OpMode=3", "[Settings]",
                         "fft_size=512", "SamplingRate=11025", "AverageBlocks=4", "OverlapPercent=0",
                         "SmoothingWindow=0", "[Scaling]", "AutoScale=0", "GainDB=20", "ScaleType=0",
                         "PlotRangeDB=48", "[Markers]", "MarkerEnable1=0", "MarkerFreq1=1000", "MarkerEnable2=0",
                         "MarkerFreq2=2000", "MarkerEnable3=0", "MarkerFreq3=3000", "[Trigger]", "Enable=0",
                         "AutoReset=0", "Threshold=0", "[Position]", "MainX=20", "MainY=20", "MainW=500",
                         "MainH=400", "[ViewStatus]", "TimeSeries=0", "VelkorPlot=1", "Spectrogram=0",
                         "SurfacePlot=0", "[Speed]", "BlocksPerTick=1", "[Overview]", "Shown=0", "[Analysis]",
                         "LargeTransforms=0", "PrecisePeak=0", "GaplessRealTime=0"};
  size_t at = 0;
  for (const char* line : order) {
    // The search starts at the previous match, so a line that exists but stands too early is
    // reported as well. The line break at the end keeps MainX=20 from matching MainX=200.
    size_t found = text.find(std::string(line) + "\n", at);
    ASSERT_NE(found, std::string::npos) << line << " missing or out of order in:\n" << text;
    at = found;
  }
}

TEST_F(SettingsFileTest, RoundTripKeepsValuesAndForeignLines) {
  // A comment, a key and a section that the program does not write itself, mixed with MainX, which
  // it does.
  WriteFile("; written by hand\n[Position]\nTSeriesX=33\nMainX=1200\n[Other]\nKeep=me\n");
  Load();
  analyzer.Settings.FFTSize = 2048;
  analyzer.Settings.SamplingRate = 44100;
  analyzer.Settings.TriggerThreshold = -100;
  analyzer.Settings.GainDB = 30;
  analyzer.Settings.MarkerEnable[1] = 1;
  analyzer.Settings.ShowSurface = 1;
  analyzer.Settings.SaveSettings();
  // The settings in memory hold the corrected position too, not only the file checked below.
  EXPECT_EQ(analyzer.Settings.MainX, 0);  // off-screen position comes back at the corner

  std::string text = ReadFile();
  EXPECT_NE(text.find("; written by hand\n"), std::string::npos);
  EXPECT_NE(text.find("TSeriesX=33\n"), std::string::npos);
  // Header and key are searched for as one piece, so the key must still stand directly under its
  // own section.
  EXPECT_NE(text.find("[Other]\nKeep=me\n"), std::string::npos);
  EXPECT_NE(text.find("MainX=0\n"), std::string::npos);
  EXPECT_NE(text.find("SamplingRate=44100\n"), std::string::npos);
  EXPECT_NE(text.find("Threshold=-100\n"), std::string::npos);

  TRecordingShell otherShell;
  TNoSoundSystem otherSound;
  // A second analyzer that shares nothing with the first, so the values below can only have come
  // from the file.
  TAnalyzer reloaded(otherShell, otherSound);
  reloaded.Construct("");
  EXPECT_EQ(reloaded.Settings.FFTSize, 2048);
  EXPECT_EQ(reloaded.Settings.SamplingRate, 44100);
  EXPECT_EQ(reloaded.Settings.TriggerThreshold, -100);
  EXPECT_EQ(reloaded.Settings.GainDB, 30);
  EXPECT_EQ(reloaded.Settings.MarkerEnable[1], 1);
  EXPECT_EQ(reloaded.Settings.ShowSurface, 1);
  // Called without a path, and the 33 still comes from the file VELKOR_INI names.
  EXPECT_EQ(ReadProfileInt("Position", "TSeriesX", "0", 10), 33);
}

TEST_F(SettingsFileTest, GarbageFilesGiveDefaultsAndAreNotOverwritten) {
  // The literal is split after \x7f because the E that follows would otherwise be read as another
  // hex digit. The length is passed since a string built from a bare literal would end at the
  // first NUL.
  const std::string binary("\x7f" "ELF\0\0\x01[Settings]\nfft_size=256\n", 26);
  // 3 MiB of one letter, without a single line break or section.
  const std::string huge(3 << 20, 'x');
  for (const std::string& content : {binary, huge}) {
    WriteFile(content);
    Load();
    EXPECT_EQ(analyzer.Settings.FFTSize, 512);
    // The return value is not looked at; what counts is that the bytes on disk are the same
    // afterwards.
    analyzer.Settings.SaveSettings();
    EXPECT_EQ(ReadFile(), content) << "a file that is not ours must stay as it was";
  }
  // A directory where the file should be, and a line that is all noise.
  std::filesystem::create_directories(path + ".d");
  // Only Load follows the variable, so the directory is tried by changing it for one load. It is
  // put back before the next WriteFile, which writes to `path`.
  setenv("VELKOR_INI", (path + ".d").c_str(), 1);
  Load();
  EXPECT_EQ(analyzer.Settings.FFTSize, 512);
  setenv("VELKOR_INI", path.c_str(), 1);
  // An unclosed header, a line with neither key nor value, an empty section name, a key without a
  // value and a value without a key. None of them may hide the proper section after them, whose
  // last line has no line break.
  WriteFile("[Settings\n=\n[]\nfft_size\n==256\n[Settings]\nfft_size=1024");
  Load();
  EXPECT_EQ(analyzer.Settings.FFTSize, 1024);
}

// Files that went through other hands: an editor's byte-order mark before the
// first section, and a settings file kept elsewhere and linked in (a dotfiles
// folder). Both are read as written and saved where they are.
TEST_F(SettingsFileTest, AByteOrderMarkOrALinkedFileIsReadAndSavedInPlace) {
  // The first three bytes are the UTF-8 byte-order mark.
  WriteFile("\xEF\xBB\xBF[Settings]\nfft_size=1024\n[Other]\nKeep=me\n");
  Load();
  EXPECT_EQ(analyzer.Settings.FFTSize, 1024);
  analyzer.Settings.SaveSettings();
  std::string text = ReadFile();
  // First and last match are the same place only if the header occurs once. If the mark had hidden
  // the first header, the save would have added a second section.
  EXPECT_EQ(text.find("[Settings]"), text.rfind("[Settings]")) << "one Settings section:\n" << text;
  EXPECT_NE(text.find("fft_size=1024\n"), std::string::npos);
  EXPECT_NE(text.find("[Other]\nKeep=me\n"), std::string::npos);

  const std::filesystem::path kept = dir / "dotfiles" / "velkor.ini";
  std::filesystem::create_directories(kept.parent_path());
  std::ofstream(kept, std::ios::binary) << "[Settings]\nfft_size=256\n";
  // create_symlink fails if the name is already taken, so the file from the first half has to go.
  std::filesystem::remove(path);
  std::filesystem::create_symlink(kept, path);
  Load();
  EXPECT_EQ(analyzer.Settings.FFTSize, 256);
  analyzer.Settings.FFTSize = 2048;
  analyzer.Settings.SaveSettings();
  EXPECT_TRUE(std::filesystem::is_symlink(path)) << "the link stays a link";
  // Read through the real file's path: the new value went to the link's target and not into a new
  // file beside it.
  EXPECT_EQ(ReadProfileInt("Settings", "fft_size", "0", 80, kept.string()), 2048);
}

// A settings file its owner made read-only stays as it is; a private one
// stays private after a save.
TEST_F(SettingsFileTest, SavingKeepsTheFilesPermissions) {
  namespace fs = std::filesystem;
  const std::string text = "[Settings]\nfft_size=1024\n";
  WriteFile(text);
  // Mode 0444: nobody has write permission, not even the owner.
  fs::permissions(path, fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
  Load();
  // Differs from the 1024 on disk, so a save that did write would change the text compared below.
  analyzer.Settings.FFTSize = 256;
  analyzer.Settings.SaveSettings();
  EXPECT_EQ(ReadFile(), text);

  fs::permissions(path, fs::perms::owner_read | fs::perms::owner_write);
  // No Load in between: the 256 from above is still in memory and now reaches the file.
  analyzer.Settings.SaveSettings();
  EXPECT_EQ(ReadProfileInt("Settings", "fft_size", "0", 80, path), 256);
  // Mode 0600 must survive. A writer that puts a new file in the old one's place has to carry the
  // mode over, since a new file commonly becomes readable to others.
  EXPECT_EQ(fs::status(path).permissions() & fs::perms::all, fs::perms::owner_read | fs::perms::owner_write);
}

// Passes its path in each call, so it needs neither the fixture nor VELKOR_INI.
TEST(ProfileFile, ValuesAreCutToTheBufferAndParsedAsLeadingNumbers) {
  std::string path = (std::filesystem::temp_directory_path() / ("velkor-profile-" + std::to_string(::getpid()))).string();
  std::filesystem::remove(path);
  EXPECT_TRUE(WriteProfileString("Position", "TimeScrollPos", "123456789012", path));
  // The size counts the terminating NUL as in a C buffer: 10 leaves nine characters, so
  // 123456789012 comes back as 123456789.
  EXPECT_EQ(ReadProfileString("Position", "TimeScrollPos", "0", 10, path), "123456789");
  // The section exists, although written in another case, but the key does not, so the given
  // default comes back.
  EXPECT_EQ(ReadProfileString("position", "missing", "dflt", 10, path), "dflt");
  // Writing an existing key replaces its value; the read below finds 7 and not the first number.
  EXPECT_TRUE(WriteProfileString("Position", "TimeScrollPos", "7", path));
  EXPECT_EQ(ReadProfileInt("POSITION", "timescrollpos", "0", 10, path), 7);
  std::filesystem::remove(path);

  // The rule is leading spaces, one optional sign, then digits up to the first other character. "-
  // 5" gives 0 because a space follows the sign, and numbers beyond 32 bits stop at the nearest
  // limit instead of wrapping round.
  struct { const char* Text; int32_t Value; } cases[] = {
      {"42", 42}, {"  -17abc", -17}, {"+8", 8}, {"", 0}, {"x1", 0}, {"- 5", 0},
      {"99999999999", INT32_MAX}, {"-99999999999", INT32_MIN}};
  for (auto& c : cases) EXPECT_EQ(ParseLeadingInt(c.Text), c.Value) << c.Text;
}

}  // namespace
