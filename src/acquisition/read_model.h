// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// What the windows see of the analyzer and the little they ask of it.
//
// TReadModel is a const view: the configuration in force, a summary of the
// document, the run state and the frame analysed last. Views, dialogs, the
// toolbar, the status bar and printing read through it and never reach the
// parts themselves. TAnalyzerCommands is everything they may ask: stop a run,
// seek, hand over a new configuration, open a dropped file, tell the user.
// Both are members of the analyzer, which owns the parts they stand for.
// No Qt.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <vector>

#include "acquisition/run_control.h"
#include "document/document.h"
#include "pipeline/analysis_pipeline.h"
#include "platform/sound_system.h"
#include "settings/analyzer_settings.h"
#include "wavefile/sample_source.h"

class TAnalyzer;

// Who hands a configuration over: a toolbar field shows its own change
// already; the run control hands over what the device settled (the device is
// not asked again) and the modes its commands select.
enum class TChangeSource { Dialog, Toolbar, RunControl };

// The Options dialogs. Only the Settings dialog's differs: it notes the rate
// in force before it opens.
enum class TOptionsPage { Settings, Scaling, Markers, Overlap, Trigger, Device, Speed, AnalysisOptions, Display };

// The document as the windows show it.
class TDocumentSummary {
 public:
  explicit TDocumentSummary(const TDocument& document) : D(document) {}

  bool Loaded() const { return D.DocLoaded != 0; }
  // Valid bytes of samples; Position is where the next block is read.
  uint32_t DataLength() const { return D.DataLength; }
  uint32_t Position() const { return D.Position; }
  // The valid samples, DataLength bytes of BytesPerSample each (never past
  // the buffer, whatever DataLength says).
  std::span<const uint8_t> Samples() const { return {D.Data.data(), std::min<size_t>(D.DataLength, D.Data.size())}; }
  // The buffer itself, for a reader on a thread of its own that registered
  // with AddSampleReader (it reads only the first DataLength bytes).
  const std::vector<uint8_t>& SampleBuffer() const { return D.Data; }
  // Where a loaded document's samples came from.
  const TSourceInfo& Source() const { return D.DocSource; }
  const std::string& FileName() const { return D.FileName; }

 private:
  const TDocument& D;
};

// The run as the windows show it, with what the device can do.
class TRunSummary {
 public:
  explicit TRunSummary(const TRunControl& run) : R(run) {}

  // StateRunning, StateStopped, StateRecording or StatePlaying.
  int16_t State() const { return R.RunState; }
  bool Stopped() const { return R.RunState == StateStopped; }
  bool TriggerArmed() const { return R.TriggerArmed != 0; }
  // Calendar seconds of the last start and stop, and now on the same clock.
  int32_t StartTime() const { return R.StartTime; }
  int32_t StopTime() const { return R.StopTime; }
  int32_t Now() const { return R.TimeSource(); }

  int16_t DeviceMaxBits() const { return R.DeviceMaxBits; }
  int32_t MinRate() const { return R.MinRate; }
  int32_t MaxRate() const { return R.MaxRate; }
  bool StandardRatesOnly() const { return R.StandardRatesOnly != 0; }
  bool IsSB16() const { return R.IsSB16 != 0; }

 private:
  const TRunControl& R;
};

class TReadModel {
 public:
  TReadModel(const TAnalyzerSettings& settings, const TDocument& document, const TRunControl& run,
             const TAnalysisPipeline& pipeline, const TSoundSystem& sound)
      : Config(settings), Doc(document), RunView(run), P(pipeline), SoundSystem(sound) {}
  TReadModel(const TReadModel&) = delete;
  TReadModel& operator=(const TReadModel&) = delete;

  // The configuration in force: persisted settings, display options, view flags.
  const TAnalyzerSettings& Settings() const { return Config; }
  const TDocumentSummary& Document() const { return Doc; }
  const TRunSummary& Run() const { return RunView; }
  // The block analysed last: averaged spectrum, peak (also between bins, in
  // hertz), samples. Valid until the next block; its Position is 0. The
  // windows paint the frame each block hands them; this is for one that shows
  // the state before a block arrives (opened mid-run, after a change of
  // settings), asked once and held.
  TSpectrumFrame LatestFrame() const { return P.Frame(); }
  // The sound server is there (a missing one is named in the status bar).
  bool SoundServerAnswers() const { return SoundSystem.ServerAnswers(); }
  // Devices, for the dialogs that list them.
  const TSoundSystem& Sound() const { return SoundSystem; }

 private:
  const TAnalyzerSettings& Config;
  TDocumentSummary Doc;
  TRunSummary RunView;
  const TAnalysisPipeline& P;
  const TSoundSystem& SoundSystem;
};

// The transport buttons of the toolbar.
enum class TTransport { Run, Stop, Record, Play, Rewind, Forward };

class TAnalyzerCommands {
 public:
  explicit TAnalyzerCommands(TAnalyzer& analyzer) : A(analyzer) {}
  TAnalyzerCommands(const TAnalyzerCommands&) = delete;
  TAnalyzerCommands& operator=(const TAnalyzerCommands&) = delete;

  void StopIfRunning();
  // Position moves to `bytes`, limited to the data and on a whole sample;
  // everyone hears of it. The new position.
  uint32_t SeekTo(uint32_t bytes);
  // The one writer: `next` replaces the configuration in force and one
  // change event says how far it reaches.
  void ApplySettingsChange(const TAnalyzerSettings& next, TChangeSource source = TChangeSource::Dialog);
  // An Options command: a run stops, `edit` runs the dialog (true for OK),
  // and what it handed over takes effect as one change when it returns.
  bool EditOptions(TOptionsPage page, const std::function<bool()>& edit);
  // The toolbar's fields.
  void SetGainDB(int16_t gainDB);
  void SetAverageBlocks(int16_t blocks);
  void Transport(TTransport action);
  void OpenDroppedFile(const std::string& path);
  // A message box; the answer (IDOK, IDYES...).
  int Tell(const std::string& text, const std::string& caption, unsigned flags);
  // A reader of the document's samples on a thread of its own registers how
  // to stop it before the samples change.
  void AddSampleReader(const void* owner, std::function<void()> stop);
  void RemoveSampleReader(const void* owner);

 private:
  TAnalyzer& A;
};
