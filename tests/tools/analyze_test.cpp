// SPDX-License-Identifier: GPL-3.0-or-later
// velkor-analyze on files sox made: the tone where it belongs, the run's
// blocks, settings from the settings file, and exit codes with messages.

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#ifdef VELKOR_PICTURES
#include <QImage>

#include <set>

#include "views/colour_map.h"

#include "views/overview_picture.h"
#endif

#include "support/program_run.h"
#include "support/scratch_dir.h"
#include "support/sox_tone.h"

namespace {

// The lines of `jsonLines` against the installed JSON Schema: the
// validator's complaints, "" when every line is valid.
std::string SchemaFaults(const TScratchDir& dir, const std::string& jsonLines) {
  // Both files keep the same names from call to call and are opened for truncation, so the report
  // holds the complaints of this call alone. The folder's path goes to the shell unquoted here,
  // which needs a temporary directory whose name has no blanks.
  const std::string lines = dir / "json_lines", report = dir / "schema_report";
  // The stream is a temporary: it is flushed and closed at the end of this statement, before the
  // validator opens the file. A named stream would still hold the text in its buffer when the
  // command starts.
  std::ofstream(lines, std::ios::binary) << jsonLines;
  // The two macros must be string literals, since they are joined with their neighbours at compile
  // time. `2>&1` has to stand after the redirection to the report, or the validator's standard
  // error would go to the test's own output.
  const std::string command = VELKOR_JSON_VALIDATOR " " VELKOR_JSON_SCHEMA " " + lines + " >" + report + " 2>&1";
  const int status = std::system(command.c_str());
  // std::system gives a wait status, not an exit code, so a validator killed by a signal counts as
  // a failure too. The prefix keeps the result from being empty when the validator fails without
  // printing a word, as an empty result means valid.
  return WIFEXITED(status) && WEXITSTATUS(status) == 0 ? std::string() : "schema: " + ReadText(report);
}

// Runs a shell command line, collecting what it prints. Every JSON line any
// test gets from the tool is checked against the schema on the way.
TRun RunShell(const TScratchDir& dir, const std::string& commandLine) {
  TRun run = RunCollecting(commandLine, dir / "stdout", dir / "stderr");
  std::string jsonLines;
  std::istringstream lines(run.Out);
  // A line counts as JSON when it begins with a brace; CSV rows, summaries and help text are
  // passed over. `rfind(x, 0) == 0` is the prefix test used throughout these tests: it looks at
  // position 0 and nowhere else. getline drops the line break, so it is put back for the
  // validator.
  for (std::string line; std::getline(lines, line);)
    if (line.rfind("{", 0) == 0) jsonLines += line + "\n";
  if (!jsonLines.empty()) {
    // An EXPECT, as the ASSERT macros return without a value and do not compile in a function that
    // returns a TRun. The test that called goes on with the result and is marked as failed.
    EXPECT_EQ(SchemaFaults(dir, jsonLines), "") << commandLine;
  }
  return run;
}

// Runs the tool with `args` (our own paths and words, no quoting needed) and `env` prefixed.
TRun Analyze(const TScratchDir& dir, const std::string& args, const std::string& env = "") {
  // `env` stands before the program's name, so it can be assignments for this one process, a
  // command ending in a semicolon (`ulimit -v 65536; `) or an `env -u` call. The shell splits
  // `args`: a test whose names hold blanks or line breaks puts them in single quotes itself, and a
  // redirection in `args` works as typed.
  return RunShell(dir, env + " " VELKOR_ANALYZE " " + args);
}

// A sox-made mono tone; `silenceFirst` seconds of silence before it.
std::string Tone(const TScratchDir& dir, const std::string& name, int rate, int bits, double seconds, double hz,
                 double silenceFirst = 0) {
  // `seconds` is the tone alone; the file lasts `seconds` plus `silenceFirst`. With 0.5 and 0.5 at
  // 8000 Hz and 8 bits that is 4000 bytes of silence, then 4000 of tone. The volume of 0.7 puts an
  // 8-bit peak at about 89 of 127 levels, well above the trigger levels of 30 and 40 used below.
  return SoxSynth(dir / name, rate, bits, 1,
                  std::to_string(seconds) + " sine " + std::to_string(hz) + " vol 0.7 pad " +
                      std::to_string(silenceFirst) + " 0");
}

// The number after "key": in one JSON object of ours.
long long JsonNumber(const std::string& json, const std::string& key) {
  // The closing quote is part of what is searched, so "peak_hz" does not stop at
  // "peak_hz_refined", nor "channel" at "channels". In an output of several lines the first line's
  // field is found.
  size_t at = json.find("\"" + key + "\": ");
  if (at == std::string::npos) {
    ADD_FAILURE() << "no " << key << " in " << json;
    return -1;
  }
  // The 4 skips the two quotes, the colon and the blank. stoll reads up to the first character
  // that is no digit, so a real number loses its decimals; a value such as `true` makes it throw,
  // which fails the test.
  return std::stoll(json.substr(at + key.size() + 4));
}

// Reads a table whose columns are all numbers and gives the first line back in `header`. A text
// column makes stod throw, so this suits the output of a single file, which has no file column.
// Values are rounded to whole numbers, magnitudes included; an output without rows gives an empty
// vector.
std::vector<std::vector<long long>> CsvRows(const std::string& text, std::string& header) {
  std::vector<std::vector<long long>> rows;
  std::istringstream lines(text);
  std::getline(lines, header);
  for (std::string line; std::getline(lines, line);) {
    std::vector<long long> row;
    std::istringstream fields(line);
    for (std::string field; std::getline(fields, field, ',');) row.push_back(std::llround(std::stod(field)));
    rows.push_back(row);
  }
  return rows;
}

// The number after "key": as a real number, with the text it was written as.
double JsonReal(const std::string& json, const std::string& key, std::string* text = nullptr) {
  size_t at = json.find("\"" + key + "\": ");
  if (at == std::string::npos) {
    ADD_FAILURE() << "no " << key << " in " << json;
    return -1;
  }
  // The text as written is kept apart from its value because the number of decimals is checked
  // too: 1234.0 and 1234 are the same double but not the same output. The value ends at the next
  // comma or at the brace that closes the object.
  const std::string rest = json.substr(at + key.size() + 4);
  if (text) *text = rest.substr(0, rest.find_first_of(",}"));
  return std::stod(rest);
}

// GoogleTest builds a new object of this class for each test, so no file or setting written by one
// test is there for the next. Tests pass `Env` to the tool by hand; a run started without it would
// read whatever settings its environment names.
class AnalyzeTest : public ::testing::Test {
 protected:
  // Must be declared before `Env`: members are initialised in the order of their declaration, and
  // the initialiser of `Env` asks this folder for its path.
  TScratchDir Dir{"velkor-analyze"};
  // An empty settings file of its own: defaults, whatever the user has.
  std::string Env = "VELKOR_INI=" + (Dir / "velkor.ini");
};

// Sixteen runs, two widths by eight sizes. The window moves on with every run and `w` is not reset
// between the widths; as eight sizes are two rounds of the four windows, a size meets the same
// window at both widths, for instance 256 points with hanning.
TEST_F(AnalyzeTest, FindsTheToneWithinOneBinAtEverySizeAndWidth) {
  const int rate = 11025;
  const double hz = 1234.0;
  const char* windows[] = {"uniform", "hanning", "hamming", "blackman"};
  int w = 0;
  for (int bits : {8, 16}) {
    std::string file = Tone(Dir, "tone" + std::to_string(bits) + ".wav", rate, bits, 3.0, hz);
    for (int n : {128, 256, 512, 1024, 2048, 4096, 8192, 16384}) {
      const char* window = windows[w++ % 4];
      SCOPED_TRACE(std::to_string(bits) + " bits, " + std::to_string(n) + " points, " + window);
      TRun run = Analyze(Dir, "--json --fft " + std::to_string(n) + " --window " + window + " " + file, Env);
      ASSERT_EQ(run.Exit, 0) << run.Err;
      EXPECT_EQ(run.Err, "");
      long long bin = JsonNumber(run.Out, "peak_bin");
      // With 512 points the tone lies at 1234 * 512 / 11025 = 57.3 bins, so bin 57 is expected and
      // a neighbour is let pass. The multiplication starts from a double, so nothing is cut off
      // here.
      EXPECT_NEAR(static_cast<double>(bin), hz * n / rate, 1.0);
      // Whole hertz, cut and not rounded: bin 57 of 512 points is 57 * 11025 / 512 = 1227.4,
      // printed as 1227. That is why the refined frequency is checked apart, against the tone
      // itself.
      EXPECT_EQ(JsonNumber(run.Out, "peak_hz"), bin * rate / n);
      // Between the bins, with one decimal, whatever the size.
      std::string refined;
      EXPECT_NEAR(JsonReal(run.Out, "peak_hz_refined", &refined), hz, 0.5);
      // The difference counts the point and what follows it, so 2 means one decimal: in "1234.0"
      // the size is 6 and the point is at 4.
      EXPECT_EQ(refined.size() - refined.find('.'), 2u) << refined;
      EXPECT_EQ(JsonNumber(run.Out, "sampling_rate"), rate);
      EXPECT_EQ(JsonNumber(run.Out, "bits_per_sample"), bits);
      // Bytes of samples, not their number: 33075 at 8 bits and 66150 at 16. The division by 8
      // comes last, so that it leaves no remainder.
      EXPECT_EQ(JsonNumber(run.Out, "data_length"), rate * 3 * bits / 8);
      EXPECT_EQ(JsonNumber(run.Out, "fft_size"), n);
      EXPECT_GT(JsonNumber(run.Out, "peak_value"), 1);
      EXPECT_NE(run.Out.find("\"file\": \"" + file + "\""), std::string::npos);
    }
  }
}

// A block of 512 points is 1024 bytes here, and half overlap moves it on by 256 samples, 512
// bytes. Blocks therefore start at 0, 512, ... 6656, fourteen of them; the next would end at 7168
// + 1024 = 8192, beyond the 8000 bytes. Three runs with the same settings print the same analysis
// in three forms, which must agree.
TEST_F(AnalyzeTest, BlocksFollowTheHopAndTheSpectrumHoldsThePeak) {
  std::string file = Tone(Dir, "tone.wav", 8000, 16, 0.5, 1000.0);  // 8000 bytes
  const std::string settings = "--fft 512 --overlap 50 --average inf --window hanning " + file;
  TRun json = Analyze(Dir, "--json " + settings, Env);
  ASSERT_EQ(json.Exit, 0) << json.Err;

  std::string header;
  TRun blocks = Analyze(Dir, "--blocks " + settings, Env);
  ASSERT_EQ(blocks.Exit, 0);
  auto rows = CsvRows(blocks.Out, header);
  EXPECT_EQ(header, "index,position,peak_bin,peak_hz,peak_value");
  // The count comes from another run with the same settings, so the two outputs check each other.
  // It is an ASSERT because the rows are compared one by one below.
  ASSERT_EQ(static_cast<long long>(rows.size()), JsonNumber(json.Out, "blocks"));
  for (size_t i = 0; i < rows.size(); ++i) {
    EXPECT_EQ(rows[i][0], static_cast<long long>(i));
    EXPECT_EQ(rows[i][1], static_cast<long long>(i) * 512) << "256 samples of 2 bytes apart";
  }
  // The last block is the last one that ends before the data does.
  EXPECT_LT(rows.back()[1] + 1024, 8000);
  // The other half of the rule: one hop further, the block would no longer end before the data
  // does. For the last block at 6656 that is 6656 + 512 + 1024 = 8192. Together with the check
  // before it this pins the last position exactly.
  EXPECT_GE(rows.back()[1] + 512 + 1024, 8000);
  // A row gives the peak after that block has gone into the average, so the last row must show the
  // peak of the finished spectrum that the JSON describes.
  EXPECT_EQ(rows.back()[2], JsonNumber(json.Out, "peak_bin"));
  EXPECT_EQ(rows.back()[4], JsonNumber(json.Out, "peak_value"));

  TRun spectrum = Analyze(Dir, "--spectrum " + settings, Env);
  ASSERT_EQ(spectrum.Exit, 0);
  auto bins = CsvRows(spectrum.Out, header);
  EXPECT_EQ(header, "bin,hz,magnitude");
  // A spectrum has half as many bins as the transform has points. The size is asserted because bin
  // 64 is read by its index further down.
  ASSERT_EQ(bins.size(), 256u);
  size_t loudest = 0;
  for (size_t i = 0; i < bins.size(); ++i)
    if (bins[i][2] > bins[loudest][2]) loudest = i;
  EXPECT_EQ(static_cast<long long>(loudest), JsonNumber(json.Out, "peak_bin"));
  // The hertz column follows from the index: 64 * 8000 / 512 is exactly 1000, so the tone falls on
  // a bin with no rounding.
  EXPECT_EQ(bins[64][1], 1000) << "bin 64 of 512 at 8000 Hz";
}

// Three sources in order of rank: an option, then the settings file, then the default. The first
// run gives no analysis option and must show the file's three values; the second gives two of them
// and must keep the file's overlap of 75.
TEST_F(AnalyzeTest, SettingsNotGivenComeFromTheSettingsFile) {
  std::string file = Tone(Dir, "tone.wav", 11025, 8, 0.5, 500.0);
  std::ofstream(Dir / "velkor.ini") << "[Settings]\nfft_size=256\nSmoothingWindow=4\nOverlapPercent=75\n";
  TRun fromFile = Analyze(Dir, "--json " + file, Env);
  ASSERT_EQ(fromFile.Exit, 0) << fromFile.Err;
  EXPECT_EQ(JsonNumber(fromFile.Out, "fft_size"), 256);
  EXPECT_EQ(JsonNumber(fromFile.Out, "overlap_percent"), 75);
  EXPECT_NE(fromFile.Out.find("\"window\": \"blackman\""), std::string::npos);
  TRun given = Analyze(Dir, "--json --fft 1024 --window uniform " + file, Env);
  EXPECT_EQ(JsonNumber(given.Out, "fft_size"), 1024);
  EXPECT_EQ(JsonNumber(given.Out, "overlap_percent"), 75);
  EXPECT_NE(given.Out.find("\"window\": \"uniform\""), std::string::npos);
  // Compared as text, so a rewrite that kept the values but changed the spelling of a key or the
  // order of the lines would show as well.
  EXPECT_EQ(ReadText(Dir / "velkor.ini"), "[Settings]\nfft_size=256\nSmoothingWindow=4\nOverlapPercent=75\n")
      << "the tool never writes the settings";
}

TEST_F(AnalyzeTest, TheTriggerWaitsForTheToneAndStopsUnlessRearmed) {
  std::string file = Tone(Dir, "burst.wav", 8000, 8, 0.5, 700.0, 0.5);  // 4000 bytes of silence first
  TRun once = Analyze(Dir, "--blocks --fft 256 --trigger 40 " + file, Env);
  ASSERT_EQ(once.Exit, 0) << once.Err;
  std::string header;
  auto rows = CsvRows(once.Out, header);
  ASSERT_EQ(rows.size(), 1u);
  // At 8 bits a sample is one byte, so 256 points cover 256 bytes. The block that fires may begin
  // in the silence, but its end must lie beyond byte 4000, where the tone starts.
  EXPECT_GT(rows[0][1] + 256, 4000) << "the block that fires holds the tone";

  TRun rearmed = Analyze(Dir, "--blocks --fft 256 --trigger 40 --rearm " + file, Env);
  rows = CsvRows(rearmed.Out, header);
  // The tone's 4000 bytes hold about fifteen blocks of 256 without overlap. Asking for more than
  // five shows that the run goes on after it has fired, without tying the test to the exact count.
  EXPECT_GT(rows.size(), 5u);
  for (const auto& row : rows) EXPECT_GT(row[1] + 256, 4000);
}

// A 16-bit level left in the settings file is no usage error of an option
// that was not given: an 8-bit file is analysed, the trigger never fires.
TEST_F(AnalyzeTest, ASettingsFileThresholdBeyondEightBitsNeverFires) {
  // An 8-bit sample reaches 127 at most, so the level of 5000 written below cannot be met. The run
  // still succeeds with no block and a notice on standard error, and the JSON repeats the level as
  // it was set.
  std::string file = Tone(Dir, "loud.wav", 8000, 8, 0.5, 700.0);
  std::ofstream(Dir / "velkor.ini") << "[Trigger]\nEnable=1\nThreshold=5000\n";
  TRun run = Analyze(Dir, "--json --fft 256 " + file, Env);
  EXPECT_EQ(run.Exit, 0) << run.Err;
  EXPECT_EQ(JsonNumber(run.Out, "blocks"), 0);
  EXPECT_EQ(JsonNumber(run.Out, "trigger_threshold"), 5000);
  EXPECT_NE(run.Err.find("threshold 5000 is beyond the levels of an 8-bit file"), std::string::npos) << run.Err;
  // The notice must not speak of an option, as the level came from the settings file and no such
  // option was given. The refusal of the second run does name it.
  EXPECT_EQ(run.Err.find("--trigger"), std::string::npos) << run.Err;
  // Given on the command line, the same level is this file's refusal.
  TRun given = Analyze(Dir, "--trigger 5000 " + file, Env);
  EXPECT_EQ(given.Exit, 1);
  EXPECT_EQ(given.Err, "velkor-analyze: " + file + ": --trigger 5000 is beyond the levels of an 8-bit file (-127 to 127)\n");
}

TEST_F(AnalyzeTest, ExitCodesAndMessages) {
  std::string good = Tone(Dir, "good.wav", 8000, 8, 0.2, 440.0);
  std::string stereo = Dir / "stereo.wav";
  ASSERT_EQ(std::system(("sox -q -r 8000 -c 2 -n -b 16 " + stereo + " synth 0.1 sine 440").c_str()), 0);
  std::string empty = Dir / "empty.wav";
  {
    // A plain wave header is 44 bytes long and its last four hold the length of the data. Copying
    // the header of a good file and clearing bytes 40 to 43 gives a file that says it has no
    // samples and indeed has none. The inner block closes the files before the tool reads them.
    std::ifstream in(good, std::ios::binary);
    std::vector<char> head(44);
    in.read(head.data(), 44);
    head[40] = head[41] = head[42] = head[43] = 0;
    std::ofstream(empty, std::ios::binary).write(head.data(), 44);
  }
  struct TCase {
    std::string Args;
    // 0 is success, 1 means that a file was refused or the output could not be written, 2 that the
    // command line itself is wrong. So `--channel 0` gives 2 for whatever file, while `--channel
    // 3` gives 1, since it depends on the channels of the file.
    int Exit;
    std::string Err;  // a part of standard error
    std::string Out;  // a part of standard output
  };
  const TCase cases[] = {
      {Dir / "missing.wav", 1, "velkor-analyze: " + (Dir / "missing.wav") + ": No such file or directory\n", ""},
      {"--channel 3 " + stereo, 1, "Channel 3 is not in the file; it has 2 channel(s).", ""},
      {"--channel 2 " + good, 1, "Channel 2 is not in the file; it has 1 channel(s).", ""},
      {"--channel 0 " + good, 2, "--channel must be mix or a channel number", ""},
      {empty, 1, "The wave file format is invalid", ""},
      {"--trigger 200 " + good, 1, good + ": --trigger 200 is beyond the levels of an 8-bit file (-127 to 127)", ""},
      {"--fft 100 " + good, 2, "--fft must be", ""},
      {"--fft 32768 " + good, 2, "--fft must be", ""},
      {"--fft 16384 " + good, 0, "", "16384 points"},
      {"--window kaiser " + good, 2, "--window must be", ""},
      {"--average 0 " + good, 2, "--average must be", ""},
      {"--overlap 100 " + good, 2, "--overlap must be", ""},
      {"--overlap=x " + good, 2, "--overlap must be", ""},
      {"--fft", 2, "--fft needs a value", ""},
      {"--json --blocks " + good, 2, "exclude each other", ""},
      {"--loud " + good, 2, "unknown option --loud", ""},
      {"--jobs 0 " + good, 2, "--jobs must be", ""},
      {"--jobs=x " + good, 2, "--jobs must be", ""},
      {"--width 199 --png x.png " + good, 2, "--width must be a number of pixels from 200 to 8192", ""},
      {"--height 9000 " + good, 2, "--height must be", ""},
      {"--png= " + good, 2, "--png needs a file name", ""},
      {"--svg x.svg " + good + " " + good, 2, "--png and --svg draw the picture of one file", ""},
      {"--png x.png -r " + Dir.Path, 2, "--png and --svg draw the picture of one file", ""},
      {Dir.Path, 1, "is a folder (-r analyses", ""},
      {"", 2, "no sound file given", ""},
      {"--help", 0, "", "Usage: velkor-analyze"},
      {"--version", 0, "", "velkor-analyze (Velkor) "},
      {"--fft=128 --average=inf " + good, 0, "", "128 points"},
      // Results that cannot be written are no success.
      {good + " >/dev/full", 1, "cannot write the results: No space left on device", ""},
      {"--blocks --fft 128 " + good + " " + good + " >/dev/full", 1, "cannot write the results", ""},
      {"--help >/dev/full", 1, "cannot write: No space left on device", ""},
      {"--version >/dev/full", 1, "cannot write: No space left on device", ""},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Args);
    TRun run = Analyze(Dir, c.Args, Env);
    EXPECT_EQ(run.Exit, c.Exit) << run.Err;
    // Both expected texts are parts, not the whole stream: `find` succeeds wherever they stand. A
    // row whose part is empty matches at position 0 and leaves that stream unchecked.
    EXPECT_NE(run.Err.find(c.Err), std::string::npos) << run.Err;
    EXPECT_NE(run.Out.find(c.Out), std::string::npos) << run.Out;
    // This holds because no row of the table mixes a good file with a refused one. A run that does
    // prints the good file's results and still ends with 1, as the tests of several files below
    // show.
    if (c.Exit == 1) {
      EXPECT_EQ(run.Out, "");
    }
  }
}

