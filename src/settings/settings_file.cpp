// SPDX-License-Identifier: GPL-3.0-or-later
#include "settings/settings_file.h"

#include <algorithm>
#include <cstdlib>
#include <iterator>

#include "settings/analyzer_settings.h"
#include "analysis/fft.h"
#include "platform/profile_file.h"

namespace {

// The member is a template argument, so each use is a plain function whose address fits the
// table's function pointer. It returns a pointer into the object passed in, which lets one table
// entry serve both loading and saving.
template <auto Member>
int16_t* Field16(TAnalyzerSettings& a) { return &(a.*Member); }
// For fields wider than 16 bits: a sampling rate may go up to 1000000, far beyond 32767.
template <auto Member>
int32_t* Field32(TAnalyzerSettings& a) { return &(a.*Member); }
// Index counts from 0 while the key names count from 1, so MarkerFreq3 is element 2.
template <auto Member, int Index>
int16_t* Element16(TAnalyzerSettings& a) { return &(a.*Member)[Index]; }

constexpr int32_t SampleSizes[] = {8, 16};
constexpr int32_t OpModes[] = {ModeRealTime, ModePostProcess, ModeRecorder};
// The gap is deliberate for loading: a stored 1 is not in the list and reads as the default, 0.
constexpr int32_t Windows[] = {0, 2, 3, 4};
constexpr int32_t ScaleTypes[] = {ScaleLinear, ScaleLogarithmic};
// Must stay within 16 bits, because the field it limits is an int16_t.
constexpr int32_t MaxBlocksPerTick = 1000;

// Fills Choices and ChoiceCount from the same array, so the two cannot disagree. It needs a real
// array; std::size does not compile for a pointer.
#define CHOICES(list) list, std::size(list)
using R = TSettingRule;

// Write order; loading reads the same keys. Ranges are those the dialogs
// enforce, so a hand-edited file can never make the analysis divide by zero
// or index out of range.
const TSettingKey SettingKeys[] = {
    {"Device", "DeviceID", "0", Field16<&TAnalyzerSettings::DeviceID>, nullptr, R::Clamp, 0, 255, nullptr, 0},
    {"Device", "SampleSize", "8", Field16<&TAnalyzerSettings::SampleSize>, nullptr, R::Choice, 0, 0, CHOICES(SampleSizes)},
    {"Mode", "OpMode", "3", Field16<&TAnalyzerSettings::OpMode>, nullptr, R::Choice, 0, 0, CHOICES(OpModes)},
    {"Settings", "fft_size", "512", Field16<&TAnalyzerSettings::FFTSize>, nullptr, R::Choice, 0, 0, CHOICES(::FFTSizes)},
    {"Settings", "SamplingRate", "11025", nullptr, Field32<&TAnalyzerSettings::SamplingRate>, R::Rate, 1, 1000000, nullptr, 0},
    {"Settings", "AverageBlocks", "4", Field16<&TAnalyzerSettings::AverageBlocks>, nullptr, R::Average, 1, 1000, nullptr, 0},
    {"Settings", "OverlapPercent", "0", Field16<&TAnalyzerSettings::OverlapPercent>, nullptr, R::Clamp, 0, 99, nullptr, 0},
    {"Settings", "SmoothingWindow", "0", Field16<&TAnalyzerSettings::SmoothingWindow>, nullptr, R::Choice, 0, 0, CHOICES(Windows)},
    {"Scaling", "AutoScale", "0", Field16<&TAnalyzerSettings::AutoScale>, nullptr, R::Flag, 0, 1, nullptr, 0},
    {"Scaling", "GainDB", "20", Field16<&TAnalyzerSettings::GainDB>, nullptr, R::Absolute, 0, 96, nullptr, 0},
    {"Scaling", "ScaleType", "0", Field16<&TAnalyzerSettings::ScaleType>, nullptr, R::Choice, 0, 0, CHOICES(ScaleTypes)},
    {"Scaling", "PlotRangeDB", "48", Field16<&TAnalyzerSettings::PlotRangeDB>, nullptr, R::Absolute, 6, 96, nullptr, 0},
    {"Markers", "MarkerEnable1", "0", Element16<&TAnalyzerSettings::MarkerEnable, 0>, nullptr, R::Flag, 0, 1, nullptr, 0},
    {"Markers", "MarkerFreq1", "1000", Element16<&TAnalyzerSettings::MarkerFreq, 0>, nullptr, R::AsRead, 0, 0, nullptr, 0},
    {"Markers", "MarkerEnable2", "0", Element16<&TAnalyzerSettings::MarkerEnable, 1>, nullptr, R::Flag, 0, 1, nullptr, 0},
    {"Markers", "MarkerFreq2", "2000", Element16<&TAnalyzerSettings::MarkerFreq, 1>, nullptr, R::AsRead, 0, 0, nullptr, 0},
    {"Markers", "MarkerEnable3", "0", Element16<&TAnalyzerSettings::MarkerEnable, 2>, nullptr, R::Flag, 0, 1, nullptr, 0},
    {"Markers", "MarkerFreq3", "3000", Element16<&TAnalyzerSettings::MarkerFreq, 2>, nullptr, R::AsRead, 0, 0, nullptr, 0},
    {"Trigger", "Enable", "0", Field16<&TAnalyzerSettings::TriggerEnable>, nullptr, R::Flag, 0, 1, nullptr, 0},
    {"Trigger", "AutoReset", "0", Field16<&TAnalyzerSettings::TriggerAutoReset>, nullptr, R::Flag, 0, 1, nullptr, 0},
    {"Trigger", "Threshold", "0", nullptr, Field32<&TAnalyzerSettings::TriggerThreshold>, R::Clamp, -32767, 32767, nullptr, 0},
    {"Position", "MainX", "20", Field16<&TAnalyzerSettings::MainX>, nullptr, R::AsRead, 0, 0, nullptr, 0},
    {"Position", "MainY", "20", Field16<&TAnalyzerSettings::MainY>, nullptr, R::AsRead, 0, 0, nullptr, 0},
    {"Position", "MainW", "500", Field16<&TAnalyzerSettings::MainW>, nullptr, R::AsRead, 0, 0, nullptr, 0},
    {"Position", "MainH", "400", Field16<&TAnalyzerSettings::MainH>, nullptr, R::AsRead, 0, 0, nullptr, 0},
    {"ViewStatus", "TimeSeries", "0", Field16<&TAnalyzerSettings::ShowTimeSeries>, nullptr, R::AsRead, 0, 0, nullptr, 0},
    {"ViewStatus", "VelkorPlot", "1", Field16<&TAnalyzerSettings::ShowSpectrum>, nullptr, R::AsRead, 0, 0, nullptr, 0},
    {"ViewStatus", "Spectrogram", "0", Field16<&TAnalyzerSettings::ShowSpectrogram>, nullptr, R::AsRead, 0, 0, nullptr, 0},
    {"ViewStatus", "SurfacePlot", "0", Field16<&TAnalyzerSettings::ShowSurface>, nullptr, R::AsRead, 0, 0, nullptr, 0},
    {"Speed", "BlocksPerTick", "1", Field16<&TAnalyzerSettings::BlocksPerTick>, nullptr, R::Clamp, 0, MaxBlocksPerTick, nullptr, 0},
    {"Overview", "Shown", "0", Field16<&TAnalyzerSettings::ShowOverview>, nullptr, R::Flag, 0, 1, nullptr, 0},
    {"Analysis", "LargeTransforms", "0", Field16<&TAnalyzerSettings::LargeTransforms>, nullptr, R::Flag, 0, 1, nullptr, 0},
    {"Analysis", "PrecisePeak", "0", Field16<&TAnalyzerSettings::PrecisePeak>, nullptr, R::Flag, 0, 1, nullptr, 0},
    {"Analysis", "GaplessRealTime", "0", Field16<&TAnalyzerSettings::GaplessRealTime>, nullptr, R::Flag, 0, 1, nullptr, 0},
    {"Input", "Kind", "0", Field16<&TAnalyzerSettings::InputKind>, nullptr, R::Clamp, InputKindUnknown, InputKindByNumber, nullptr, 0},
    {"Measuring", "Enabled", "0", Field16<&TAnalyzerSettings::MeasuringDefaults>, nullptr, R::Flag, 0, 1, nullptr, 0},
};
#undef CHOICES

}  // namespace

