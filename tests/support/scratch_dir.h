// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A scratch folder of one's own under the temporary directory, removed with
// everything in it (even where a test took its write permission away).

#include <stdlib.h>

#include <filesystem>
#include <string>
#include <system_error>

class TScratchDir {
 public:
  explicit TScratchDir(const std::string& prefix = "velkor") {
    std::string pattern = (std::filesystem::temp_directory_path() / (prefix + "-XXXXXX")).string();
    if (const char* made = mkdtemp(pattern.data())) Path = made;
  }
  ~TScratchDir() {
    if (Path.empty()) return;
    std::error_code error;
    std::filesystem::permissions(Path, std::filesystem::perms::owner_all, error);
    std::filesystem::remove_all(Path, error);
  }
  TScratchDir(const TScratchDir&) = delete;
  TScratchDir& operator=(const TScratchDir&) = delete;

  std::string operator/(const std::string& name) const { return Path + "/" + name; }
  std::string Path;
};
