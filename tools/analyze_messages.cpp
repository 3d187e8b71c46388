// SPDX-License-Identifier: GPL-3.0-or-later
#include "analyze_messages.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "analyze_options.h"
#include "tool_language.h"

namespace {

// One row of the message table. Text holds the untranslated wording: ToolText passes it to
// ToolTranslation at each lookup, which lets the table itself be constexpr.
struct TToolTextEntry {
  TToolText Id;
  const char* Text;
};
constexpr TToolTextEntry ToolTexts[] = {
    {TToolText::NotRegularFile, N_("not a regular file (give a pipe as - on standard input)")},
    {TToolText::IsFolder, N_("is a folder (-r analyses the sound files in it)")},
    {TToolText::CannotReadFolder, N_("cannot read the folder: %s")},
    {TToolText::NoSoundFilesInFolder, N_("no sound files (*.wav, *.flac, ...) in this folder")},
    {TToolText::CutShortWhileRead, N_("the file became shorter while it was read (%llu of its %llu bytes are left)")},
    {TToolText::CannotReadSamples, N_("cannot read the samples: %s")},
    {TToolText::TriggerBeyondEightBit, N_("--trigger %ld is beyond the levels of an 8-bit file (-127 to 127)")},
    {TToolText::SettingsTriggerBeyondEightBit,
     N_("note: the settings file's trigger threshold %ld is beyond the levels of an 8-bit file (-127 to 127); the "
     "trigger never fires")},
    {TToolText::CannotReadList, N_("cannot read the file list: %s")},
    {TToolText::CannotKeepInput, N_("cannot keep standard input for reading: %s")},
    {TToolText::StandardInputTwice, N_("standard input (-) can be read only once")},
    {TToolText::NoMemoryForReport, N_("no memory for the report")},
    {TToolText::CannotWriteResults, N_("cannot write the results: %s")},
    {TToolText::CannotWriteText, N_("cannot write: %s")},
    {TToolText::CannotStartThread, N_("cannot start a thread: %s")},
    {TToolText::OutOfMemory, N_("out of memory")},
    {TToolText::CannotReadSettings, N_("cannot read the settings file %s: %s")},
};

}  // namespace

const char* ToolText(TToolText id) {
  // The search goes by Id, so the rows need not follow the order of the enum. A new TToolText
  // value needs a row here, and its placeholders must match the arguments that the callers give
  // FormatText.
  for (const TToolTextEntry& entry : ToolTexts)
    if (entry.Id == id) return ToolTranslation(entry.Text);
  return "";
}

std::string PrintableName(const std::string& file) {
  std::string out;
  for (const char c : file) {
    // Plain char may be signed; without the cast the bytes from 0x80 up would compare as less than
    // 0x20, and a UTF-8 name would come out as escapes. An "é" (c3 a9) passes unchanged.
    const auto byte = static_cast<unsigned char>(c);
    if (byte >= 0x20 && byte != 0x7f) {
      out += c;
      continue;
    }
    // The longest form, such as \x1b, takes four characters and the closing NUL.
    char escaped[8];
    if (c == '\n')
      std::snprintf(escaped, sizeof escaped, "\\n");
    else if (c == '\t')
      std::snprintf(escaped, sizeof escaped, "\\t");
    else if (c == '\r')
      std::snprintf(escaped, sizeof escaped, "\\r");
    else
      std::snprintf(escaped, sizeof escaped, "\\x%02x", byte);
    out += escaped;
  }
  return out;
}

std::string FileMessage(const std::string& file, const std::string& reason) {
  // Only the name goes through PrintableName; the reason is put in as it is, so it must already be
  // one line.
  const std::string name = file == "-" ? std::string(ToolTranslation(N_("standard input"))) : PrintableName(file);
  return std::string(AnalyzeProgram) + ": " + name + ": " + reason + "\n";
}

std::string ToolMessage(const std::string& reason) { return std::string(AnalyzeProgram) + ": " + reason + "\n"; }

std::string OpenFailureReason(const std::string& path) {
  // As the readers open it: without blocking, so that a FIFO without a writer answers at once.
  const int fd = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
  if (fd < 0) return std::strerror(errno);
  struct stat info {};
  const bool statted = fstat(fd, &info) == 0;
  // Saved before close, which may set errno itself. fstat asks the open descriptor, so the answer
  // is about the very object that was opened, whatever happens to the path meanwhile.
  const int error = errno;
  close(fd);
  if (!statted) return std::strerror(error);
  // A folder opens for reading without an error, so it has to be told apart here, ahead of the
  // general test that it would fail too.
  if (S_ISDIR(info.st_mode)) return ToolText(TToolText::IsFolder);
  if (!S_ISREG(info.st_mode)) return ToolText(TToolText::NotRegularFile);
  return {};
}