// The text after "key": up to the next comma or brace, in one JSON object of ours.
std::string JsonField(const std::string& json, const std::string& key) {
  // Unlike JsonNumber it reports an absent field as a value and not as a failure, since several
  // tests expect a field to be left out. Text values keep their quotes, so a source format reads
  // as "pcm" with them. A value with a comma in it is cut there; JsonText reads such names.
  size_t at = json.find("\"" + key + "\": ");
  if (at == std::string::npos) return "(missing)";
  at += key.size() + 4;
  return json.substr(at, json.find_first_of(",}", at) - at);
}

// Every format the tool converts: the tone at its bin, and the JSON says what the source was.
TEST_F(AnalyzeTest, ConvertedFormatsFindTheirToneAndNameTheirSource) {
  const std::string wav = Dir / "tone.wav";
  const std::string format = "-r 8000 -c 1";
  // Builds the command without running it; `options` describe the file written, and sox takes the
  // container from the ending of `path`. The rate and channels stand on both sides so that nothing
  // is resampled.
  auto sox = [&](const std::string& options, const std::string& path) {
    return "sox -q " + format + " -n " + format + " " + options + " " + path + " synth 1 sine 1000 vol 0.7";
  };
  // Made before the table is run, because the rows for MP3 and Opus encode this very file. Its own
  // row has nothing left to make and runs `true` instead.
  ASSERT_EQ(std::system(sox("-b 16", wav).c_str()), 0);
  struct TCase {
    const char* File;
    std::string Make;
    std::string Expect;  // channels, channel, source_bits, source_format, converted, truncated
  };
  const TCase cases[] = {
      {"tone.wav", "true", "1 1 16 \"pcm\" false false"},
      {"ulaw.wav", sox("-e u-law", Dir / "ulaw.wav"), "1 1 8 \"ulaw\" true false"},
      {"float.wav", sox("-e floating-point -b 32", Dir / "float.wav"), "1 1 32 \"float\" true false"},
      {"tone.flac", sox("-b 24", Dir / "tone.flac"), "1 1 24 \"flac\" true false"},
      {"tone.ogg", sox("", Dir / "tone.ogg"), "1 1 0 \"vorbis\" true false"},
      {"tone.mp3", "lame --quiet " + wav + " " + (Dir / "tone.mp3"), "1 1 0 \"mp3\" true false"},
      {"tone.opus", "opusenc --quiet " + wav + " " + (Dir / "tone.opus"), "1 1 0 \"opus\" true false"},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.File);
    ASSERT_EQ(std::system(c.Make.c_str()), 0) << c.Make;
    TRun run = Analyze(Dir, "--json --fft 512 " + (Dir / c.File), Env);
    ASSERT_EQ(run.Exit, 0) << run.Err;
    // 1000 Hz is exactly bin 64 of 512 points at 8000 Hz. The check covers the sampling rate as
    // well: were the samples handed over at 48000 Hz, the same tone would peak near bin 11.
    EXPECT_EQ(JsonNumber(run.Out, "peak_bin"), 64) << run.Out;
    EXPECT_EQ(JsonNumber(run.Out, "bits_per_sample"), 16);
    // The fields are joined by blanks in the order of this list, and `Expect` is written in the
    // same order; a field added to one must be added to the other at the same place. Text fields
    // bring their quotes along.
    std::string got;
    for (const char* key : {"channels", "channel", "source_bits", "source_format", "converted", "truncated"})
      got += (got.empty() ? "" : " ") + JsonField(run.Out, key);
    EXPECT_EQ(got, c.Expect);
  }
}

