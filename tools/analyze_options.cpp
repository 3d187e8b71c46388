// SPDX-License-Identifier: GPL-3.0-or-later
#include "analyze_options.h"

#include <getopt.h>

#include <charconv>
#include <cstring>
#include <string_view>

#include "analysis/fft.h"
#include "resources/string_table.h"
#include "tool_language.h"

namespace {

// A refusal in the user's language: `format` has one %s, for `subject`.
std::string Said(const char* format, const std::string& subject) {
  // The format is translated before the subject goes in, so the lookup sees the fixed text and
  // option names stay as typed in the table.
  return FormatText(ToolTranslation(format), subject.c_str());
}

// A window as the command line spells it and as the settings number it. ApplyValue reads the table
// from name to number, WindowName from number to name.
struct TWindowName {
  const char* Name;
  int16_t Window;
};
constexpr TWindowName WindowNames[] = {{"uniform", 0}, {"hanning", 2}, {"hamming", 3}, {"blackman", 4}};

// Lies outside the 1 to 20 that can be typed, so it cannot be mistaken for a real count:
// "--average inf" stores it, while "--average 1000" is refused.
constexpr int16_t InfiniteAverage = 1000;
constexpr long MaxJobs = 256;
// Room for the axes and the legend, and no more than a picture can hold.
constexpr long MinPictureSide = 200;
constexpr long MaxPictureSide = 8192;

// The whole text must be one decimal integer within [low, high].
bool ParseInt(std::string_view text, long low, long high, long& value) {
  if (text.empty()) return false;
  // from_chars takes neither leading blanks nor a plus sign, and reports a number too large for
  // long as an error. It stops at the first character that is no digit, so for "4x" only the
  // comparison of `end` with the end of the text refuses it. `value` may be overwritten even when
  // the result is false, so callers use it only after true.
  auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  return error == std::errc() && end == text.data() + text.size() && value >= low && value <= high;
}

// The numbers begin at 256, above every character code, because getopt_long returns short letters
// and these values through the same int.
enum class TOption { Fft = 256, Window, Average, Overlap, Trigger, Rearm, Channel, Jobs, Recursive, Json, Spectrum,
                     Blocks, Png, Svg, Width, Height, Help, Version, FilesFrom, Null, NoConfig, Config };
// One option as the parser knows it. The getopt tables and the lookup by code are both built from
// these rows.
struct TOptionName {
  const char* Name;  // the long name, without its dashes
  char Short;        // 0: none
  TOption Option;
  bool TakesValue;
};
// A new option needs a row here and a case: in ApplyValue when it takes a value, in the switch of
// ParseAnalyzeOptions when it takes none.
constexpr TOptionName OptionNames[] = {
    {"fft", 0, TOption::Fft, true},         {"window", 0, TOption::Window, true},
    {"average", 0, TOption::Average, true}, {"overlap", 0, TOption::Overlap, true},
    {"trigger", 0, TOption::Trigger, true}, {"rearm", 0, TOption::Rearm, false},
    {"channel", 0, TOption::Channel, true}, {"jobs", 'j', TOption::Jobs, true},
    {"recursive", 'r', TOption::Recursive, false},
    {"files-from", 0, TOption::FilesFrom, true}, {"null", 0, TOption::Null, false},
    {"json", 0, TOption::Json, false},      {"spectrum", 0, TOption::Spectrum, false},
    {"blocks", 0, TOption::Blocks, false},  {"png", 0, TOption::Png, true},
    {"svg", 0, TOption::Svg, true},         {"width", 0, TOption::Width, true},
    {"height", 0, TOption::Height, true},   {"config", 0, TOption::Config, true},
    {"no-config", 0, TOption::NoConfig, false},
    {"help", 'h', TOption::Help, false},    {"version", 0, TOption::Version, false},
};

const TOptionName* FindOption(int code) {
  // An option can arrive under two codes: -j comes as 'j' (106), --jobs as TOption::Jobs (263).
  // The test for Short != 0 matters for code 0, which getopt leaves in optopt for an unknown long
  // option; without it that code would match "fft", the first row with no letter.
  for (const TOptionName& option : OptionNames)
    if (static_cast<int>(option.Option) == code || (option.Short != 0 && option.Short == code)) return &option;
  return nullptr;
}

// Checks one value and stores it in its field of `o`. A refused value leaves the field as it was
// and sets `error`; `name` is the option with its dashes, for that text.
bool ApplyValue(TOption option, const std::string& name, std::string_view value, TAnalyzeOptions& o,
                std::string& error) {
  long n = 0;
  switch (option) {
    case TOption::Fft:
      // The range test comes first, so the cast to int cannot lose anything. FFTStageCount then
      // sorts out the sizes in between: 1000 is within the range but is no size the transform
      // takes.
      if (ParseInt(value, 0, MaxFFTSize, n) && FFTStageCount(static_cast<int>(n)) != 0) {
        o.FFTSize = static_cast<int16_t>(n);
        return true;
      }
      error = Said(N_("%s must be 128, 256, 512, 1024, 2048, 4096, 8192 or 16384"), name);
      return false;
    case TOption::Window:
      for (const TWindowName& w : WindowNames)
        if (value == w.Name) {
          o.SmoothingWindow = w.Window;
          return true;
        }
      error = Said(N_("%s must be uniform, hanning, hamming or blackman"), name);
      return false;
    case TOption::Average:
      if (value == "inf" || value == "infinite") {
        o.AverageBlocks = InfiniteAverage;
        return true;
      }
      if (!ParseInt(value, 1, 20, n)) {
        error = Said(N_("%s must be a number of blocks from 1 to 20, or inf"), name);
        return false;
      }
      o.AverageBlocks = static_cast<int16_t>(n);
      return true;
    case TOption::Overlap:
      if (!ParseInt(value, 0, 99, n)) {
        error = Said(N_("%s must be a percentage from 0 to 99"), name);
        return false;
      }
      o.OverlapPercent = static_cast<int16_t>(n);
      return true;
    case TOption::Trigger:
      // The file's sample width is not known at this point, so the 16-bit range holds for all: 200
      // passes here even if the file turns out to have 8 bits. A negative level may follow as a
      // word of its own ("--trigger -5"), since getopt takes the next word as the value whatever
      // it begins with.
      if (!ParseInt(value, -32767, 32767, n)) {
        error = Said(N_("%s must be a level from -32767 to 32767 (-127 to 127 for 8-bit files)"), name);
        return false;
      }
      o.TriggerThreshold = static_cast<int32_t>(n);
      return true;
    case TOption::Channel:
      // The mix is stored as 0, which is why the numbers start at 1 and a typed "0" is refused.
      if (value == "mix") {
        o.Channel = 0;
        return true;
      }
      if (!ParseInt(value, 1, 65535, n)) {
        error = Said(N_("%s must be mix or a channel number from 1"), name);
        return false;
      }
      o.Channel = static_cast<int>(n);
      return true;
    case TOption::Jobs:
      if (!ParseInt(value, 1, MaxJobs, n)) {
        // Formatted directly, because Said has room for the name only and this text also carries
        // the limit.
        error = FormatText(ToolTranslation(N_("%s must be a number of threads from 1 to %ld")), name.c_str(), MaxJobs);
        return false;
      }
      o.Jobs = static_cast<int>(n);
      return true;
    case TOption::Png:
    case TOption::Svg:
      // An empty name has to be refused: an empty PngFile or SvgFile is how WantsPicture knows
      // that no picture was asked for, so "--png=" would otherwise be ignored without a word.
      if (value.empty()) {
        error = Said(N_("%s needs a file name"), name);
        return false;
      }
      (option == TOption::Png ? o.PngFile : o.SvgFile) = std::string(value);
      return true;
    case TOption::FilesFrom:
    case TOption::Config:
      // As with the pictures, an empty field stands for an option not given, and the checks after
      // the parse rely on that.
      if (value.empty()) {
        error = Said(N_("%s needs a file name"), name);
        return false;
      }
      (option == TOption::FilesFrom ? o.FilesFrom : o.ConfigFile) = std::string(value);
      return true;
    case TOption::Width:
    case TOption::Height:
      if (!ParseInt(value, MinPictureSide, MaxPictureSide, n)) {
        error = FormatText(ToolTranslation(N_("%s must be a number of pixels from %d to %d")), name.c_str(),
                           static_cast<int>(MinPictureSide), static_cast<int>(MaxPictureSide));
        return false;
      }
      (option == TOption::Width ? o.Width : o.Height) = static_cast<int>(n);
      return true;
    // Options without a value do not come here, as the caller's switch handles them. A value
    // option added to the table without a case above would be accepted and its value dropped.
    default:
      return true;
  }
}

bool SetOutput(TAnalyzeOptions& o, TOutputKind kind, std::string& error) {
  // Summary doubles as "nothing chosen yet". Repeating --json is accepted, while --json followed
  // by --blocks is refused.
  if (o.Output != TOutputKind::Summary && o.Output != kind) {
    error = ToolTranslation(N_("--json, --spectrum and --blocks exclude each other"));
    return false;
  }
  o.Output = kind;
  return true;
}

}  // namespace

