// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The keys of the main frame in the settings file, in the order they are
// written, with the rule loading applies to each (the store reads and writes them).

#include <cstddef>
#include <cstdint>

struct TAnalyzerSettings;

// What loading does with a stored value beyond keeping its low 16 bits.
enum class TSettingRule {
  AsRead,    // kept as stored
  Clamp,     // limited to Min .. Max
  Choice,    // one of Choices, else the default
  Absolute,  // absolute value, then limited to Min .. Max
  Rate,      // a value <= 0 becomes the default; limited to Max
  Flag,      // any non-zero value becomes 1
  Average,   // 1 .. 20 or 1000 ("Infinite"); between them 20, outside the nearest end
};

struct TSettingKey {
  const char* Section;
  const char* Key;
  const char* Default;
  int16_t* (*Field16)(TAnalyzerSettings&);  // one of the two is set
  int32_t* (*Field32)(TAnalyzerSettings&);
  TSettingRule Rule;
  int32_t Min;
  int32_t Max;
  const int32_t* Choices;           // for Choice, terminated by 0 unless 0 is first
  size_t ChoiceCount;
};

const TSettingKey* SettingKeysBegin();
const TSettingKey* SettingKeysEnd();

// A stored value after the key's rule.
int32_t ApplySettingRule(const TSettingKey& key, int32_t value);