// A CAF cut in the middle of a frame: analysed up to its last whole frame and
// said to be cut short, with the very spectrum of ffmpeg's decode of the same
// bytes (stored as a plain wave file), in each channel and in the mix.
TEST_F(AnalyzeTest, ACafCutShortGivesTheSpectrumOfWhatFfmpegDecodes) {
  const std::string wav = Dir / "stereo.wav", caf = Dir / "stereo.caf", cut = Dir / "cut.caf",
                    oracle = Dir / "oracle.wav";
  // `remix` gives the first channel its tone of 1000 Hz at 0.7 and the second its 2500 Hz at 0.3.
  // With unequal levels the mix has one clear peak, so the peak bins compared below do not hang on
  // a tie.
  ASSERT_EQ(std::system(("sox -q -r 8000 -c 2 -n -r 8000 -c 2 -b 16 " + wav +
                         " synth 1 sine 1000 sine 2500 remix 1v0.7 2v0.3 && ffmpeg -v error -y -i " + wav + " " + caf)
                            .c_str()),
            0);
  std::filesystem::copy_file(caf, cut);
  // A frame is 4 bytes, two channels of 16 bits. The cut takes 3000 frames and one byte more,
  // which leaves the last remaining frame incomplete: the reader must drop it and not take half a
  // frame for a sample.
  std::filesystem::resize_file(cut, std::filesystem::file_size(caf) - 4 * 3000 - 1);
  ASSERT_EQ(std::system(("ffmpeg -v error -y -i " + cut + " -c:a pcm_s16le " + oracle).c_str()), 0);
  for (const std::string channel : {"mix", "1", "2"}) {
    SCOPED_TRACE(channel);
    // The same options go to the cut file and to ffmpeg's decode of it, channel by channel. The
    // decode is a whole wave file with a correct length, so `truncated` is the one field expected
    // to differ among those looked at; length, blocks and peak must be equal.
    TRun got = Analyze(Dir, "--json --fft 512 --channel " + channel + " " + cut, Env);
    TRun expected = Analyze(Dir, "--json --fft 512 --channel " + channel + " " + oracle, Env);
    ASSERT_EQ(got.Exit, 0) << got.Err;
    ASSERT_EQ(expected.Exit, 0) << expected.Err;
    EXPECT_EQ(JsonField(got.Out, "truncated"), "true");
    EXPECT_EQ(JsonField(expected.Out, "truncated"), "false");
    for (const char* key : {"sampling_rate", "channels", "data_length", "blocks", "peak_bin", "peak_value"})
      EXPECT_EQ(JsonField(got.Out, key), JsonField(expected.Out, key)) << key;
  }
  TRun summary = Analyze(Dir, cut, Env);
  EXPECT_NE(summary.Out.find("cut short"), std::string::npos) << summary.Out;
}

// Two channels holding different tones: the one asked for is analysed.
TEST_F(AnalyzeTest, ChannelOptionPicksTheChannel) {
  const std::string stereo = Dir / "stereo.wav";
  // Channel 1 holds 1000 Hz at 0.7, channel 2 holds 2500 Hz at 0.3. The first is the louder one,
  // so the mix peaks at 1000 Hz too; the run that asks for channel 2 is the one that shows the
  // other tone.
  ASSERT_EQ(std::system(("sox -q -r 8000 -c 2 -n -r 8000 -c 2 -b 16 " + stereo +
                         " synth 1 sine 1000 sine 2500 remix 1v0.7 2v0.3")
                            .c_str()),
            0);
  struct TCase {
    std::string Option;
    std::string Channel;
    long long PeakBin;  // of 512 points at 8000 Hz: 1000 Hz is bin 64, 2500 Hz bin 160
  };
  // The mix has no channel number: "channel" is left out, and "channel_mix" says it.
  const TCase cases[] = {{"", "(missing) true", 64}, {"--channel mix", "(missing) true", 64}, {"--channel 1", "1 false", 64},
                         {"--channel=2", "2 false", 160}};
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Option);
    TRun run = Analyze(Dir, "--json --fft 512 " + c.Option + " " + stereo, Env);
    ASSERT_EQ(run.Exit, 0) << run.Err;
    EXPECT_EQ(JsonField(run.Out, "channel") + " " + JsonField(run.Out, "channel_mix"), c.Channel);
    EXPECT_EQ(JsonNumber(run.Out, "channels"), 2);
    EXPECT_EQ(JsonNumber(run.Out, "peak_bin"), c.PeakBin);
    // One second at 8000 Hz is 8000 samples of 2 bytes for the one stream analysed. The file holds
    // twice that, 32000 bytes, as it stores both channels.
    EXPECT_EQ(JsonNumber(run.Out, "data_length"), 16000) << "the bytes analysed, not the file's";
  }
  TRun summary = Analyze(Dir, "--channel 2 " + stereo, Env);
  EXPECT_NE(summary.Out.find("  source:   pcm 16-bit, 2 channels, channel 2\n"), std::string::npos) << summary.Out;
}

