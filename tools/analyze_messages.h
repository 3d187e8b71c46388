// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Every text velkor-analyze writes to standard error, in one place: the
// tool's own texts as a table, and the few functions that put a file's name
// in front of a reason ("velkor-analyze: FILE: reason", one line each).

#include <string>

enum class TToolText {
  NotRegularFile,        // a FIFO, a device, a socket named as a file
  IsFolder,              // a folder without -r
  CannotReadFolder,      // %s: the system's reason
  NoSoundFilesInFolder,
  CutShortWhileRead,     // %llu bytes of %llu were there
  CannotReadSamples,     // %s: the system's reason
  TriggerBeyondEightBit,  // %ld: the level
  SettingsTriggerBeyondEightBit,  // %ld: the level
  CannotReadList,        // %s: the system's reason
  CannotKeepInput,       // %s: the system's reason
  StandardInputTwice,
  NoMemoryForReport,
  CannotWriteResults,    // %s: the system's reason
  CannotWriteText,       // %s: the system's reason
  CannotStartThread,     // %s
  OutOfMemory,
  CannotReadSettings,    // %s %s: the file and the system's reason
};

// The text of `id`, with its printf placeholders.
const char* ToolText(TToolText id);

// A file name as one line of text: control characters (a newline in a name)
// written as C escapes, everything else as it is.
std::string PrintableName(const std::string& file);

// "velkor-analyze: FILE: reason\n"; FILE "-" reads as "standard input".
std::string FileMessage(const std::string& file, const std::string& reason);
// "velkor-analyze: reason\n", of no file in particular.
std::string ToolMessage(const std::string& reason);

// Why `path` cannot be opened as a sound file: the system's error text, or
// that it is no regular file. Empty when it opens as a regular file.
std::string OpenFailureReason(const std::string& path);
