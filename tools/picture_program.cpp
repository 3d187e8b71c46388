// SPDX-License-Identifier: GPL-3.0-or-later
#include "picture_program.h"

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <vector>

#include "analyze_options.h"

extern char** environ;

namespace {

constexpr const char* PictureProgramName = "velkor-analyze-picture";

// The running executable's folder; the path comes from the kernel, never from
// argv[0] or PATH.
std::filesystem::path ExecutableFolder() {
  std::error_code error;
  const std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", error);
  return error ? std::filesystem::path() : self.parent_path();
}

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

int RunPictureProgram(const std::string& path, int argc, const char* const* argv, std::FILE* err) {
  std::vector<char*> arguments;
  arguments.push_back(const_cast<char*>(path.c_str()));
  for (int i = 1; i < argc; ++i) arguments.push_back(const_cast<char*>(argv[i]));
  arguments.push_back(nullptr);
  std::fflush(nullptr);
  pid_t child = 0;
  if (const int error = posix_spawn(&child, path.c_str(), nullptr, nullptr, arguments.data(), environ); error != 0) {
    std::fprintf(err, "%s: cannot start %s: %s\n", AnalyzeProgram, path.c_str(), std::strerror(error));
    return 1;
  }
  int status = 0;
  while (waitpid(child, &status, 0) < 0)
    if (errno != EINTR) return 1;
  if (WIFEXITED(status)) return WEXITSTATUS(status);
  std::fprintf(err, "%s: %s stopped by signal %d\n", AnalyzeProgram, path.c_str(),
               WIFSIGNALED(status) ? WTERMSIG(status) : 0);
  return 1;
}