// Paths that are no sound file are refused at once, with the reason.
TEST_F(AnalyzeTest, FifosFoldersAndFilesOfZerosAreRefusedAtOnce) {
  const std::string fifo = Dir / "fifo.wav", zeros = Dir / "zeros.wav", streamed = Dir / "streamed.wav";
  // Nobody ever writes to this fifo. Opening it for reading in the usual way would block until a
  // writer came, so the tool must look at the kind of file first, or this test hangs.
  ASSERT_EQ(std::system(("mkfifo " + fifo).c_str()), 0);
  { std::ofstream(zeros, std::ios::binary).put('\0'); }
  // Growing the file fills it with zeros, on common file systems without using disk blocks for
  // them. The suffix matters: 4 << 30 does not fit an int. The result, 4294967296 bytes, is one
  // more than 32 bits can count.
  std::filesystem::resize_file(zeros, 4ull << 30);
  struct TCase {
    std::string Path;
    std::string Err;
  };
  const TCase cases[] = {
      {fifo, fifo + ": not a regular file (give a pipe as - on standard input)"},
      {Dir.Path, Dir.Path + ": is a folder (-r analyses the sound files in it)"},
      {"/dev/zero", "/dev/zero: not a regular file"},
      {zeros, zeros + ": not a sound file"},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Path);
    TRun run = Analyze(Dir, c.Path, Env);
    EXPECT_EQ(run.Exit, 1);
    EXPECT_NE(run.Err.find(c.Err), std::string::npos) << run.Err;
    EXPECT_EQ(run.Out, "");
  }

  // A streamed wave file: every sample analysed, and cut short said.
  std::string tone = Tone(Dir, "tone.wav", 8000, 16, 0.5, 1000);
  std::vector<char> bytes(std::filesystem::file_size(tone));
  std::ifstream(tone, std::ios::binary).read(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  // Sets the data length in the header to 4294967295, as a writer leaves it that cannot go back to
  // fill in the true one. The file ends long before that, so the tool must take what is there, 0.5
  // s * 8000 * 2 = 8000 bytes, and report it as cut short.
  for (int i = 40; i < 44; ++i) bytes[i] = '\xFF';
  std::ofstream(streamed, std::ios::binary).write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  TRun run = Analyze(Dir, "--json " + streamed, Env);
  ASSERT_EQ(run.Exit, 0) << run.Err;
  EXPECT_EQ(JsonField(run.Out, "truncated"), "true");
  EXPECT_EQ(JsonField(run.Out, "converted"), "false");
  EXPECT_EQ(JsonNumber(run.Out, "data_length"), 8000);
}

// The value of "key": "..." in one JSON object of ours.
std::string JsonText(const std::string& json, const std::string& key) {
  // The 5 also skips the quote that opens the value. It ends at the next quote, escaped or not, so
  // this is for names without quotes; an absent field gives an empty string.
  size_t at = json.find("\"" + key + "\": \"");
  if (at == std::string::npos) return "";
  at += key.size() + 5;
  return json.substr(at, json.find('"', at) - at);
}

// A line break at the end of the text starts no further line, so the size is the number of lines
// printed. Names with a line break are no trouble in JSON output, where it is escaped.
std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

TEST_F(AnalyzeTest, ManyFilesGiveOneJsonLineEachInTheOrderGivenAndRefusedOnesGoToStandardError) {
  // The longest first, so that with several threads the later ones finish before it.
  std::vector<std::string> good;
  // Odd files are 8-bit and even ones 16-bit, so the width changes from file to file. The first
  // has 8 s * 8000 * 2 = 128000 bytes against 4800 or fewer in the others.
  for (int i = 0; i < 6; ++i)
    good.push_back(Tone(Dir, "tone" + std::to_string(i) + ".wav", 8000, i % 2 ? 8 : 16, i == 0 ? 8.0 : 0.3,
                        300.0 + 100 * i));
  // A wave file whose data chunk is empty.
  const std::string empty = Dir / "empty.wav";
  {
    std::ifstream in(good[1], std::ios::binary);
    std::vector<char> head(44);
    in.read(head.data(), 44);
    head[40] = head[41] = head[42] = head[43] = 0;
    std::ofstream(empty, std::ios::binary).write(head.data(), 44);
  }
  const std::string missing = Dir / "missing.wav";
  // The refused files stand between good ones: results must close up over them, while the messages
  // keep the order of their own.
  const std::vector<std::string> order = {good[0], good[1], missing, good[2], empty, good[3], good[4], good[5]};
  std::string args;
  for (const std::string& f : order) args += " " + f;

  std::string alone;
  // Each file is analysed by a process of its own and the lines are strung together. Comparing
  // with this text shows that no average, peak or setting is carried over from one file to the
  // next when they share a run.
  for (const std::string& f : good) alone += Analyze(Dir, "--json --fft 256 " + f, Env).Out;
  for (int jobs : {1, 4}) {
    SCOPED_TRACE(std::to_string(jobs) + " threads");
    TRun run = Analyze(Dir, "--json --fft 256 --jobs " + std::to_string(jobs) + args, Env);
    EXPECT_EQ(run.Exit, 1) << "a file was refused";
    EXPECT_EQ(run.Out, alone) << "each line as the file alone gives it, in the order given";
    std::vector<std::string> lines = Lines(run.Out);
    ASSERT_EQ(lines.size(), good.size());
    for (size_t i = 0; i < good.size(); ++i) EXPECT_EQ(JsonText(lines[i], "file"), good[i]);
    // The whole of standard error, in the order of the command line. With four threads the
    // refusals may be found before the long first file is done, and must still be printed in their
    // places.
    EXPECT_EQ(run.Err, "velkor-analyze: " + missing + ": No such file or directory\nvelkor-analyze: " + empty +
                           ": The wave file format is invalid\n");
  }
  TRun allGood = Analyze(Dir, "--json " + good[1] + " " + good[2], Env);
  EXPECT_EQ(allGood.Exit, 0);
  EXPECT_EQ(Lines(allGood.Out).size(), 2u);
}

// Undoes the encoding of "file_bytes": %FC becomes the single byte 0xFC. A percent sign needs two
// characters after it to count as an escape; at the end of the text it is copied as it is. Digits
// that are not hexadecimal can make stoi throw.
std::string PercentDecoded(const std::string& text) {
  std::string out;
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '%' && i + 2 < text.size()) {
      out += static_cast<char>(std::stoi(text.substr(i + 1, 2), nullptr, 16));
      // The loop adds one more, so an escape of three characters is passed over as a whole.
      i += 2;
    } else {
      out += text[i];
    }
  }
  return out;
}

// Every name is valid JSON text; one that is not UTF-8 is kept exactly as
// well, percent-encoded in "file_bytes", so that the result can be joined
// back to its file.
TEST_F(AnalyzeTest, EveryFileNameIsWrittenAsValidJson) {
  const std::string tone = Tone(Dir, "tone.wav", 8000, 16, 0.3, 440.0);
  struct TCase {
    std::string Name;
    std::string Json;  // as the "file" field must hold it
    bool Utf8;         // false: "file_bytes" holds the name's bytes
  };
  const TCase cases[] = {
      {"quote\"back\\slash\ttab.wav", "quote\\\"back\\\\slash\\ttab.wav", true},
      {"gr\xc3\xbc\xc3\x9f" "e.wav", "gr\xc3\xbc\xc3\x9f" "e.wav", true},
      {"per%cent 20.wav", "per%cent 20.wav", true},
      // Bytes that are no UTF-8, as a name from another code page has them.
      {"latin1-\xfc.wav", "latin1-\\ufffd.wav", false},
      {"cut-\xe2\x82.wav", "cut-\\ufffd\\ufffd.wav", false},
      {"overlong-\xc0\xaf.wav", "overlong-\\ufffd\\ufffd.wav", false},
      {"surrogate-\xed\xa0\x80.wav", "surrogate-\\ufffd\\ufffd\\ufffd.wav", false},
      {"100% \xe9t\xe9\n.wav", "100% \\ufffdt\\ufffd\\n.wav", false},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Json);
    const std::string path = Dir / c.Name;
    std::filesystem::copy_file(tone, path, std::filesystem::copy_options::overwrite_existing);
    // The name goes through a list ended by a NUL, which is the one byte a path cannot hold. On
    // the command line the tabs, quotes and line breaks would have to be quoted for the shell
    // first.
    std::ofstream(Dir / "list", std::ios::binary) << path << '\0';
    TRun run = Analyze(Dir, "--json --null --files-from " + (Dir / "list"), Env);
    ASSERT_EQ(run.Exit, 0) << run.Err;
    // The field that follows the name differs: "file_bytes" is put in directly after it when the
    // name is no UTF-8. Cutting between these two marks takes the name out raw, escapes included,
    // which JsonText would misread at an escaped quote.
    const std::string start = "{\"file\": ", end = c.Utf8 ? ", \"sampling_rate\"" : ", \"file_bytes\"";
    ASSERT_EQ(run.Out.rfind(start, 0), 0u) << run.Out;
    EXPECT_EQ(run.Out.substr(start.size(), run.Out.find(end) - start.size()), "\"" + Dir / "" + c.Json + "\"");
    const std::string bytes = JsonField(run.Out, "file_bytes");
    if (c.Utf8) {
      EXPECT_EQ(bytes, "(missing)");
      continue;
    }
    // The quotes are in the set because JsonField leaves them on. A comma or a brace is not:
    // either must be percent-encoded, and JsonField would also stop there.
    ASSERT_EQ(bytes.find_first_not_of("\"" "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789%-_./"), std::string::npos)
        << "plain ASCII without escapes: " << bytes;
    // Takes the two quotes off and decodes; the result must be the path byte for byte, including a
    // percent sign that was in the name from the start.
    EXPECT_EQ(PercentDecoded(bytes.substr(1, bytes.size() - 2)), path);
  }
}

