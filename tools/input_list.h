#pragma once
// The files the command line names: files as given, folders (with -r) as the
// sound files in them and below them, in name order.

#include <cstdint>
#include <string>
#include <vector>

struct TInputFile {
  std::string Path;
  uint64_t Bytes = 0;   // the file's size, for the progress bar's estimate
  std::string Refusal;  // set: not analysed, this goes to standard error
};

std::vector<TInputFile> ListInputFiles(const std::vector<std::string>& arguments, bool recursive);

// True for the names a folder walk picks up (*.wav, *.flac, ... in any case).
bool IsSoundFileName(const std::string& name);
