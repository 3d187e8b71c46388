// SPDX-License-Identifier: GPL-3.0-or-later
#include "wavefile/safe_save.h"

#include <unistd.h>

#include <cerrno>

TSaveOutcome SaveRiffSafely(const std::string& path, const std::function<bool(TRiffFile& file)>& write) {
  return SaveStreamSafely(path, [&](std::FILE* stream) {
    // The RIFF writer owns and closes its stream; it gets its own descriptor
    // of the same open file, so the safe writer's sync and rename still follow.
    const int fd = dup(fileno(stream));
    std::FILE* own = fd >= 0 ? fdopen(fd, "wb") : nullptr;
    if (!own) {
      if (fd >= 0) close(fd);
      return false;
    }
    TRiffFile file;
    file.AttachWrite(own);
    const bool written = write(file);
    return file.Close() && written;
  });
}