TEST_F(AnalyzeTest, ThreadsChangeNoOutputOfSeveralFiles) {
  // The comma in the first name makes its CSV field need quotes, and the second name needs none.
  // The half second of silence in the second file gives the trigger something to wait through.
  const std::vector<std::string> files = {Tone(Dir, "a,b.wav", 11025, 16, 3.0, 1000.0),
                                          Tone(Dir, "c.wav", 11025, 8, 2.0, 2000.0, 0.5)};
  for (const char* output : {"--blocks", "--spectrum", "--json", ""}) {
    for (const char* settings : {"--fft 512 --overlap 75 --window hanning", "--fft 256 --trigger 30 --rearm"}) {
      SCOPED_TRACE(std::string(output) + " " + settings);
      const std::string args = std::string(output) + " " + settings + " " + files[0] + " " + files[1];
      TRun one = Analyze(Dir, "--jobs 1 " + args, Env);
      TRun many = Analyze(Dir, "--jobs 7 " + args, Env);
      ASSERT_EQ(one.Exit, 0) << one.Err;
      EXPECT_EQ(many.Exit, 0);
      EXPECT_EQ(many.Out, one.Out);
    }
  }
  // With several files each CSV line names its file, quoted where the name needs it.
  TRun blocks = Analyze(Dir, "--blocks --fft 2048 " + files[0] + " " + files[1], Env);
  std::vector<std::string> lines = Lines(blocks.Out);
  ASSERT_GT(lines.size(), 2u);
  EXPECT_EQ(lines[0], "file,index,position,peak_bin,peak_hz,peak_value");
  // The prefix holds the quoted name, then index 0 and position 0: the numbering starts anew with
  // each file.
  EXPECT_EQ(lines[1].rfind("\"" + files[0] + "\",0,0,", 0), 0u) << lines[1];
  EXPECT_EQ(lines.back().rfind(files[1] + ",", 0), 0u) << lines.back();
}

TEST_F(AnalyzeTest, FoldersAreWalkedWithRecursiveInNameOrder) {
  std::filesystem::create_directories(Dir / "set/inner");
  std::filesystem::create_directories(Dir / "empty");
  const std::string b = Tone(Dir, "set/b.wav", 8000, 8, 0.2, 500.0);
  const std::string a = Tone(Dir, "set/inner/a.WAV", 8000, 16, 0.2, 600.0);
  const std::string c = Dir / "set/c.wave";
  // sox chooses the format by the ending of the name, so the tone is written as .wav and renamed
  // afterwards. The endings .wav, .WAV, .wave and .flac must all be taken up by the walk, and
  // notes.txt passed over without a message.
  std::filesystem::rename(Tone(Dir, "set/c.wav.tmp.wav", 8000, 8, 0.2, 700.0), c);
  const std::string d = Tone(Dir, "set/inner/d.flac", 8000, 16, 0.2, 800.0);
  std::ofstream(Dir / "set/notes.txt") << "not a sound file\n";

  TRun run = Analyze(Dir, "--json -r " + (Dir / "set"), Env);
  EXPECT_EQ(run.Exit, 0) << run.Err;
  std::vector<std::string> lines = Lines(run.Out);
  // The entries of the folder sort as b.wav, c.wave, inner, and those of inner as a.WAV, d.flac.
  // Asserted, as four lines are read by index below.
  ASSERT_EQ(lines.size(), 4u) << run.Out;
  EXPECT_EQ(JsonText(lines[0], "file"), b);
  EXPECT_EQ(JsonText(lines[1], "file"), c);
  EXPECT_EQ(JsonText(lines[2], "file"), a);
  EXPECT_EQ(JsonText(lines[3], "file"), d);

  TRun empty = Analyze(Dir, "--json --recursive " + (Dir / "empty") + " " + b, Env);
  // A folder given by name that yields no sound file counts as a refusal, although nothing in it
  // failed to load.
  EXPECT_EQ(empty.Exit, 1);
  EXPECT_NE(empty.Err.find("no sound files"), std::string::npos) << empty.Err;
  EXPECT_EQ(Lines(empty.Out).size(), 1u) << "the other file is still analysed";
}

TEST_F(AnalyzeTest, AnOptionBeyondOneFilesRangeRefusesThatFileAlone) {
  const std::string eight = Tone(Dir, "eight.wav", 8000, 8, 0.3, 500.0);
  const std::string sixteen = Tone(Dir, "sixteen.wav", 8000, 16, 0.3, 500.0);
  // 1000 is a valid level at 16 bits and beyond the 127 of 8 bits, so it can be judged only once
  // the width of each file is known. Hence exit 1 and a message that names the file, and not the 2
  // of a usage error.
  TRun run = Analyze(Dir, "--json --trigger 1000 " + eight + " " + sixteen, Env);
  EXPECT_EQ(run.Exit, 1) << "a refused file, no usage error";
  EXPECT_EQ(run.Err, "velkor-analyze: " + eight + ": --trigger 1000 is beyond the levels of an 8-bit file (-127 to 127)\n");
  std::vector<std::string> lines = Lines(run.Out);
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_EQ(JsonText(lines[0], "file"), sixteen);
}

// A wave file of `bytes` bytes of silence that takes no room on the disk.
[[maybe_unused]] std::string SparseWave(const std::string& path, uint32_t bytes) {
  // Writes the lowest `n` bytes of `v`, least significant first, as RIFF wants its numbers on any
  // machine: 16 in four bytes is 10 00 00 00.
  auto le = [](std::ofstream& out, uint32_t v, int n) {
    for (int i = 0; i < n; ++i) out.put(static_cast<char>(v >> (8 * i)));
  };
  {
    std::ofstream out(path, std::ios::binary);
    out.write("RIFF", 4);
    // The RIFF length counts what comes after its own field: 44 header bytes less 8, plus the
    // samples. 36 + `bytes` has to fit 32 bits, which the 3000 MB used below still does.
    le(out, 36 + bytes, 4);
    out.write("WAVEfmt ", 8);
    // The format chunk, 16 bytes long: PCM, one channel, 44100 samples a second, 88200 bytes a
    // second, 2 bytes a frame, 16 bits. The rates depend on one another; 88200 is 44100 * 2.
    for (auto [v, n] : {std::pair{16u, 4}, {1u, 2}, {1u, 2}, {44100u, 4}, {88200u, 4}, {2u, 2}, {16u, 2}}) le(out, v, n);
    out.write("data", 4);
    le(out, bytes, 4);
  }
  // Despite its name the call makes the file longer here: the added part reads as zeros, which is
  // silence at 16 bits. The block above has closed the stream, so the header is already in the
  // file.
  EXPECT_EQ(truncate(path.c_str(), 44 + static_cast<off_t>(bytes)), 0);
  return path;
}

TEST_F(AnalyzeTest, ALongFileIsReadInBoundedMemory) {
#if defined(__SANITIZE_ADDRESS__)
  GTEST_SKIP() << "AddressSanitizer reserves more address space than the limit allows";
#else
  // 512 MB of samples under a 64 MB address-space limit: the file is
  // streamed, never held, however many threads read it.
  const uint32_t bytes = 512u << 20;
  const std::string file = SparseWave(Dir / "long.wav", bytes);
  for (const char* jobs : {"1", "4"}) {
    SCOPED_TRACE(std::string(jobs) + " threads");
    TRun run = Analyze(Dir, std::string("--json --fft 2048 --overlap 50 --jobs ") + jobs + " " + file,
                       "ulimit -v 65536; " + Env);
    ASSERT_EQ(run.Exit, 0) << run.Err;
    EXPECT_EQ(JsonNumber(run.Out, "data_length"), bytes);
    // The rule of the blocks in numbers: a block is 2048 * 2 = 4096 bytes, a hop half of it, and a
    // block must end before the data does. For 536870912 bytes that gives 262141 + 1 = 262142. The
    // limit set before the command, 65536 units of 1024 bytes, applies to that shell and the tool,
    // not to the test.
    EXPECT_EQ(JsonNumber(run.Out, "blocks"), (bytes - 4096 - 1) / 2048 + 1);
  }
#endif
}

// Short options joined, values after '=', options among the files: every
// spelling gives what the plain one gives.
TEST_F(AnalyzeTest, OptionsFollowTheGnuConventions) {
  std::filesystem::create_directories(Dir / "set");
  const std::string a = Tone(Dir, "set/a.wav", 8000, 16, 0.4, 700.0);
  const std::string b = Tone(Dir, "set/b.wav", 8000, 8, 0.4, 900.0);
  // sox gets this name with the folder in front, so it does not take it for an option. The tool is
  // to meet the bare name, for which the run further down changes into the folder.
  const std::string dash = Tone(Dir, "-dash.wav", 8000, 16, 0.4, 500.0);
  const std::string plain = Analyze(Dir, "--json --fft 256 --jobs 4 --recursive " + (Dir / "set"), Env).Out;
  ASSERT_EQ(Lines(plain).size(), 2u);
  // `-rj4` is `-r` and `-j4` joined, `-rj 4` has its value in the next word, and `--js`, `--ff`
  // and `--rec` are shortened names that fit a single option. Options after the folder must count
  // as well.
  for (const std::string& spelling : {"--json --fft=256 -rj4 " + (Dir / "set"), "-r -j4 --json --fft 256 " + (Dir / "set"),
                                      (Dir / "set") + " --json -rj 4 --fft=256", "--json --fft 256 --jobs=4 -r " + (Dir / "set"),
                                      "--js --ff 256 --rec -j4 " + (Dir / "set")}) {
    SCOPED_TRACE(spelling);
    TRun run = Analyze(Dir, spelling, Env);
    EXPECT_EQ(run.Exit, 0) << run.Err;
    EXPECT_EQ(run.Out, plain);
  }
  // After -- a name that begins with a dash is a file.
  TRun afterDashes = RunShell(Dir, "cd " + Dir.Path + " && " + Env + " " VELKOR_ANALYZE " --json -- -dash.wav");
  EXPECT_EQ(afterDashes.Exit, 0) << afterDashes.Err;
  EXPECT_EQ(JsonText(afterDashes.Out, "file"), "-dash.wav");
  // Mistakes of the command line, so 2 and no result even where a good file is named. `--h` is
  // refused although names may be shortened: both --help and --height begin with it.
  const struct {
    std::string Args;
    std::string Err;
  } usage[] = {
      {"-j", "--jobs needs a value"},          {"-rx " + a, "unknown option -x"},
      {"--rearm=1 " + a, "--rearm takes no value"}, {"--h " + a, "unknown option --h"},
      {"-j0 " + a, "--jobs must be"},          {"- -", "standard input (-) can be read only once"},
      {"--null " + a, "--null needs --files-from"},
      {"--png x.png -", "not standard input"},
  };
  for (const auto& c : usage) {
    SCOPED_TRACE(c.Args);
    TRun run = Analyze(Dir, c.Args, Env);
    EXPECT_EQ(run.Exit, 2);
    EXPECT_NE(run.Err.find(c.Err), std::string::npos) << run.Err;
    EXPECT_EQ(run.Out, "");
  }
}

