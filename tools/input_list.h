// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The files the command line names: files as given, folders (with -r) as the
// sound files in them and below them, in name order, "-" as standard input
// (kept in a temporary file, which a reader can seek in), and the names of a
// file list (--files-from).

#include <cstdint>
#include <string>
#include <vector>

struct TInputFile {
  std::string Path;      // as the user named it
  std::string ReadPath;  // where the samples are when not at Path (standard input)
  uint64_t Bytes = 0;    // the file's size, for the progress bar's estimate
  std::string Refusal;   // set: not analysed, this goes to standard error
};

// The inputs in order; a name "-" is standard input.
std::vector<TInputFile> ListInputFiles(const std::vector<std::string>& arguments, bool recursive);

// The names of the list `list` ("-": standard input), each ended by a newline
// or, with `nullSeparated`, by a NUL byte (the last one may lack its end);
// empty names are skipped. False with `error` set (the system's reason) when
// the list cannot be read.
bool ReadFileList(const std::string& list, bool nullSeparated, std::vector<std::string>& names, std::string& error);

// True for the names a folder walk picks up (*.wav, *.flac, ... in any case).
bool IsSoundFileName(const std::string& name);
