#pragma once
// The analyzer: its four parts and the few operations that span them. The GUI
// frame owns one and is its shell; the command-line tool owns one with a
// console shell. Standard C++ only: no Qt in here.
//
//   Settings  persisted values and what derives from them   (settings/)
//   Document  samples, DataLength, Position, the File commands (document/)
//   Pipeline  buffers, plan, window table; block -> frame      (pipeline/)
//   Run       modes, runs, the tick, devices                   (acquisition/)

#include <cstddef>
#include <cstdint>
#include <ctime>
#include <functional>
#include <string>
#include <vector>

#include "acquisition/run_control.h"
#include "document/document.h"
#include "pipeline/analysis_pipeline.h"
#include "platform/analyzer_shell.h"
#include "platform/sound_system.h"
#include "settings/analyzer_settings.h"

constexpr const char* ProgramTitle = "Velkor";

// The Options dialogs, as the engine tells apart what each one's OK implies.
enum class TOptionsPage { Settings, Scaling, Markers, Overlap, Trigger, Device, Speed, AnalysisOptions };

class TAnalyzer {
 public:
  TAnalyzer(TAnalyzerShell& shell, TSoundSystem& sound);
  TAnalyzer(const TAnalyzer&) = delete;
  TAnalyzer& operator=(const TAnalyzer&) = delete;

  TAnalyzerShell& Shell;
  TSoundSystem& Sound;

  // Largest single block the analyzer may allocate; tests lower it to make
  // allocations fail. Allocations above it fail as if memory ran out.
  size_t AllocationLimit = static_cast<size_t>(-1);
  // Calendar time in seconds; tests replace it.
  int32_t (*TimeSource)() = [] { return static_cast<int32_t>(std::time(nullptr)); };
  // The kind of view the frame's next "create child" makes.
  int16_t NextViewKind = ViewSpectrum;

  // In this order: the run control closes its devices before the buffers they use go.
  TAnalyzerSettings Settings;
  TDocument Document{*this};
  TAnalysisPipeline Pipeline{Settings, AllocationLimit};
  TRunControl Run{*this};

  // Constructor steps of the frame: file name from the command line, settings,
  // derived values, initial run and document state.
  void Construct(const std::string& commandLineFile);

  // After settings that change the analysis (size, rate, width): averages and
  // block cleared, derived values and window table rebuilt, and the shell told
  // (every view is laid out and drawn anew).
  void ApplySettings();
  // A dialog's edited copy of the settings takes effect as it stands (the
  // dialog derived what its own fields need). What the change implies
  // follows in EditOptions.
  void ApplySettingsChange(const TAnalyzerSettings& edited);
  // An Options command: a run stops, `edit` lets the user change the settings
  // of `page` (a dialog that hands its copy to ApplySettingsChange and
  // answers true for OK), and what an accepted edit implies follows:
  // recomputed values, a new analysis, the shell told. False on Cancel.
  bool EditOptions(TOptionsPage page, const std::function<bool()>& edit);
  // Settings were changed in place (by a dialog or the toolbar): whoever shows them refreshes.
  void SettingsChanged();
  // The one seek by request (toolbar, views, Rewind, Forward): Position moves
  // to `bytes`, limited to the data and on a whole sample, and the shell hears of it.
  uint32_t SeekTo(uint32_t bytes);
  // A new gain for the spectrum display, with its factor.
  void SetGainDB(int16_t gainDB);
  // A new averaging depth; the running average goes on with it.
  void SetAverageBlocks(int16_t blocks);
  // A message to the user from a widget that has no shell of its own.
  int Tell(const std::string& text, const std::string& caption, unsigned flags);
  // The window table for the current size and window, under a busy cursor.
  void BuildWindowTable();

  // Resizes a byte buffer within AllocationLimit; false (buffer unchanged) when memory runs out.
  bool AllocateBytes(std::vector<uint8_t>& buffer, size_t bytes);
};