// Standard input in every form a shell hands it over, and lists of names,
// newline- or NUL-separated, give the lines the files named give.
TEST_F(AnalyzeTest, StandardInputAndFileListsGiveTheResultsOfTheFiles) {
  const std::string wav = Tone(Dir, "tone.wav", 8000, 16, 0.5, 1000.0);
  const std::string flac = Dir / "tone.flac";
  ASSERT_EQ(std::system(("sox -q " + wav + " " + flac).c_str()), 0);
  const std::string settings = "--json --fft 256 --window hanning ";
  for (const std::string& file : {wav, flac}) {
    SCOPED_TRACE(file);
    std::string named = Analyze(Dir, settings + file, Env).Out;
    const std::string field = "\"file\": \"" + file + "\"";
    ASSERT_NE(named.find(field), std::string::npos);
    // The expected line is that of the named file with its name exchanged for the dash; every
    // other field must then be equal, length and number of blocks included.
    named.replace(named.find(field), field.size(), "\"file\": \"-\"");
    // Two kinds of standard input: a pipe, in which nothing can be read twice, and a redirected
    // file, in which the reader can move about. Both must give the same line, for the plain wave
    // file and for the one that is decoded.
    for (const std::string& feed : {"cat " + file + " | ", "< " + file + " "}) {
      SCOPED_TRACE(feed);
      // `feed` comes before the assignments, so that in the pipe these apply to the tool and not
      // to `cat`.
      TRun run = RunShell(Dir, feed + Env + " " VELKOR_ANALYZE " " + settings + "-");
      EXPECT_EQ(run.Exit, 0) << run.Err;
      EXPECT_EQ(run.Out, named);
    }
  }
  TRun garbage = RunShell(Dir, "echo hello | " + Env + " " VELKOR_ANALYZE " -");
  EXPECT_EQ(garbage.Exit, 1);
  EXPECT_EQ(garbage.Err.rfind("velkor-analyze: standard input: ", 0), 0u) << garbage.Err;

  // Names with blanks and line breaks pass whole through a NUL-separated list.
  std::vector<std::string> names = {Dir / "with space.wav", Dir / "new\nline.wav", Dir / "tab\t.wav"};
  std::string whole;
  for (const std::string& name : names) {
    std::filesystem::copy_file(wav, name);
    // In single quotes the shell passes blanks, tabs and the line break on as they are. This gives
    // the expected output to hold the list against.
    whole += " '" + name + "'";
  }
  const std::string expected = Analyze(Dir, settings + whole, Env).Out;
  ASSERT_EQ(Lines(expected).size(), 3u);
  {
    std::ofstream list(Dir / "nul.list", std::ios::binary);
    for (const std::string& name : names) list << name << '\0';
  }
  TRun fromFile = Analyze(Dir, settings + "--null --files-from " + (Dir / "nul.list"), Env);
  EXPECT_EQ(fromFile.Exit, 0) << fromFile.Err;
  EXPECT_EQ(fromFile.Out, expected);
  // `find` writes the names with a leading ./ and so the "file" fields differ from `expected`; the
  // number of lines is what can be compared. The pattern leaves the source tone out, or there
  // would be four.
  TRun fromPipe = RunShell(Dir, "cd " + Dir.Path + " && find . -name '*.wav' ! -name tone.wav -print0 | sort -z | " + Env +
                                    " " VELKOR_ANALYZE " " + settings + "--null --files-from -");
  EXPECT_EQ(fromPipe.Exit, 0) << fromPipe.Err;
  EXPECT_EQ(Lines(fromPipe.Out).size(), 3u);
  // One per line: the command line's files first, then the list's; empty lines are no names.
  std::ofstream(Dir / "lines.list") << wav << "\n\n" << flac << "\n";
  TRun byLines = Analyze(Dir, settings + wav + " --files-from " + (Dir / "lines.list"), Env);
  std::vector<std::string> lines = Lines(byLines.Out);
  // The wave file is named on the command line and again in the list, and both count: a repeated
  // name is analysed twice. The empty line between the names adds nothing.
  ASSERT_EQ(lines.size(), 3u) << byLines.Err;
  EXPECT_EQ(JsonText(lines[0], "file"), wav);
  EXPECT_EQ(JsonText(lines[1], "file"), wav);
  EXPECT_EQ(JsonText(lines[2], "file"), flac);
  TRun empty = RunShell(Dir, "printf '' | " + Env + " " VELKOR_ANALYZE " --json --files-from -");
  EXPECT_EQ(empty.Exit, 0) << empty.Err;
  EXPECT_EQ(empty.Out + empty.Err, "") << "an empty list analyses nothing";
  // A list that cannot be read is one refusal; the files named are still analysed.
  TRun missing = Analyze(Dir, settings + "--files-from " + (Dir / "no.list") + " " + wav, Env);
  EXPECT_EQ(missing.Exit, 1);
  EXPECT_EQ(missing.Err, "velkor-analyze: " + (Dir / "no.list") + ": cannot read the file list: No such file or directory\n");
  EXPECT_EQ(Lines(missing.Out).size(), 1u);
}

// Refusals are one line each, naming the file and the system's reason.
TEST_F(AnalyzeTest, EveryRefusalNamesTheFileAndTheReason) {
  const std::string good = Tone(Dir, "good.wav", 8000, 16, 0.3, 440.0);
  const std::string locked = Dir / "locked.wav";
  std::filesystem::copy_file(good, locked);
  std::filesystem::permissions(locked, std::filesystem::perms::none);
  // The superuser may read a file whatever its permissions say, so when the tests run as root the
  // locked file is analysed like the others and its row expects no refusal.
  const bool root = geteuid() == 0;
  const std::string text = Dir / "text.wav", newline = Dir / "a\nb.wav";
  std::ofstream(text) << "just some text, long enough to be looked at as a sound file.\n";
  const struct {
    std::string File;
    std::string Reason;  // "" when it is analysed
  } cases[] = {
      {Dir / "missing.wav", "No such file or directory"},
      {locked, root ? "" : "Permission denied"},
      {Dir / "missing.wav/x.wav", "No such file or directory"},
      {good + "/x.wav", "Not a directory"},
      {"/dev/null", "not a regular file (give a pipe as - on standard input)"},
      {newline, "No such file or directory"},
  };
  std::string args, expected;
  for (const auto& c : cases) {
    // Each case is followed by the good file, so a refusal that stopped the run would show at
    // once. Of the twelve names six are good; run as root, the locked one makes the seventh line.
    args += " '" + c.File + "' " + good;
    std::string shown = c.File;
    // A line break in a name is shown as a backslash and an n, which keeps the message on one
    // line. One replacement is enough, as the name concerned holds a single one.
    if (size_t at = shown.find('\n'); at != std::string::npos) shown.replace(at, 1, "\\n");
    if (!c.Reason.empty()) expected += "velkor-analyze: " + shown + ": " + c.Reason + "\n";
  }
  TRun run = Analyze(Dir, "--json" + args, Env);
  EXPECT_EQ(run.Exit, 1);
  EXPECT_EQ(run.Err, expected) << "one line each, in order";
  EXPECT_EQ(Lines(run.Out).size(), root ? 7u : 6u) << "every other file analysed";
}

// With several files each CSV form is one table: one header, then lines
// that name their file; one file alone keeps its form without the column.
TEST_F(AnalyzeTest, ManyFilesAsCsvAreOneTable) {
  const std::string a = Tone(Dir, "a.wav", 8000, 16, 0.3, 1000.0), b = Tone(Dir, "b.wav", 8000, 8, 0.3, 2000.0);
  for (const std::string output : {"--spectrum", "--blocks"}) {
    SCOPED_TRACE(output);
    const std::string settings = output + " --fft 128 ";
    const TRun alone[] = {Analyze(Dir, settings + a, Env), Analyze(Dir, settings + b, Env)};
    const std::string header = Lines(alone[0].Out)[0];
    EXPECT_EQ(header.rfind("file,", 0), std::string::npos);
    // The table that both files together must give is put together from the two single runs: the
    // header once with the column added in front, then the rows with their file's name. The inner
    // loop starts at 1 to leave out the second header.
    std::string table = "file," + header + "\n";
    for (int i = 0; i < 2; ++i) {
      const std::vector<std::string> lines = Lines(alone[i].Out);
      EXPECT_EQ(lines[0], header);
      for (size_t l = 1; l < lines.size(); ++l) table += (i == 0 ? a : b) + "," + lines[l] + "\n";
    }
    // The refused file adds no row and changes the exit code alone; the table of the two good ones
    // must stay whole.
    TRun both = Analyze(Dir, settings + a + " " + b + " " + (Dir / "missing.wav"), Env);
    EXPECT_EQ(both.Exit, 1);
    EXPECT_EQ(both.Out, table);
    std::ofstream(Dir / "list") << a << "\n";
    // The column depends on how the files were given, not on how many they turn out to be, so a
    // script that reads a list gets the same form for a list of one.
    EXPECT_EQ(Lines(Analyze(Dir, settings + "--files-from " + (Dir / "list"), Env).Out)[0], "file," + header)
        << "a list is a table even of one file";
  }
}

