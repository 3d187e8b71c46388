/*
 * The link is resolved first, so the permission check, the temporary file and the rename all
 * concern the real file. The callback then writes through a TRiffFile, which owns the stream from
 * AttachWrite on, and its Close must succeed before the rename.
 */
#include "wavefile/safe_save.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <system_error>
#include <vector>

namespace {

// Saving through a symbolic link replaces the file it points at, not the link.
std::filesystem::path ResolveTarget(const std::string& path) {
  std::error_code error;
  std::filesystem::path target(path);
  if (std::filesystem::is_symlink(target, error)) {
    // On an error the unresolved path is used.
    std::filesystem::path resolved = std::filesystem::weakly_canonical(target, error);
    if (!error) return resolved;
  }
  return target;
}

mode_t NewFileMode() {
  // umask can only be read by setting it, so the old value is put back at once. A mask of 022
  // gives 0644.
  mode_t mask = umask(0);
  umask(mask);
  return 0666 & ~mask;
}

}  // namespace

TSaveResult SaveFileSafely(const std::string& path, const std::function<bool(TRiffFile& file)>& write) {
  if (path.empty()) return TSaveResult::CreateFailed;
  std::filesystem::path target = ResolveTarget(path);

  // An existing target keeps its permissions; one we may not write is not replaced.
  mode_t mode = NewFileMode();
  struct stat info {};
  if (stat(target.c_str(), &info) == 0) {
    if (!S_ISREG(info.st_mode) || access(target.c_str(), W_OK) != 0) return TSaveResult::CreateFailed;
    mode = info.st_mode & 07777;
  }

  std::filesystem::path folder = target.parent_path();
  // A bare "take.wav" has no parent path; the pattern becomes "./.take.wav.XXXXXX".
  if (folder.empty()) folder = ".";
  std::string pattern = (folder / ("." + target.filename().string() + ".XXXXXX")).string();
  std::vector<char> name(pattern.begin(), pattern.end());
  // mkstemp overwrites the X characters in place and needs a terminated, writable buffer.
  name.push_back('\0');
  int fd = mkstemp(name.data());
  if (fd < 0) return TSaveResult::CreateFailed;
  std::FILE* stream = fdopen(fd, "wb");
  if (!stream) {
    close(fd);
    unlink(name.data());
    return TSaveResult::CreateFailed;
  }

  TRiffFile file;
  file.AttachWrite(stream);
  // mkstemp creates the file for its owner alone, so the mode is set explicitly.
  bool ok = fchmod(fd, mode) == 0;
  ok = write(file) && ok;
  // Close stands before ok so that it runs even after a failed write.
  ok = file.Close() && ok;
  ok = ok && std::rename(name.data(), target.c_str()) == 0;
  if (!ok) {
    unlink(name.data());
    return TSaveResult::WriteFailed;
  }
  // The rename itself reaches the disk with the folder.
  int folderFd = open(folder.c_str(), O_RDONLY | O_DIRECTORY);
  if (folderFd >= 0) {
    fsync(folderFd);
    close(folderFd);
  }
  return TSaveResult::Ok;
}