// Changes nothing itself: it takes the full 32-bit number and returns the result, and the caller
// stores it. Narrowing before this call would let a large number wrap into a valid-looking one.
int32_t ApplySettingRule(const TSettingKey& key, int32_t value) {
  switch (key.Rule) {
    case R::AsRead:
      // Range is left to the caller: the store limits 16-bit fields afterwards, so a MarkerFreq1
      // of 40000 ends as 32767.
      return value;
    case R::Clamp:
      // Needs Min <= Max in the table entry. A DeviceID of 300 becomes 255, and -1 becomes 0.
      return std::clamp(value, key.Min, key.Max);
    case R::Choice:
      // The count ends the search, not a terminator, so 0 can be an ordinary choice. A SampleSize
      // of 12 is not found and gives 8. The default is returned without being looked up, so a new
      // entry's default must itself be in its list.
      return std::find(key.Choices, key.Choices + key.ChoiceCount, value) != key.Choices + key.ChoiceCount
                 ? value
                 : ParseLeadingInt(key.Default);
    // The sign is dropped before the limits apply: a GainDB of -20 becomes 20 and -200 becomes 96,
    // while a PlotRangeDB of 0 rises to 6.
    case R::Absolute:
      // In 64 bits: the absolute value of the smallest integer does not fit in 32.
      return static_cast<int32_t>(std::clamp<int64_t>(std::llabs(value), key.Min, key.Max));
    case R::Rate:
      // Min is not consulted here: -5 gives the default 11025 rather than 1, and 2000000 gives
      // 1000000.
      return value <= 0 ? ParseLeadingInt(key.Default) : std::min(value, key.Max);
    case R::Flag:
      // Min and Max play no part; -1 and 7 both become 1.
      return value != 0 ? 1 : 0;
    case R::Average:
      // Tested before the clamp, which would otherwise turn 1000 into 20. So 999 gives 20, 1000
      // and 5000 give 1000, and 0 gives 1. The limits are fixed here, not taken from the key.
      if (value >= 1000) return 1000;
      return std::clamp(value, 1, 20);
  }
  // Reached only by a rule without a case above; its value passes through unchecked.
  return value;
}

// With SettingKeysEnd this forms a half-open range over the table, whose name and size stay
// private to this file.
const TSettingKey* SettingKeysBegin() { return std::begin(SettingKeys); }
// One past the last key: compare with it, never read through it.
const TSettingKey* SettingKeysEnd() { return std::end(SettingKeys); }