// The settings file has a say unless told otherwise; the tool never writes it.
TEST_F(AnalyzeTest, ConfigAndNoConfigChooseTheSettings) {
  const std::string tone = Tone(Dir, "tone.wav", 8000, 16, 0.5, 1000.0);
  const std::string userIni = "[Settings]\nfft_size=256\nOverlapPercent=50\n", otherIni = "[Settings]\nfft_size=1024\n";
  std::ofstream(Dir / "velkor.ini") << userIni;
  std::ofstream(Dir / "other.ini") << otherIni;
  // The third row shows that --config replaces the usual file and is not laid over it: other.ini
  // says nothing of the overlap, and the result is the default 0, not the 50 of velkor.ini. With
  // --no-config both values are the defaults, 512 and 0.
  const struct {
    std::string Args;
    int Fft, Overlap;
  } cases[] = {{"", 256, 50}, {"--no-config", 512, 0}, {"--config " + (Dir / "other.ini"), 1024, 0},
               {"--no-config --fft 2048", 2048, 0}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Args);
    TRun run = Analyze(Dir, "--json " + c.Args + " " + tone, Env);
    ASSERT_EQ(run.Exit, 0) << run.Err;
    EXPECT_EQ(JsonNumber(run.Out, "fft_size"), c.Fft);
    EXPECT_EQ(JsonNumber(run.Out, "overlap_percent"), c.Overlap);
  }
  TRun missing = Analyze(Dir, "--config " + (Dir / "none.ini") + " " + tone, Env);
  EXPECT_EQ(missing.Exit, 2);
  EXPECT_NE(missing.Err.find("cannot read the settings file " + (Dir / "none.ini") + ": No such file or directory"),
            std::string::npos) << missing.Err;
  EXPECT_EQ(Analyze(Dir, "--config " + Dir.Path + " " + tone, Env).Exit, 2) << "a folder is no settings file";
  EXPECT_EQ(Analyze(Dir, "--config x --no-config " + tone, Env).Exit, 2);
  EXPECT_EQ(ReadText(Dir / "velkor.ini"), userIni);
  EXPECT_EQ(ReadText(Dir / "other.ini"), otherIni);
}

// Every field one type: the mix and the average over all blocks have no
// number, and the schema refuses what earlier lines wrote for them.
TEST_F(AnalyzeTest, JsonFieldsHaveOneTypeAndTheSchemaHoldsThem) {
  const std::string mono = Tone(Dir, "mono.wav", 8000, 16, 0.5, 1000.0), stereo = Dir / "stereo.wav";
  ASSERT_EQ(std::system(("sox -q -r 8000 -c 2 -n -b 16 " + stereo + " synth 0.5 sine 440").c_str()), 0);
  TRun finite = Analyze(Dir, "--json --average 7 --channel 1 " + stereo, Env);
  TRun infinite = Analyze(Dir, "--json --average inf " + stereo + " " + mono, Env);
  ASSERT_EQ(infinite.Exit, 0) << infinite.Err;
  const std::vector<std::string> lines = Lines(infinite.Out);
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(JsonField(finite.Out, "average_blocks") + " " + JsonField(finite.Out, "average_infinite"), "7 false");
  EXPECT_EQ(JsonField(finite.Out, "channel") + " " + JsonField(finite.Out, "channel_mix"), "1 false");
  EXPECT_EQ(JsonField(lines[0], "average_blocks") + " " + JsonField(lines[0], "average_infinite"), "(missing) true");
  EXPECT_EQ(JsonField(lines[0], "channel") + " " + JsonField(lines[0], "channel_mix"), "(missing) true");
  EXPECT_EQ(JsonField(lines[1], "channel") + " " + JsonField(lines[1], "channel_mix"), "1 false") << "mono as before";
  EXPECT_EQ(JsonNumber(lines[1], "schema"), 2);
  // Lines a faulty writer could produce: each one is refused.
  const std::string line = lines[1];
  // Changes the first match and leaves the rest of the line valid, so a complaint can come from
  // this one change. If the wanted text is not there, it says so itself, which points to a changed
  // output and not to the schema.
  auto replaced = [&](const std::string& from, const std::string& to) {
    std::string changed = line;
    EXPECT_NE(changed.find(from), std::string::npos) << from;
    if (changed.find(from) != std::string::npos) changed.replace(changed.find(from), from.size(), to);
    return changed;
  };
  // Some rows break a rule between two fields: a number of blocks beside an infinite average, a
  // finite average without a number, a channel number beside the mix. The NaN row keeps the old
  // value under another key, so the line is otherwise well formed; "a b" has a blank, which the
  // encoding does not leave plain.
  const std::string faulty[] = {
      replaced("\"channel\": 1,", "\"channel\": \"mix\","),
      replaced("\"average_infinite\": true", "\"average_blocks\": 1000, \"average_infinite\": true"),
      replaced("\"average_infinite\": true", "\"average_infinite\": false"),
      replaced("\"channel_mix\": false", "\"channel_mix\": true"),
      replaced(", \"schema\": 2", ""),
      replaced("\"schema\": 2", "\"schema\": 1"),
      replaced("\"truncated\": false", "\"truncated\": 0"),
      replaced("\"peak_hz_refined\": ", "\"peak_hz_refined\": NaN, \"x\": "),
      replaced("\"file\": ", "\"file_bytes\": \"a b\", \"file\": "),
      replaced("\"window\": \"uniform\"", "\"window\": \"kaiser\""),
  };
  for (const std::string& bad : faulty) {
    SCOPED_TRACE(bad);
    EXPECT_NE(SchemaFaults(Dir, bad + "\n"), "");
  }
}

// Precise peak on, the summary gives the peak between bins as the status
// bar does (and as the JSON holds it); off, the bin's whole hertz as before.
TEST_F(AnalyzeTest, TheSummaryShowsThePrecisePeakWhenItIsOn) {
  // A bin is 44100 / 2048 = 21.5 Hz wide and the tone lies at 46.5 bins, between two of them. The
  // whole-hertz peak is that of bin 46, 990 Hz, about ten below the tone, so the two forms of the
  // summary cannot be mistaken for each other.
  const std::string tone = Tone(Dir, "tone.wav", 44100, 16, 1.0, 1000.4);
  const std::string settings = "--fft 2048 --window hanning ";
  const std::string json = Analyze(Dir, "--json " + settings + tone, Env).Out;
  std::string refined;
  JsonReal(json, "peak_hz_refined", &refined);
  const std::string bin = std::to_string(JsonNumber(json, "peak_bin"));
  // Run before the settings file is written, so the setting is still at its default. The JSON
  // above was made then too: its refined peak is there whether the setting is on or not.
  const std::string plain = Analyze(Dir, settings + tone, Env).Out;
  EXPECT_NE(plain.find("  peak:     " + std::to_string(JsonNumber(json, "peak_hz")) + " Hz (bin " + bin + ")"),
            std::string::npos) << plain;
  std::ofstream(Dir / "velkor.ini") << "[Analysis]\nPrecisePeak=1\n";
  const std::string precise = Analyze(Dir, settings + tone, Env).Out;
  EXPECT_NE(precise.find("  peak:     " + refined + " Hz (bin " + bin + ")"), std::string::npos) << precise;
  EXPECT_NEAR(std::stod(refined), 1000.4, 0.3);
}

// The file shrinking under the reader is said as such, not as a broken format.
TEST_F(AnalyzeTest, AFileCutShortWhileItIsReadIsSaidInWords) {
#if defined(__SANITIZE_ADDRESS__)
  GTEST_SKIP() << "too slow a read to race against under AddressSanitizer";
#else
  const std::string file = SparseWave(Dir / "long.wav", 3000u << 20);
  // One thread, small blocks: seconds of reading, cut after a moment.
  TRun run = RunShell(Dir, Env + " " VELKOR_ANALYZE " --json --fft 128 --jobs 1 " + file + " & sleep 0.3; truncate -s 100000 " +
                               file + "; wait $!");
  // The command ends in `wait $!`, so the exit code is the tool's and not that of `truncate`. The
  // cut comes after a fixed 0.3 s; on a machine that reads 3000 MB in less, there is nothing to
  // observe and the test is skipped.
  if (run.Exit == 0) GTEST_SKIP() << "the whole file was read before it was cut";
  EXPECT_EQ(run.Exit, 1);
  EXPECT_EQ(run.Err, "velkor-analyze: " + file + ": the file became shorter while it was read (100000 of its " +
                         std::to_string(44 + (3000ull << 20)) + " bytes are left)\n");
  EXPECT_EQ(run.Out, "");
#endif
}

TEST_F(AnalyzeTest, TheProgressBarShowsOnATerminalOnly) {
  const std::string file = Tone(Dir, "tone.wav", 44100, 16, 20.0, 1000.0);
  // `script` gives the tool a terminal for its standard error; standard output goes to a file.
  const std::string out = Dir / "out.json";
  // The redirection stands inside the quotes and so belongs to the command that `script` runs:
  // results go to the file, and standard error alone reaches the terminal. `script` copies the
  // terminal to its own output, which is why the bar is looked for in `Out`. With -e it passes on
  // the tool's exit code; /dev/null takes its log.
  TRun onTerminal = RunShell(Dir, "TERM=xterm script -qec \"" + Env + " " VELKOR_ANALYZE " --json --fft 128 --overlap 99 " +
                                      file + " >" + out + "\" /dev/null");
  ASSERT_EQ(onTerminal.Exit, 0) << onTerminal.Err;
  EXPECT_NE(onTerminal.Out.find("/1 files"), std::string::npos) << onTerminal.Out;
  EXPECT_NE(onTerminal.Out.find("blocks/s"), std::string::npos);
  EXPECT_NE(onTerminal.Out.find("left"), std::string::npos);
  EXPECT_EQ(ReadText(out).find("blocks/s"), std::string::npos) << "nothing of it in the results";
  EXPECT_NE(ReadText(out).find("\"blocks\": "), std::string::npos);
  TRun piped = Analyze(Dir, "--json --fft 128 --overlap 99 " + file, Env);
  EXPECT_EQ(piped.Err, "");
  EXPECT_NE(onTerminal.Out.find("\033[K"), std::string::npos) << "a terminal that knows it clears the line";
  // A terminal without control sequences gets carriage returns and blanks only.
  TRun dumb = RunShell(Dir, "TERM=dumb script -qec \"" + Env + " " VELKOR_ANALYZE " --json --fft 128 --overlap 99 " + file +
                                " >" + out + "\" /dev/null");
  ASSERT_EQ(dumb.Exit, 0) << dumb.Err;
  EXPECT_NE(dumb.Out.find("blocks/s"), std::string::npos) << dumb.Out;
  EXPECT_EQ(dumb.Out.find('\033'), std::string::npos) << dumb.Out;
}

