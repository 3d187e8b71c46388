#pragma once
// The program's string table: every message, label and help keyword by number.

#include <cstddef>
#include <string>

#include "resources/ids.h"

// Loads string `id` into one shared 256-byte buffer and returns it; the next
// call overwrites it. An unknown id leaves the buffer as it was and reports
// "StringTable entry %d not found" through the error handler.
const char* LoadResString(int id);

// Where LoadResString reports an unknown id (text, caption "debug"); the GUI
// shows a message box. The default ignores it.
using TStringErrorHandler = void (*)(const char* text);
void SetStringErrorHandler(TStringErrorHandler handler);

// printf-style formatting into a std::string (the texts use %d, %ld, %s, %5.1f ...).
// Numbers always take a decimal point, whatever the process locale.
std::string FormatText(const char* format, ...) __attribute__((format(printf, 1, 2)));
// snprintf with the same numbers as FormatText, into a buffer of `size` bytes.
int FormatInto(char* buffer, size_t size, const char* format, ...) __attribute__((format(printf, 3, 4)));

// The raw table, for tests and tools.
struct TStringEntry {
  int Id;
  const char* Text;
};
const TStringEntry* StringTableBegin();
const TStringEntry* StringTableEnd();
