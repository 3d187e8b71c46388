// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A small disk of the test's own that is full: a tmpfs mounted on a scratch
// folder (root only; tests skip where it cannot be mounted), filled to the
// last byte after the files that are to be replaced were written.

#include <fcntl.h>
#include <sys/mount.h>
#include <unistd.h>

#include <cerrno>
#include <fstream>
#include <set>
#include <string>
#include <vector>

#include "support/scratch_dir.h"

class TFullDisk {
 public:
  TFullDisk() {
    if (!Scratch.Path.empty() && mount("tmpfs", Scratch.Path.c_str(), "tmpfs", MS_NOSUID | MS_NODEV, "size=256k") == 0)
      Mounted = true;
  }
  ~TFullDisk() {
    if (Mounted) umount2(Scratch.Path.c_str(), MNT_DETACH);
  }
  TFullDisk(const TFullDisk&) = delete;
  TFullDisk& operator=(const TFullDisk&) = delete;

  bool Mounted = false;
  std::string operator/(const std::string& name) const { return Scratch / name; }

  // Writes `bytes` as a file on the disk, first making room again.
  bool Put(const std::string& name, const std::string& bytes) const {
    ::unlink((Scratch / ".filler").c_str());
    std::ofstream file(Scratch / name, std::ios::binary | std::ios::trunc);
    file << bytes;
    file.close();
    return file.good();
  }
  static std::string Read(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
  }
  // Fills what is left, to the last block.
  void Fill() const {
    const std::string path = Scratch / ".filler";
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    if (fd < 0) return;
    const std::vector<char> block(4096, 'x');
    for (size_t size = block.size(); size > 0; size /= 2)
      while (::write(fd, block.data(), size) == static_cast<ssize_t>(size)) {
      }
    ::close(fd);
  }
  // The names in the folder: nothing a failed writer leaves behind goes unseen.
  std::set<std::string> Entries() const {
    std::set<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(Scratch.Path)) names.insert(entry.path().filename());
    return names;
  }

 private:
  TScratchDir Scratch{"velkor-full"};
};