TEST_F(AnalyzeTest, GnuParallelSpreadsAFileListAndKeepsItsOrder) {
  // As the README spreads a list over hosts, with this machine (":") as every host.
  std::vector<std::string> files;
  for (int i = 0; i < 7; ++i)
    files.push_back(Tone(Dir, "t" + std::to_string(i) + ".wav", 8000, 16, i == 1 ? 4.0 : 0.3, 200.0 + 150 * i));
  // With two names to a job the eight names make four jobs, and the name that is refused shares
  // the third with a good file. The second file is the long one, so the first job ends after
  // others that were started later.
  files.insert(files.begin() + 4, Dir / "missing.wav");
  std::ofstream list(Dir / "files.txt");
  std::string all;
  for (const std::string& f : files) {
    list << f << "\n";
    all += " " + f;
  }
  // Closed by hand, as this stream is a named one and `parallel` reads the list while it is still
  // in scope.
  list.close();
  const std::string settings = " --json --fft 512 --overlap 50 --window hanning --average 4";
  // --keep-order holds a job's output back until those before it are printed. Joining the outputs
  // works because JSON lines have no header. Both this run and the single one read their settings
  // from /dev/null, so no settings file can make them differ.
  TRun spread = RunShell(Dir, "parallel --will-cite --sshlogin 3/: --keep-order -X -n 2 VELKOR_INI=/dev/null " VELKOR_ANALYZE +
                                  settings + " :::: " + (Dir / "files.txt"));
  TRun whole = Analyze(Dir, settings + all, "VELKOR_INI=/dev/null");
  EXPECT_EQ(whole.Exit, 1);
  // `parallel` ends with the number of jobs that failed, so 1 here counts jobs and is not the
  // tool's own code handed on; two failing jobs would give 2.
  EXPECT_EQ(spread.Exit, 1) << "one job refused a file: " << spread.Err;
  EXPECT_EQ(spread.Out, whole.Out) << "the merged JSON Lines are those of one run";
  EXPECT_EQ(Lines(spread.Out).size(), 7u);
  EXPECT_NE(spread.Err.find((Dir / "missing.wav") + ": No such file or directory"), std::string::npos) << spread.Err;
}

#ifdef VELKOR_PICTURES
// The picture as the overview draws it: a tone's brightest row lies at its
// frequency (frequency runs up the plot), at the size asked for, and the text
// output is printed as well.
TEST_F(AnalyzeTest, PngPictureShowsTheToneAtItsFrequency) {
  const struct {
    int Rate;
    double Hz;
    int Width, Height;
    std::string Options;
  } cases[] = {{11025, 1000.0, 800, 400, ""}, {22050, 7000.0, 640, 480, "--fft 2048 --overlap 50 --window hanning"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Hz);
    const std::string tone = Tone(Dir, "tone.wav", c.Rate, 16, 2.0, c.Hz);
    const std::string png = Dir / "tone.png";
    TRun run = Analyze(Dir,
                       c.Options + " --png " + png + " --width " + std::to_string(c.Width) + " --height " +
                           std::to_string(c.Height) + " --json " + tone,
                       Env + " QT_QPA_PLATFORM=offscreen");
    ASSERT_EQ(run.Exit, 0) << run.Err;
    EXPECT_NE(run.Out.find("\"peak_hz\""), std::string::npos) << "the text output as well";
    QImage image(QString::fromStdString(png));
    ASSERT_FALSE(image.isNull());
    EXPECT_EQ(image.size(), QSize(c.Width, c.Height));
    // Asks the drawing code itself where the plot lies for this size, so the test does not repeat
    // the margins. Rows and columns outside it hold the axes and their text.
    const QRect plot = OverviewPlotArea(image.size(), false);
    // The row with the most pixels of the top level colour.
    int best = -1, bestCount = -1;
    for (int y = plot.top(); y <= plot.bottom(); ++y) {
      int count = 0;
      for (int x = plot.left(); x <= plot.right(); ++x) count += image.pixel(x, y) == qRgb(255, 255, 255);
      if (count > bestCount) {
        best = y;
        bestCount = count;
      }
    }
    // White is the colour of the highest level. A steady tone must fill its row nearly from edge
    // to edge; the tenth left over allows for the two ends.
    EXPECT_GT(bestCount, plot.width() * 9 / 10) << "the tone lasts the whole file";
    // Image rows count downwards and frequency upwards, so the row is measured from the plot's
    // lower edge, to its middle: the bottom row lies at half a row. The full height stands for
    // half the sampling rate.
    const double hz = (plot.bottom() + 1 - best - 0.5) / plot.height() * (c.Rate / 2.0);
    // Two rows of the picture plus one bin of a 512-point transform are let pass, the latter 11025
    // / 512 = 21.5 Hz in the first case.
    EXPECT_NEAR(hz, c.Hz, c.Rate / 2.0 / plot.height() * 2 + c.Rate / 512.0);
  }
}

// The picture takes its colours from the settings as the overview window
// does: the eight level colours, or the continuous map when it is chosen.
TEST_F(AnalyzeTest, PngUsesTheChosenColourMap) {
  // The sweep moves through nearly the whole frequency range, which brings many different levels
  // into the picture; a steady tone would leave much of the colour map unused.
  const std::string chirp = Dir / "chirp.wav";
  ASSERT_EQ(std::system(("sox -q -n -r 11025 -b 16 -c 1 " + chirp + " synth 2 sine 100-5000 vol 0.8").c_str()), 0);
  const std::string png = Dir / "chirp.png";
  std::set<QRgb> eight;
  for (const int continuous : {0, 1}) {
    SCOPED_TRACE(continuous);
    std::ofstream(Dir / "velkor.ini") << "[Display]\nColourMap=" << continuous << "\n";
    TRun run = Analyze(Dir, "--png " + png + " --fft 256 " + chirp, Env + " QT_QPA_PLATFORM=offscreen");
    ASSERT_EQ(run.Exit, 0) << run.Err;
    QImage image(QString::fromStdString(png));
    ASSERT_FALSE(image.isNull());
    const QRect plot = OverviewPlotArea(image.size(), false);
    std::set<QRgb> colours;
    for (int y = plot.top(); y <= plot.bottom(); ++y)
      for (int x = plot.left(); x <= plot.right(); ++x) colours.insert(image.pixel(x, y));
    for (QRgb colour : colours) {
      // Every colour found in the plot must be one of the chosen map, so anything else drawn
      // inside the area fails here. The top byte is masked off on both sides, which leaves red,
      // green and blue to be compared.
      int level = -1;
      for (int l = 0; l < (continuous ? ColourMapSteps : 8); ++l)
        if ((OverviewLevelRgb(l, continuous != 0) & 0xFFFFFF) == (colour & 0xFFFFFF)) level = l;
      EXPECT_GE(level, 0) << std::hex << colour << " is no colour of this map";
    }
    if (continuous)
      EXPECT_GT(colours.size(), 8u) << "the continuous map has more than eight colours";
    else
      EXPECT_LE(colours.size(), 8u);
  }
}

TEST_F(AnalyzeTest, SvgPictureIsTheSameDrawingAsVectors) {
  const std::string tone = Tone(Dir, "tone.wav", 11025, 8, 1.0, 2000.0);
  const std::string svg = Dir / "tone.svg";
  // Without a display and with no platform named: the picture program picks one.
  TRun run = Analyze(Dir, "--svg " + svg + " --width 700 --height 300 " + tone,
                     "env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM " + Env);
  ASSERT_EQ(run.Exit, 0) << run.Err;
  const std::string text = ReadText(svg);
  EXPECT_EQ(text.rfind("<?xml", 0), 0u);
  // The size asked for appears as the drawing's own coordinate range, so one unit is one of the
  // pixels given by --width and --height.
  EXPECT_NE(text.find("viewBox=\"0 0 700 300\""), std::string::npos);
  EXPECT_NE(text.find("Time (secs)"), std::string::npos) << "axis titles are text";
  EXPECT_NE(text.find("Frequency (Hz)"), std::string::npos);
  EXPECT_NE(text.find("<image"), std::string::npos) << "the plot itself";
}

// A picture that cannot be written, or of a file that cannot be read: a
// message and exit 1, and no picture left behind.
TEST_F(AnalyzeTest, PictureFailuresAreReported) {
  const std::string good = Tone(Dir, "good.wav", 8000, 8, 0.5, 440.0);
  // The first two rows have a good sound file and a folder that does not exist, the third a good
  // place for the picture and no sound file. Each message must name the path that is at fault.
  const struct {
    std::string Args;
    std::string Err;
  } cases[] = {
      {"--png " + (Dir / "no") + "/such/dir.png " + good, "cannot write " + (Dir / "no") + "/such/dir.png"},
      {"--svg " + (Dir / "no") + "/such/dir.svg " + good, "cannot write " + (Dir / "no") + "/such/dir.svg"},
      {"--png " + (Dir / "missing.png") + " " + (Dir / "missing.wav"), (Dir / "missing.wav") + ": No such file or directory"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Args);
    TRun run = Analyze(Dir, c.Args, Env + " QT_QPA_PLATFORM=offscreen");
    EXPECT_EQ(run.Exit, 1);
    EXPECT_NE(run.Err.find(c.Err), std::string::npos) << run.Err;
  }
  // The sound file is refused in that row, so the picture's file must not be there afterwards, not
  // even an empty one.
  EXPECT_FALSE(std::filesystem::exists(Dir / "missing.png"));
}
#endif

}  // namespace
