// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The program's string table: every message, label and help keyword by number.

#include <cstddef>
#include <string>

#include "resources/ids.h"

// Loads string `id` (in the user's language when a translator is set, UTF-8)
// into one shared buffer and returns it; the next call overwrites it. The
// English texts all fit in 256 bytes. An unknown id leaves the buffer as it was
// and reports "StringTable entry %d not found" through the error handler.
const char* LoadResString(int id);

// The written English text of string `id`, whatever the language: help
// keywords name the help page's anchors. Null for an unknown id.
const char* EnglishResString(int id);

// The user's language for the tables: given a table's context ("StringTable",
// "Menu", "Dialog") and an English text, returns its translation (UTF-8,
// valid until the next call) or null to keep the English text. Without one
// (the default) every text is the written English.
using TTextTranslator = const char* (*)(const char* context, const char* english);
void SetTextTranslator(TTextTranslator translator);
// Whether texts go through a translator (a language other than English is in force).
bool TextTranslatorSet();
// `english` through the translator set, or `english` itself.
const char* TranslateText(const char* context, const char* english);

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
