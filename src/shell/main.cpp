// SPDX-License-Identifier: GPL-3.0-or-later
// velkor: the desktop audio spectrum analyzer.

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "sound/qt_sound.h"
#include "shell/analyzer_app.h"
#include "shell/ui_language.h"

namespace {

const char* const Usage =
    "Usage: velkor [OPTION] [FILE.wav]\n"
    "Audio spectrum analyzer: time series, spectrum, spectrogram and 3-D surface\n"
    "of live sound or of a sound file (WAV, AIFF, FLAC, Ogg, Opus, MP3, ...).\n"
    "\n"
    "  FILE.wav     sound file to open at start-up\n"
    "  --lang CODE  language of the window (en, de, fr); the locale's by default\n"
    "  -h, --help   show this help and exit\n"
    "  --version    show the version and exit\n"
    "\n"
    "Settings are kept in $VELKOR_INI, or else in velkor.ini in\n"
    "$XDG_CONFIG_HOME (default ~/.config).\n";

// Looks for --help and --version before Qt starts, so they work without a display.
int EarlyOption(int argc, char** argv) {
  for (int i = 1; i < argc; ++i) {
    // Arguments after "--" are not options, so "velkor -- --help" goes on to start the program.
    if (std::strcmp(argv[i], "--") == 0) return -1;
    if (std::strcmp(argv[i], "--help") == 0 || std::strcmp(argv[i], "-h") == 0) {
      std::fputs(Usage, stdout);
      return 0;
    }
    if (std::strcmp(argv[i], "--version") == 0) {
      std::printf("velkor %s\n", VELKOR_VERSION);
      return 0;
    }
  }
  // -1 means no early option was found and start-up goes on; main takes zero or more as an exit
  // status.
  return -1;
}

// Qt's own command-line options, which QApplication takes out of argv: the
// arguments are checked before the display is opened, so these are passed over.
struct TQtOption {
  const char* Name;
  bool TakesValue;
};
constexpr TQtOption QtOptions[] = {
    {"platform", true}, {"platformpluginpath", true}, {"platformtheme", true}, {"plugin", true},
    {"qwindowgeometry", true}, {"qwindowicon", true}, {"qwindowtitle", true}, {"session", true},
    {"style", true}, {"stylesheet", true}, {"display", true}, {"geometry", true},
    {"title", true}, {"name", true}, {"reverse", false}, {"widgetcount", false},
    {"nograb", false}, {"dograb", false}, {"qmljsdebugger", false},
};

// How many arguments a Qt option at argv[i] spans (0: not one of Qt's).
int QtOptionSpan(int argc, char** argv, int i) {
  std::string arg = argv[i];
  if (arg.rfind("--", 0) == 0) arg.erase(0, 1);
  if (arg.size() < 2 || arg[0] != '-') return 0;
  const std::string name = arg.substr(1, arg.find('=') == std::string::npos ? std::string::npos : arg.find('=') - 1);
  for (const TQtOption& option : QtOptions) {
    if (name != option.Name) continue;
    const bool inlineValue = arg.find('=') != std::string::npos;
    return option.TakesValue && !inlineValue && i + 1 < argc ? 2 : 1;
  }
  return 0;
}

struct TCommandLine {
  std::string FileName;
  std::string Language;
};

// Reads our options and the file name; 2 after a usage error (said on stderr), else -1.
// `qtOptionsPresent`: Qt has not taken its options out yet, so they are passed over.
int ParseCommandLine(int argc, char** argv, bool qtOptionsPresent, TCommandLine& line) {
  bool optionsEnded = false;
  int files = 0;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    if (!optionsEnded && arg == "--") {
      optionsEnded = true;
    } else if (!optionsEnded && (arg == "--lang" || arg.rfind("--lang=", 0) == 0)) {
      if (arg == "--lang" && i + 1 >= argc) {
        std::fprintf(stderr, "velkor: option '--lang' needs a language code\nTry 'velkor --help'.\n");
        return 2;
      }
      line.Language = arg == "--lang" ? argv[++i] : arg.substr(7);
    } else if (!optionsEnded && qtOptionsPresent && QtOptionSpan(argc, argv, i) > 0) {
      i += QtOptionSpan(argc, argv, i) - 1;
    } else if (!optionsEnded && arg.size() > 1 && arg[0] == '-') {
      std::fprintf(stderr, "velkor: unknown option '%s'\nTry 'velkor --help'.\n", arg.c_str());
      return 2;
    } else if (++files > 1) {
      std::fprintf(stderr, "velkor: only one wave file can be opened\nTry 'velkor --help'.\n");
      return 2;
    } else {
      line.FileName = arg;
    }
  }
  return -1;
}

// Without a display Qt aborts; say so plainly instead. A platform chosen by
// QT_QPA_PLATFORM or -platform (offscreen, for example) needs none.
bool DisplayReachable(int argc, char** argv) {
  const auto set = [](const char* name) {
    const char* value = std::getenv(name);
    return value && *value;
  };
  if (set("QT_QPA_PLATFORM") || set("DISPLAY") || set("WAYLAND_DISPLAY")) return true;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    if (arg == "--") break;
    if (arg == "-platform" || arg == "--platform" || arg.rfind("-platform=", 0) == 0 ||
        arg.rfind("--platform=", 0) == 0)
      return true;
  }
  return false;
}

}  // namespace

int main(int argc, char** argv) {
  if (int status = EarlyOption(argc, argv); status >= 0) return status;

  TCommandLine line;
  if (int status = ParseCommandLine(argc, argv, true, line); status >= 0) return status;
  if (!DisplayReachable(argc, argv)) {
    std::fprintf(stderr,
                 "velkor: no display to open a window on (neither DISPLAY nor WAYLAND_DISPLAY is set)\n"
                 "To analyse sound files without a window, use velkor-analyze.\n");
    return 1;
  }

  TAnalyzerApp app(argc, argv);
  // What Qt left over: our options and at most one file name.
  line = {};
  if (int status = ParseCommandLine(argc, argv, false, line); status >= 0) return status;
  InstallUserLanguage(line.Language);
  const int status = app.Run(line.FileName);  // the settings are saved by now
  if (QtAudioWasUsed()) ExitWithoutAudioTeardown(status);
  return status;
}