// Gives two lines, each with its newline, so the caller can print the text as it is.
std::string UsageErrorText(const std::string& error) {
  return std::string(AnalyzeProgram) + ": " + error + "\n" +
         FormatText(ToolTranslation(N_("Try '%s --help' for more information.")), AnalyzeProgram) + "\n";
}

const char* WindowName(int16_t smoothingWindow) {
  for (const TWindowName& w : WindowNames)
    if (w.Window == smoothingWindow) return w.Name;
  // Numbers outside the table, such as 1, are named like window 0.
  return "uniform";
}

// Builds getopt's tables from OptionNames, applies the options one by one, takes what remains as
// files, and last checks the combinations, which can only be judged once everything is read.
// Fields are written as the options come and Files is appended to, so `o` should be fresh, and
// after false it may be half filled. getopt keeps its state in globals, so two parses must not run
// at the same time.
bool ParseAnalyzeOptions(int argc, const char* const* argv, TAnalyzeOptions& o, std::string& error) {
  std::string shortOptions = ":";  // ':' first: a missing value is told apart from an unknown option
  std::vector<option> longOptions;
  for (const TOptionName& n : OptionNames) {
    // With a null flag pointer getopt_long returns the last member, here the TOption number that
    // FindOption looks up.
    longOptions.push_back({n.Name, n.TakesValue ? required_argument : no_argument, nullptr, static_cast<int>(n.Option)});
    // A colon after a letter says that it takes a value; the table as it stands gives ":j:rh".
    if (n.Short) shortOptions += std::string(1, n.Short) + (n.TakesValue ? ":" : "");
  }
  // getopt_long finds the end of the table by this row of zeros.
  longOptions.push_back({nullptr, 0, nullptr, 0});
  // getopt_long reorders the pointers (options before files), never the strings.
  std::vector<char*> args;
  for (int i = 0; i < argc; ++i) args.push_back(const_cast<char*>(argv[i]));
  args.push_back(nullptr);
  optind = 0;  // a parse of its own, from the start
  // Keeps getopt from printing its own English messages; the failures go back through `error`
  // instead.
  opterr = 0;
  for (int code; (code = getopt_long(argc, args.data(), shortOptions.c_str(), longOptions.data(), nullptr)) != -1;) {
    // For ':' and '?' the code tells only the kind of failure, and optopt holds the option
    // concerned. It is 0 for a long option that is unknown, for which FindOption returns null.
    const TOptionName* found = FindOption(code == ':' || code == '?' ? optopt : code);
    if (code == ':') {
      error = Said(N_("%s needs a value"), "--" + std::string(found ? found->Name : "?"));
      return false;
    }
    if (code == '?') {
      // A long option given a value it does not take is known by its code; anything else is unknown.
      if (found && optopt >= static_cast<int>(TOption::Fft))
        error = Said(N_("%s takes no value"), "--" + std::string(found->Name));
      else if (optopt != 0)
        error = Said(N_("unknown option %s"), "-" + std::string(1, static_cast<char>(optopt)));
      else {
        // An unknown long option leaves no code behind, but getopt has already stepped past its
        // word, so that is the one before optind. The value is cut off: "--foo=3" is reported as
        // --foo.
        const std::string given = args[optind - 1];
        error = Said(N_("unknown option %s"), given.substr(0, given.find('=')));
      }
      return false;
    }
    if (!found) continue;
    // Taken from the table and not from argv, so messages show the full name however the option
    // was written: -j0 is refused as --jobs.
    const std::string name = std::string("--") + found->Name;
    switch (found->Option) {
      case TOption::Rearm: o.Rearm = true; break;
      case TOption::Recursive: o.Recursive = true; break;
      case TOption::Null: o.NullSeparated = true; break;
      case TOption::NoConfig: o.NoConfig = true; break;
      case TOption::Json: if (!SetOutput(o, TOutputKind::Json, error)) return false; break;
      case TOption::Spectrum: if (!SetOutput(o, TOutputKind::Spectrum, error)) return false; break;
      case TOption::Blocks: if (!SetOutput(o, TOutputKind::Blocks, error)) return false; break;
      case TOption::Help: o.Help = true; break;
      case TOption::Version: o.Version = true; break;
      default:
        if (!ApplyValue(found->Option, name, optarg ? optarg : "", o, error)) return false;
    }
  }
  // getopt_long has moved the files behind the options by now, so everything from optind on is a
  // file, including names after "--" that begin with a dash.
  for (int i = optind; i < argc; ++i) o.Files.push_back(args[i]);
  // Leaves before the checks below, so that --help works without a file. A bad option or value has
  // already ended the parse in the loop, even with --help beside it.
  if (o.Help || o.Version) return true;
  if (o.Files.empty() && o.FilesFrom.empty()) {
    error = ToolTranslation(N_("no sound file given"));
    return false;
  }
  if (o.NullSeparated && o.FilesFrom.empty()) {
    error = ToolTranslation(N_("--null needs --files-from"));
    return false;
  }
  if (o.NoConfig && !o.ConfigFile.empty()) {
    error = ToolTranslation(N_("--config and --no-config exclude each other"));
    return false;
  }
  // The list and the files share one standard input, so at most one "-" is allowed between them:
  // both "- -" and "--files-from - -" are refused. Names inside the list are not seen here, since
  // the list has not been read yet.
  const bool stdinList = o.FilesFrom == "-";
  int stdinFiles = 0;
  for (const std::string& file : o.Files) stdinFiles += file == "-";
  if (stdinFiles > 1 || (stdinList && stdinFiles > 0)) {
    error = ToolTranslation(N_("standard input (-) can be read only once"));
    return false;
  }
  // Must stay ahead of the next check, whose Files.front() needs the one file that this test
  // guarantees.
  if (WantsPicture(o) && (o.Files.size() != 1 || o.Recursive || !o.FilesFrom.empty())) {
    error = ToolTranslation(N_("--png and --svg draw the picture of one file"));
    return false;
  }
  if (WantsPicture(o) && o.Files.front() == "-") {
    error = ToolTranslation(N_("--png and --svg draw a file named on the command line, not standard input"));
    return false;
  }
  return true;
}

