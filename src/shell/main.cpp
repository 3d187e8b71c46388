// SPDX-License-Identifier: GPL-3.0-or-later
// velkor: the desktop audio spectrum analyzer.

#include <cstdio>
#include <cstring>
#include <string>

#include "platform/qt_sound.h"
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
  return -1;
}

}  // namespace

int main(int argc, char** argv) {
  if (int status = EarlyOption(argc, argv); status >= 0) return status;

  TAnalyzerApp app(argc, argv);
  // What Qt left over: at most one file name.
  std::string fileName;
  std::string language;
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
      language = arg == "--lang" ? argv[++i] : arg.substr(7);
    } else if (!optionsEnded && arg.size() > 1 && arg[0] == '-') {
      std::fprintf(stderr, "velkor: unknown option '%s'\nTry 'velkor --help'.\n", arg.c_str());
      return 2;
    } else if (++files > 1) {
      std::fprintf(stderr, "velkor: only one wave file can be opened\nTry 'velkor --help'.\n");
      return 2;
    } else {
      fileName = arg;
    }
  }
  InstallUserLanguage(language);
  const int status = app.Run(fileName);  // the settings are saved by now
  if (QtAudioWasUsed()) ExitWithoutAudioTeardown(status);
  return status;
}
