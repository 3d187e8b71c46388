// velkor-analyze: post-processes wave files through the analyzer's own run
// loop, as the program's Post Process mode does, and prints numbers instead of
// pictures. Files are read block by block and analysed on every core; the
// results are those of one thread, in the order the files were given.
// --png and --svg are drawn by a program of their own, started only then.
// Exit status: 0 every file analysed, 1 a file was refused, 2 usage error.

#include <malloc.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <new>
#include <string>
#include <system_error>

#include "analyze_files.h"
#include "analyze_options.h"
#include "file_analysis.h"
#include "picture_program.h"

namespace {

// Help and version text that cannot be written is no success either.
int TextWritten(FILE* out) {
  if (std::fflush(out) == 0 && !std::ferror(out)) return ExitAnalysed;
  std::fprintf(stderr, "%s: cannot write: %s\n", AnalyzeProgram, std::strerror(errno));
  return ExitRefused;
}

}  // namespace

int main(int argc, char** argv) {
  // The threads allocate little after their first chunks; an arena per thread
  // would only reserve 64 MB of address space each.
  mallopt(M_ARENA_MAX, 2);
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
  try {
    const int exit = AnalyseFiles(options, stdout, stderr);
    if (exit != ExitAnalysed || !WantsPicture(options)) return exit;
    return RunPictureProgram(argc, argv, stderr);
  } catch (const std::system_error& e) {
    std::fprintf(stderr, "%s: cannot start a thread: %s\n", AnalyzeProgram, e.what());
  } catch (const std::bad_alloc&) {
    std::fprintf(stderr, "%s: out of memory\n", AnalyzeProgram);
  }
  return ExitRefused;
}
