// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/safe_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <system_error>
#include <vector>

namespace {

// Saving through a symbolic link replaces the file it points at, not the link.
std::filesystem::path ResolveTarget(const std::string& path) {
  std::error_code error;
  std::filesystem::path target(path);
  if (std::filesystem::is_symlink(target, error)) {
    std::filesystem::path resolved = std::filesystem::weakly_canonical(target, error);
    if (!error) return resolved;
  }
  return target;
}

mode_t NewFileMode() {
  mode_t mask = umask(0);
  umask(mask);
  return 0666 & ~mask;
}

TSaveOutcome Failed(TSaveResult result, int error) { return {result, error}; }

// The first error of a sequence of steps is the one the user hears of.
struct TFirstError {
  int Error = 0;
  bool Step(bool ok) {
    if (!ok && Error == 0) Error = errno != 0 ? errno : EIO;
    return ok;
  }
};

}  // namespace

TSaveOutcome SaveStreamSafely(const std::string& path, const std::function<bool(std::FILE* stream)>& write) {
  if (path.empty()) return Failed(TSaveResult::CreateFailed, ENOENT);
  const std::filesystem::path target = ResolveTarget(path);

  // An existing target keeps its permissions; one its owner made read-only
  // (even where root could write it) or one that is no regular file is not replaced.
  mode_t mode = NewFileMode();
  struct stat info {};
  if (stat(target.c_str(), &info) == 0) {
    if (S_ISDIR(info.st_mode)) return Failed(TSaveResult::CreateFailed, EISDIR);
    if (!S_ISREG(info.st_mode)) return Failed(TSaveResult::CreateFailed, EINVAL);
    if ((info.st_mode & S_IWUSR) == 0 || access(target.c_str(), W_OK) != 0)
      return Failed(TSaveResult::CreateFailed, EACCES);
    mode = info.st_mode & 07777;
  }

  std::filesystem::path folder = target.parent_path();
  if (folder.empty()) folder = ".";
  const std::string pattern = (folder / ("." + target.filename().string() + ".XXXXXX")).string();
  std::vector<char> name(pattern.begin(), pattern.end());
  name.push_back('\0');
  const int fd = mkstemp(name.data());
  if (fd < 0) return Failed(TSaveResult::CreateFailed, errno);
  std::FILE* stream = fdopen(fd, "wb");
  if (!stream) {
    const int error = errno;
    close(fd);
    unlink(name.data());
    return Failed(TSaveResult::CreateFailed, error);
  }

  TFirstError first;
  errno = 0;
  bool ok = first.Step(fchmod(fd, mode) == 0);
  errno = 0;
  ok = first.Step(write(stream)) && ok;
  ok = first.Step(std::fflush(stream) == 0) && ok;
  ok = first.Step(std::ferror(stream) == 0) && ok;
  ok = ok && first.Step(fsync(fd) == 0);
  ok = first.Step(std::fclose(stream) == 0) && ok;
  ok = ok && first.Step(std::rename(name.data(), target.c_str()) == 0);
  if (!ok) {
    unlink(name.data());
    return Failed(TSaveResult::WriteFailed, first.Error);
  }
  // The rename itself reaches the disk with the folder.
  const int folderFd = open(folder.c_str(), O_RDONLY | O_DIRECTORY);
  if (folderFd >= 0) {
    fsync(folderFd);
    close(folderFd);
  }
  return {};
}

TSaveOutcome SaveBytesSafely(const std::string& path, std::string_view bytes) {
  return SaveStreamSafely(path, [&](std::FILE* stream) {
    return bytes.empty() || std::fwrite(bytes.data(), 1, bytes.size(), stream) == bytes.size();
  });
}

std::string SaveFailureText(const std::string& path, const TSaveOutcome& outcome) {
  return path + ": " + std::strerror(outcome.Error != 0 ? outcome.Error : EIO);
}
