/*
 * Turns command line arguments into one flat list of inputs, in the order given. A folder is
 * either walked, its sound files sorted by path, or refused; anything else is passed on with its
 * size and no further check. Refusals are entries of the same list, so a bad argument keeps its
 * place and does not stop the others.
 */
#include "input_list.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <system_error>

#include "analyze_options.h"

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

std::string Refusal(const std::string& text) { return std::string(AnalyzeProgram) + ": " + text + "\n"; }

// The sound files below `folder`, sorted; an unreadable folder is one refused entry.
void AddFolder(const std::string& folder, std::vector<TInputFile>& inputs) {
  std::vector<std::string> found;
  std::error_code error;
  fs::recursive_directory_iterator walk(folder, fs::directory_options::none, error);
  for (; !error && walk != fs::recursive_directory_iterator(); walk.increment(error)) {
    // Kept apart from the walk's own error, so an entry whose type cannot be read is skipped
    // without ending the walk.
    std::error_code typeError;
    if (walk->is_regular_file(typeError) && IsSoundFileName(walk->path().filename().string()))
      found.push_back(walk->path().string());
  }
  if (error) {
    inputs.push_back({folder, 0, Refusal("cannot read the folder " + folder + ": " + error.message())});
    return;
  }
  if (found.empty()) {
    inputs.push_back({folder, 0, Refusal("no sound files (*.wav, *.flac, ...) in " + folder)});
    return;
  }
  // Directory order is unspecified; sorting makes the list repeatable.
  std::sort(found.begin(), found.end());
  for (std::string& path : found) inputs.push_back({path, FileBytes(path), ""});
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
    std::error_code error;
    if (!argument.empty() && fs::is_directory(argument, error)) {
      if (recursive)
        AddFolder(argument, inputs);
      else
        inputs.push_back({argument, 0, Refusal(argument + " is a folder (-r analyses the sound files in it)")});
      continue;
    }
    // Everything else goes to the reader, which says what is wrong with it.
    inputs.push_back({argument, FileBytes(argument), ""});
  }
  return inputs;
}
