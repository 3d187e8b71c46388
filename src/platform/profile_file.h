// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A private-profile (INI) file: read a key with a default, write a key in place
// keeping every other line; a new file gets its sections and keys in write
// order. Section and key names match regardless of case. Every call reads or
// rewrites the file, so readers always see what the last writer stored.

#include <cstdint>
#include <string>
#include <vector>

#include "platform/safe_file.h"

// $VELKOR_INI when set, else velkor.ini in $XDG_CONFIG_HOME (default ~/.config).
std::string SettingsFilePath();

// The stored text of [section] key, or `defaultText` when the file or the key
// is missing; cut to bufferChars - 1 characters, as a fixed buffer would.
std::string ReadProfileString(const std::string& section, const std::string& key, const std::string& defaultText,
                              size_t bufferChars, const std::string& path = SettingsFilePath());

// Stores `value` under [section] key (adding the section or key when missing).
// Returns false when the file could not be written.
bool WriteProfileString(const std::string& section, const std::string& key, const std::string& value,
                        const std::string& path = SettingsFilePath());

// Several keys in one rewrite of the file (one read, one safe write): the
// outcome says why the file could not be written.
struct TProfileEntry {
  std::string Section, Key, Value;
};
TSaveOutcome WriteProfileStrings(const std::vector<TProfileEntry>& entries, const std::string& path = SettingsFilePath());

// The leading decimal number of `text`: leading blanks skipped, optional sign,
// digits up to the first non-digit; no digits give 0. Saturates at the 32-bit limits.
int32_t ParseLeadingInt(const std::string& text);

// ReadProfileString then ParseLeadingInt.
int32_t ReadProfileInt(const std::string& section, const std::string& key, const std::string& defaultText,
                       size_t bufferChars, const std::string& path = SettingsFilePath());
