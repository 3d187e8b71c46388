// SPDX-License-Identifier: GPL-3.0-or-later
// The one writer of the configuration: a whole new value is compared with the
// one in force, what the difference needs is done, and one event says what
// the change reaches.

#include <algorithm>
#include <array>
#include <iterator>
#include <optional>

#include "acquisition/analyzer.h"
#include "acquisition/pipeline_config.h"
#include "analysis/fft.h"
#include "settings/settings_store.h"

namespace {

// How far a difference reaches, narrowest first; a change raises the widest
// of its differences.
enum class TReach { None, Readouts, Display, Scaling, Analysis };

template <auto Member>
bool Differs(const TAnalyzerSettings& a, const TAnalyzerSettings& b) {
  return !(a.*Member == b.*Member);
}
template <auto Member>
bool ArrayDiffers(const TAnalyzerSettings& a, const TAnalyzerSettings& b) {
  return !std::equal(std::begin(a.*Member), std::end(a.*Member), std::begin(b.*Member));
}

using S = TAnalyzerSettings;
struct TFieldReach {
  bool (*Changed)(const S&, const S&);
  TReach Reach;
};

// Fields not listed (overlap, trigger, speed, view flags, placement, the kind
// of input) are read where they are used: nobody needs telling. The mode has
// an event of its own.
constexpr TFieldReach FieldReaches[] = {
    {Differs<&S::FFTSize>, TReach::Analysis},
    {Differs<&S::SamplingRate>, TReach::Analysis},
    {Differs<&S::SampleBits>, TReach::Analysis},
    {Differs<&S::DeviceID>, TReach::Analysis},
    {Differs<&S::SampleSize>, TReach::Analysis},
    {Differs<&S::ScaleType>, TReach::Scaling},
    {Differs<&S::AutoScale>, TReach::Scaling},
    {Differs<&S::GainDB>, TReach::Scaling},
    {Differs<&S::PlotRangeDB>, TReach::Scaling},
    {ArrayDiffers<&S::MarkerEnable>, TReach::Scaling},
    {ArrayDiffers<&S::MarkerFreq>, TReach::Scaling},
    {Differs<&S::Display>, TReach::Display},
    {Differs<&S::AverageBlocks>, TReach::Readouts},
    {Differs<&S::SmoothingWindow>, TReach::Readouts},
    {Differs<&S::LargeTransforms>, TReach::Readouts},
    {Differs<&S::PrecisePeak>, TReach::Readouts},
    {Differs<&S::GaplessRealTime>, TReach::Readouts},
};

TReach WidestReach(const S& before, const S& after) {
  TReach widest = TReach::None;
  for (const TFieldReach& f : FieldReaches)
    if (f.Changed(before, after)) widest = std::max(widest, f.Reach);
  return widest;
}

bool OnlyGainDiffers(TAnalyzerSettings before, const TAnalyzerSettings& after) {
  before.GainDB = after.GainDB;
  return before == after;
}

constexpr std::array<TSettingsChange, 5> EventOfReach{
    TSettingsChange::Readouts,  // None: not raised
    TSettingsChange::Readouts, TSettingsChange::Display, TSettingsChange::Scaling, TSettingsChange::Analysis};

// The event a change raises apart from its mode, if any.
std::optional<TSettingsChange> EventOf(TReach reach, const S& before, const S& after, TChangeSource source) {
  if (reach == TReach::None) return std::nullopt;
  if (source == TChangeSource::Toolbar) {
    // The toolbar's own field shows what it changed already: a new average
    // needs nobody told, a new gain only the spectrum.
    if (reach == TReach::Readouts) return std::nullopt;
    if (OnlyGainDiffers(before, after)) return TSettingsChange::Gain;
  }
  return EventOfReach[static_cast<size_t>(reach)];
}

}  // namespace

void TAnalyzer::ApplySettingsChange(const TAnalyzerSettings& next, TChangeSource source) {
  if (DialogDepth > 0) {
    // An Options dialog is open: what it hands over is in force at once (its
    // next OK starts from it); the consequences follow when it closes.
    Settings = next;
    Pipeline.Configure(PipelineConfigOf(Settings));
    return;
  }
  const TAnalyzerSettings before = Settings;
  Settings = Settled(next, before, source);
  Pipeline.Configure(PipelineConfigOf(Settings));

  const TReach reach = WidestReach(before, Settings);
  if (reach == TReach::Analysis) {
    RestartAnalysis();
  } else if (Settings.SmoothingWindow != before.SmoothingWindow) {
    BuildWindowTable();
  }
  if (!(Settings.Display == before.Display)) TSettingsStore().SaveDisplay(Settings.Display);

  if (const std::optional<TSettingsChange> change = EventOf(reach, before, Settings, source))
    Shell.SettingsApplied(*change);
  if (Settings.OpMode != before.OpMode) Shell.SettingsApplied(TSettingsChange::Mode);
}

TAnalyzerSettings TAnalyzer::Settled(TAnalyzerSettings next, const TAnalyzerSettings& before, TChangeSource source) {
  // Without the larger sizes on offer, the largest of the others stands in for them.
  if (!next.LargeTransforms && next.FFTSize > LargestStandardFFTSize) next.FFTSize = LargestStandardFFTSize;
  // Another device or precision: the plot range follows the precision and the
  // device is asked again what it takes (which may lower the precision). What
  // the run control hands over, the device has settled already.
  const bool newDevice = next.SampleSize != before.SampleSize || next.DeviceID != before.DeviceID ||
                         next.InputKind != before.InputKind;
  if (newDevice && source != TChangeSource::RunControl) {
    next.FitPlotRange(next.SampleSize);
    next = Run.AskDevice(next);
  }
  return next;
}

void TAnalyzer::RestartAnalysis() {
  Pipeline.ResetAverages();
  Pipeline.ClearSampleBlock();
  Pipeline.PeakValue = 1;
  BuildWindowTable();
}

void TAnalyzer::ApplySettings() {
  Pipeline.Configure(PipelineConfigOf(Settings));
  RestartAnalysis();
  Shell.SettingsApplied(TSettingsChange::Analysis);
}

void TAnalyzer::SetGainDB(int16_t gainDB) {
  TAnalyzerSettings next = Settings;
  next.GainDB = gainDB;
  ApplySettingsChange(next, TChangeSource::Toolbar);
}

void TAnalyzer::SetAverageBlocks(int16_t blocks) {
  TAnalyzerSettings next = Settings;
  next.AverageBlocks = blocks;
  ApplySettingsChange(next, TChangeSource::Toolbar);
}
