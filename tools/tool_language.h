// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// velkor-analyze in the user's language: its messages on standard error go
// through GNU gettext (the C library's), in the language LANGUAGE, LC_ALL,
// LC_MESSAGES or LANG asks for; results (text, JSON, CSV) never change.
// Only the messages' locale category is taken from the environment, so
// numbers keep their decimal point.

// Reads the message locale from the environment and opens the tool's
// catalogue beside the program (../share/locale from its folder, as installed
// and as built). Without a catalogue for the language the texts stay English.
void UseUserLanguage();

// `english` in the user's language (valid for the life of the program), or
// `english` itself before UseUserLanguage or without a translation.
const char* ToolTranslation(const char* english);

// Marks a text for xgettext where it is written; the lookup happens later.
#define N_(text) text
