// SPDX-License-Identifier: GPL-3.0-or-later
#include "input_list.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <system_error>

#include "analyze_messages.h"
#include "resources/string_table.h"

namespace fs = std::filesystem;

namespace {

// The names of the sound files the readers take (the desktop entry lists the same kinds).
constexpr const char* SoundExtensions[] = {".wav",  ".wave", ".w64", ".rf64", ".aif", ".aiff", ".aifc",
                                           ".flac", ".ogg",  ".oga", ".opus", ".mp3", ".au",   ".caf"};

uint64_t FileBytes(const fs::path& path) {
  std::error_code error;
  const uintmax_t bytes = fs::file_size(path, error);
  return error ? 0 : static_cast<uint64_t>(bytes);
}

// The sound files below `folder`, sorted; an unreadable folder is one refused entry.
void AddFolder(const std::string& folder, std::vector<TInputFile>& inputs) {
  std::vector<std::string> found;
  std::error_code error;
  fs::recursive_directory_iterator walk(folder, fs::directory_options::none, error);
  for (; !error && walk != fs::recursive_directory_iterator(); walk.increment(error)) {
    std::error_code typeError;
    if (walk->is_regular_file(typeError) && IsSoundFileName(walk->path().filename().string()))
      found.push_back(walk->path().string());
  }
  if (error) {
    inputs.push_back({folder, "", 0, FileMessage(folder, FormatText(ToolText(TToolText::CannotReadFolder), error.message().c_str()))});
    return;
  }
  if (found.empty()) {
    inputs.push_back({folder, "", 0, FileMessage(folder, ToolText(TToolText::NoSoundFilesInFolder))});
    return;
  }
  std::sort(found.begin(), found.end());
  for (std::string& path : found) inputs.push_back({path, "", FileBytes(path), ""});
}

bool WriteAll(int fd, const char* data, size_t bytes) {
  while (bytes > 0) {
    const ssize_t written = write(fd, data, bytes);
    if (written < 0 && errno == EINTR) continue;
    if (written <= 0) return false;
    data += written;
    bytes -= static_cast<size_t>(written);
  }
  return true;
}

// Standard input as a file a reader can open by name and seek in: itself
// when it is a regular file, else a copy of what it gives (a pipe) in a
// temporary file, which is unlinked at once where /proc reaches it by its
// descriptor, so that nothing is left behind however the run ends.
TInputFile KeepStandardInput() {
  TInputFile input{"-", "", 0, ""};
  struct stat info {};
  if (fstat(STDIN_FILENO, &info) != 0) {
    input.Refusal = FileMessage("-", std::strerror(errno));
    return input;
  }
  if (S_ISREG(info.st_mode)) {
    input.ReadPath = "/proc/self/fd/0";
    if (access(input.ReadPath.c_str(), R_OK) == 0) {
      input.Bytes = static_cast<uint64_t>(info.st_size);
      return input;
    }
  }
  const char* tmp = std::getenv("TMPDIR");
  std::string name = std::string(tmp && *tmp ? tmp : "/tmp") + "/velkor-analyze-stdin.XXXXXX";
  const int fd = mkostemp(name.data(), O_CLOEXEC);
  if (fd < 0) {
    input.Refusal = FileMessage("-", FormatText(ToolText(TToolText::CannotKeepInput), std::strerror(errno)));
    return input;
  }
  std::vector<char> buffer(1 << 16);
  uint64_t total = 0;
  for (;;) {
    const ssize_t got = read(STDIN_FILENO, buffer.data(), buffer.size());
    if (got < 0 && errno == EINTR) continue;
    if (got < 0 || (got > 0 && !WriteAll(fd, buffer.data(), static_cast<size_t>(got)))) {
      input.Refusal = FileMessage("-", FormatText(ToolText(TToolText::CannotKeepInput), std::strerror(errno)));
      close(fd);
      unlink(name.c_str());
      return input;
    }
    if (got == 0) break;
    total += static_cast<uint64_t>(got);
  }
  input.Bytes = total;
  const std::string byDescriptor = "/proc/self/fd/" + std::to_string(fd);
  if (access(byDescriptor.c_str(), R_OK) == 0) {
    unlink(name.c_str());
    input.ReadPath = byDescriptor;  // the descriptor stays open for the whole run
  } else {
    close(fd);
    input.ReadPath = name;  // removed by the caller after the run
  }
  return input;
}

}  // namespace

bool IsSoundFileName(const std::string& name) {
  std::string lower = name;
  // Through unsigned char, because tolower is undefined for negative values, which bytes outside
  // ASCII can be.
  std::transform(lower.begin(), lower.end(), lower.begin(), [](unsigned char c) { return std::tolower(c); });
  for (const char* extension : SoundExtensions) {
    const std::string e = extension;
    // The name must be longer than the extension: "a.WAV" (5 > 4) matches from position 1, a bare
    // ".wav" does not.
    if (lower.size() > e.size() && lower.compare(lower.size() - e.size(), e.size(), e) == 0) return true;
  }
  return false;
}

std::vector<TInputFile> ListInputFiles(const std::vector<std::string>& arguments, bool recursive) {
  std::vector<TInputFile> inputs;
  for (const std::string& argument : arguments) {
    if (argument == "-") {
      inputs.push_back(KeepStandardInput());
      continue;
    }
    std::error_code error;
    if (!argument.empty() && fs::is_directory(argument, error)) {
      if (recursive)
        AddFolder(argument, inputs);
      else
        inputs.push_back({argument, "", 0, FileMessage(argument, ToolText(TToolText::IsFolder))});
      continue;
    }
    // Everything else goes to the reader, which says what is wrong with it.
    inputs.push_back({argument, "", FileBytes(argument), ""});
  }
  return inputs;
}

bool ReadFileList(const std::string& list, bool nullSeparated, std::vector<std::string>& names, std::string& error) {
  const bool standardInput = list == "-";
  const int fd = standardInput ? STDIN_FILENO : open(list.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY);
  if (fd < 0) {
    error = std::strerror(errno);
    return false;
  }
  const char end = nullSeparated ? '\0' : '\n';
  std::string name;
  std::vector<char> buffer(1 << 16);
  for (;;) {
    const ssize_t got = read(fd, buffer.data(), buffer.size());
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) {
      error = std::strerror(errno);
      if (!standardInput) close(fd);
      return false;
    }
    if (got == 0) break;
    for (ssize_t i = 0; i < got; ++i) {
      if (buffer[static_cast<size_t>(i)] != end) {
        name += buffer[static_cast<size_t>(i)];
        continue;
      }
      if (!name.empty()) names.push_back(name);
      name.clear();
    }
  }
  if (!name.empty()) names.push_back(name);
  if (!standardInput) close(fd);
  return true;
}