bool WantsPicture(const TAnalyzeOptions& o) { return !o.PngFile.empty() || !o.SvgFile.empty(); }

// The ranges and defaults in this text are written out by hand. A change to the limits in
// ApplyValue, to MinPictureSide and MaxPictureSide, or to the default Width and Height must be
// repeated here.
const char* const AnalyzeUsage =
    "Usage: velkor-analyze [OPTIONS] FILE|FOLDER|-...\n"
    "Post-processes sound files with Velkor's analyzer and prints the peak of the\n"
    "averaged spectrum of each. Mono 8-bit and 16-bit PCM wave files are analysed\n"
    "as they are; other files (WAV in any common encoding, W64, RF64, AIFF, FLAC,\n"
    "Ogg Vorbis, Opus, MP3) are converted to 16-bit mono first (8-bit PCM stays\n"
    "8-bit). A FILE of - is standard input (a pipe or a file, any of these\n"
    "formats). Settings not given on the command line come from Velkor's settings\n"
    "file ($VELKOR_INI, else velkor.ini in\n"
    "$XDG_CONFIG_HOME or ~/.config), as the program would use them.\n"
    "\n"
    "Analysis:\n"
    "  --fft N          block size: 128, 256, 512, 1024, 2048, 4096, 8192 or\n"
    "                   16384 points\n"
    "  --window W       smoothing window: uniform, hanning, hamming or blackman\n"
    "  --average N|inf  average over N blocks (1 to 20) or all blocks\n"
    "  --overlap P      overlap of successive blocks, 0 to 99 percent\n"
    "  --trigger T      wait for a sample crossing level T (signed; silence is 0)\n"
    "                   and analyse only from there; stops after one block unless\n"
    "  --rearm          re-arm the trigger after each block\n"
    "  --channel C      of a file with several channels: mix (the default) or\n"
    "                   the channel number C, from 1\n"
    "  --config FILE    read the settings from FILE instead of the settings file\n"
    "  --no-config      use no settings file: built-in defaults where no option\n"
    "                   is given\n"
    "\n"
    "Files:\n"
    "  -r, --recursive  analyse the sound files (*.wav, *.flac, *.mp3, ...) in the\n"
    "                   folders given and in every folder below them, in name\n"
    "                   order\n"
    "  --files-from LIST\n"
    "                   analyse the files named in LIST too, one per line (- for\n"
    "                   standard input), after those on the command line\n"
    "  --null           the names in LIST end with a NUL byte, not a newline\n"
    "                   (as find -print0 writes them)\n"
    "  -j, --jobs N     threads to analyse with (default: one per core); the\n"
    "                   results are the same for every N\n"
    "\n"
    "Output (one of), one per file in the order given:\n"
    "  --json           one JSON object per line: file, format, settings, blocks,\n"
    "                   peak (its schema is installed as velkor-analyze.schema.json)\n"
    "  --spectrum       the final averaged spectrum as CSV: bin,hz,magnitude\n"
    "  --blocks         one CSV line per analysed block:\n"
    "                   index,position,peak_bin,peak_hz,peak_value\n"
    "                   (with several files or -r both CSV forms are one table:\n"
    "                   one header, and every line begins with a file column)\n"
    "  (none)           a short summary\n"
    "\n"
    "Picture (of one file, besides the output above):\n"
    "  --png FILE       the whole file's spectrogram with axes and legend, as\n"
    "                   Velkor's File Overview draws it, as a PNG image\n"
    "  --svg FILE       the same picture as SVG\n"
    "  --width N        picture width in pixels, 200 to 8192 (default 1024)\n"
    "  --height N       picture height in pixels, 200 to 8192 (default 512)\n"
    "\n"
    "  -h, --help       show this text\n"
    "  --version        show the version\n"
    "\n"
    "Short options may be joined (-rj4) and a value may follow an equals sign\n"
    "(--jobs=4); -- ends the options.\n"
    "\n"
    "A progress bar (files done, blocks per second, time left) appears on\n"
    "standard error when it is a terminal.\n"
    "\n"
    "Exit status: 0 every file analysed, 1 a file was refused or the results\n"
    "could not be written (one line each on standard error, naming the file and\n"
    "the reason; the other files are still analysed), 2 usage error.\n";
