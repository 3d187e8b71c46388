// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Command-line options of velkor-analyze. Every analysis setting is optional:
// what is not given comes from the settings file, as the GUI would have it.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

enum class TOutputKind { Summary, Json, Spectrum, Blocks };

struct TAnalyzeOptions {
  std::vector<std::string> Files;  // files and folders, in the order given; "-" standard input
  std::string FilesFrom;           // --files-from: a list of more files ("-" standard input)
  bool NullSeparated = false;      // the list's names end with NUL, not a newline
  bool NoConfig = false;           // the settings file has no say: built-in defaults
  std::string ConfigFile;          // the settings file to read instead of the user's
  std::optional<int16_t> FFTSize;
  std::optional<int16_t> SmoothingWindow;
  std::optional<int16_t> AverageBlocks;  // 1000 = infinite
  std::optional<int16_t> OverlapPercent;
  std::optional<int32_t> TriggerThreshold;  // given: the trigger is enabled
  bool Rearm = false;
  int Channel = 0;  // of a multi-channel file: 0 the mix of all, 1..n one channel
  int Jobs = 0;  // threads; 0 = one per core this process may use
  // How the threads on one file average (no option of the command line: the
  // results are the same either way; the tests run both).
  enum class TAveraging { AsTheCoresAllow, InStripes, InBlockOrder };
  TAveraging Averaging = TAveraging::AsTheCoresAllow;
  bool Recursive = false;
  TOutputKind Output = TOutputKind::Summary;
  // The whole file's overview picture, besides the text output.
  std::string PngFile;
  std::string SvgFile;
  int Width = 1024;
  int Height = 512;
  bool Help = false;
  bool Version = false;
};

// Parses argv (GNU conventions: -j4, -rj2, --jobs=4, options among the
// files, -- ends them); false with `error` set on a usage error.
bool ParseAnalyzeOptions(int argc, const char* const* argv, TAnalyzeOptions& options, std::string& error);

// The window names the options accept, and the name of a window number ("uniform" ...).
const char* WindowName(int16_t smoothingWindow);

extern const char* const AnalyzeUsage;

// Whether the options ask for a picture (--png or --svg).
bool WantsPicture(const TAnalyzeOptions& options);

constexpr const char* AnalyzeProgram = "velkor-analyze";

// A usage error as the tool prints it: the error and where to read more.
std::string UsageErrorText(const std::string& error);
