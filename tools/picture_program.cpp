// SPDX-License-Identifier: GPL-3.0-or-later
#include "picture_program.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <system_error>

#include "analyze_files.h"
#include "analyze_messages.h"
#include "analyze_options.h"
#include "file_analysis.h"
#include "machine_cores.h"
#include "picture_stream.h"
#include "resources/string_table.h"

extern char** environ;

namespace {

constexpr const char* PictureProgramName = "velkor-analyze-picture";
// The program's one argument before the stream's file descriptor: the tool alone starts it.
constexpr const char* StreamArgument = "--stream";
// Room in the pipe for the columns of a few tenths of a second of the run,
// so that the run seldom waits while the program still loads.
constexpr int MostPipeBytes = 1 << 20;

void EnlargePipe(int fd) {
  int bytes = MostPipeBytes;
  // An unprivileged process may not go beyond the system's bound.
  if (std::ifstream bound("/proc/sys/fs/pipe-max-size"); bound) {
    long most = 0;
    if (bound >> most && most > 0) bytes = static_cast<int>(std::min<long>(most, bytes));
  }
  fcntl(fd, F_SETPIPE_SZ, bytes);
}

// A file whose length was not known (or not true) before it was read: its
// columns are laid out now, from a second run that prints nothing.
bool GatherAgain(const TAnalyzeOptions& options, TPictureGather& gather) {
  const std::optional<int64_t> blocks = gather.BlocksFound();
  if (!blocks) return false;
  gather.KnownBlocks = blocks;
  TAnalyzeOptions quiet = options;
  quiet.Output = TOutputKind::Summary;
  std::FILE* nowhere = std::fopen("/dev/null", "w");
  if (!nowhere) return false;
  const int exit = RunAnalysis(quiet, nowhere, nowhere, &gather);
  std::fclose(nowhere);
  return exit == ExitAnalysed && gather.Complete();
}

// The running executable's folder; the path comes from the kernel, never from
// argv[0] or PATH.
std::filesystem::path ExecutableFolder() {
  std::error_code error;
  const std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", error);
  return error ? std::filesystem::path() : self.parent_path();
}

// The file type is tested too, since X_OK also holds for folders that may be searched.
bool IsProgram(const std::filesystem::path& path) {
  std::error_code error;
  return std::filesystem::is_regular_file(path, error) && access(path.c_str(), X_OK) == 0;
}

}  // namespace

std::string PictureProgramPath() {
  const std::filesystem::path folder = ExecutableFolder();
  if (folder.empty()) return {};
  for (const std::filesystem::path& candidate :
       {folder / PictureProgramName, (folder / VELKOR_LIBEXEC_FROM_BIN / PictureProgramName).lexically_normal()})
    if (IsProgram(candidate)) return candidate.string();
  return {};
}

int PictureProgramMissing(std::FILE* err) {
  // The picture program comes with the window's package, not the tool's.
  std::fprintf(err,
               "%s: --png and --svg need the picture program %s, which is not installed; "
               "install the velkor package\n",
               AnalyzeProgram, PictureProgramName);
  return 1;
}

int AnalyseWithPicture(const std::string& path, const TAnalyzeOptions& options, std::FILE* out, std::FILE* err) {
  // The write end stays the tool's alone, so the program sees the stream end if the tool goes.
  int ends[2];
  const bool piped = pipe2(ends, O_CLOEXEC) == 0;
  int startError = piped ? 0 : errno;
  pid_t child = 0;
  if (piped) {
    fcntl(ends[0], F_SETFD, 0);
    EnlargePipe(ends[1]);
    const std::string fd = std::to_string(ends[0]);
    char* arguments[] = {const_cast<char*>(path.c_str()), const_cast<char*>(StreamArgument), const_cast<char*>(fd.c_str()),
                         nullptr};
    std::fflush(nullptr);
    startError = posix_spawn(&child, path.c_str(), nullptr, nullptr, arguments, environ);
    close(ends[0]);
    if (startError != 0) close(ends[1]);
  }
  if (startError != 0) {
    // The results are still given; the run fails for the picture.
    const int exit = RunAnalysis(options, out, err);
    if (exit != ExitAnalysed) return exit;
    std::fprintf(err, "%s: cannot start %s: %s\n", AnalyzeProgram, path.c_str(), std::strerror(startError));
    return ExitRefused;
  }

  std::optional<TPictureStream> streamed;
  try {
    streamed.emplace(ends[1], TPictureRequest{options.PngFile, options.SvgFile, options.Width, options.Height});
  } catch (const std::system_error& e) {
    // No thread for the stream: the program sees it end and draws nothing.
    close(ends[1]);
    std::fputs(ToolMessage(FormatText(ToolText(TToolText::CannotStartThread), e.what())).c_str(), err);
    while (waitpid(child, nullptr, 0) < 0 && errno == EINTR) {
    }
    return ExitRefused;
  }
  TPictureStream& stream = *streamed;
  // A core is left to the picture program, which loads, reads the columns
  // and draws beside the run: with every core taken by the run, the system
  // takes it from one of the run's threads, and the others wait for that one.
  TAnalyzeOptions run = options;
  if (run.Jobs == 0) run.Jobs = std::max(UsableCores() - 1, 1);
  int exit = RunAnalysis(run, out, err, &stream);
  const bool gathered = exit == ExitAnalysed && (stream.Complete() || GatherAgain(run, stream));
  if (exit == ExitAnalysed && !gathered) {
    std::fprintf(err, "%s: %s: the overview could not be computed (too short, or out of memory)\n", AnalyzeProgram,
                 options.Files.front().c_str());
    exit = ExitRefused;
  }
  stream.Finish(gathered);
  int status = 0;
  while (waitpid(child, &status, 0) < 0)
    if (errno != EINTR) return ExitRefused;
  if (!gathered) return exit;
  if (WIFEXITED(status)) return WEXITSTATUS(status);
  std::fprintf(err, "%s: %s stopped by signal %d\n", AnalyzeProgram, path.c_str(), WIFSIGNALED(status) ? WTERMSIG(status) : 0);
  return ExitRefused;
}
