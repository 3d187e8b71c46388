// SPDX-License-Identifier: GPL-3.0-or-later
// velkor-analyze: post-processes wave files through the analyzer's own run
// loop, as the program's Post Process mode does, and prints numbers instead of
// pictures. Files are read block by block and analysed on every core; the
// results are those of one thread, in the order the files were given.
// --png and --svg are drawn by a program of their own, started only then,
// from the columns this run gathers as it goes.
// Exit status: 0 every file analysed, 1 a file was refused, 2 usage error.

#include <fcntl.h>
#include <malloc.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>

#include "analyze_files.h"
#include "analyze_messages.h"
#include "analyze_options.h"
#include "file_analysis.h"
#include "picture_program.h"
#include "resources/string_table.h"
#include "tool_language.h"

namespace {

// Help and version text that cannot be written is no success either.
int TextWritten(FILE* out) {
  if (std::fflush(out) == 0 && !std::ferror(out)) return ExitAnalysed;
  std::fputs(ToolMessage(FormatText(ToolText(TToolText::CannotWriteText), std::strerror(errno))).c_str(), stderr);
  return ExitRefused;
}

// --no-config and --config choose the settings file for this run, and for the
// picture program it starts, through the variable both read. False with the
// reason on standard error when the file given cannot be read.
bool ChooseSettingsFile(const TAnalyzeOptions& options) {
  if (options.NoConfig) return setenv("VELKOR_INI", "/dev/null", 1) == 0;
  if (options.ConfigFile.empty()) return true;
  const int fd = open(options.ConfigFile.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
  struct stat info {};
  const bool usable = fd >= 0 && fstat(fd, &info) == 0 && (S_ISREG(info.st_mode) || S_ISCHR(info.st_mode));
  const int error = fd < 0 ? errno : S_ISDIR(info.st_mode) ? EISDIR : EINVAL;
  if (fd >= 0) close(fd);
  if (!usable) {
    std::fputs(UsageErrorText(FormatText(ToolText(TToolText::CannotReadSettings), PrintableName(options.ConfigFile).c_str(),
                                         std::strerror(error)))
                   .c_str(),
               stderr);
    return false;
  }
  return setenv("VELKOR_INI", options.ConfigFile.c_str(), 1) == 0;
}

}  // namespace

int main(int argc, char** argv) {
  // The threads allocate little after their first chunks; an arena per thread
  // would only reserve 64 MB of address space each.
  mallopt(M_ARENA_MAX, 2);
  // The chunks' buffers (a few hundred kilobytes each) come from the arenas:
  // mapped on their own, each one given back unmaps it, and every core
  // running a thread of the run stops to flush its address translations.
  mallopt(M_MMAP_THRESHOLD, 64 << 20);
  UseUserLanguage();
  TAnalyzeOptions options;
  std::string error;
  if (!ParseAnalyzeOptions(argc, argv, options, error)) {
    std::fputs(UsageErrorText(error).c_str(), stderr);
    return ExitUsage;
  }
  if (options.Help) {
    std::fputs(AnalyzeUsage, stdout);
    return TextWritten(stdout);
  }
  if (options.Version) {
    std::printf("%s (Velkor) %s\n", AnalyzeProgram, VELKOR_VERSION);
    return TextWritten(stdout);
  }
  if (!ChooseSettingsFile(options)) return ExitUsage;
  if (!WantsPicture(options)) return RunAnalysis(options, stdout, stderr);
  if (const std::string picture = PictureProgramPath(); !picture.empty())
    return AnalyseWithPicture(picture, options, stdout, stderr);
  // Without it the results are still given; the run fails for the picture.
  const int exit = RunAnalysis(options, stdout, stderr);
  return exit != ExitAnalysed ? exit : PictureProgramMissing(stderr);
}
