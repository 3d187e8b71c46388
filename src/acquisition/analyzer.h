// SPDX-License-Identifier: GPL-3.0-or-later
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

#include "acquisition/read_model.h"
#include "acquisition/run_control.h"
#include "document/document.h"
#include "pipeline/analysis_pipeline.h"
#include "platform/analyzer_shell.h"
#include "platform/memory_budget.h"
#include "platform/sound_system.h"
#include "settings/analyzer_settings.h"

class TAnalyzer : private TDocumentHost {
 public:
  TAnalyzer(TAnalyzerShell& shell, TSoundSystem& sound);
  TAnalyzer(const TAnalyzer&) = delete;
  TAnalyzer& operator=(const TAnalyzer&) = delete;

  TAnalyzerShell& Shell;
  TSoundSystem& Sound;

  // Largest single block the parts may allocate (tests lower it).
  TMemoryBudget Memory;

  // In this order: the run control closes its devices before the buffers they use go.
  TAnalyzerSettings Settings;
  TDocument Document{Settings, Shell, Memory, static_cast<TDocumentHost&>(*this)};
  TAnalysisPipeline Pipeline{Memory};
  TRunControl Run{Settings,
                  [this](const TAnalyzerSettings& next) { ApplySettingsChange(next, TChangeSource::RunControl); },
                  Document, Pipeline, Sound, Shell, Memory};

  // What the windows read, and what they may ask (read_model.h).
  const TReadModel ReadModel{Settings, Document, Run, Pipeline, Sound};
  TAnalyzerCommands Commands{*this};

  // Constructor steps of the frame: file name from the command line, settings,
  // derived values, initial run and document state.
  void Construct(const std::string& commandLineFile);

  // The analysis starts anew (averages and block cleared, window table
  // rebuilt) and the shell is told: every view is laid out and drawn anew.
  void ApplySettings();
  // The one writer of the configuration (settings_writer.cpp): `next`
  // replaces the configuration in force, and what the difference needs
  // follows: a new device or precision probes the device again; a new size,
  // rate or width starts the analysis anew; a new window rebuilds the window
  // table; new display options are saved. Then one SettingsApplied says how
  // far the change reaches (none when nothing the shell shows changed); a
  // new operating mode is told as Mode, after any other change it came with.
  // While an Options dialog is open (EditOptions), a handover is in force at
  // once and its consequences follow when the dialog closes.
  void ApplySettingsChange(const TAnalyzerSettings& next, TChangeSource source = TChangeSource::Dialog);
  // An Options command: a run stops, `edit` lets the user change the
  // configuration (a dialog that hands its copies to ApplySettingsChange and
  // answers true for OK), and whatever was handed over takes effect as one
  // change when it returns. False on Cancel.
  bool EditOptions(TOptionsPage page, const std::function<bool()>& edit);
  // Real Time: a run stops and the document closes first; Cancel in its save
  // prompt keeps the document and the mode it lives in.
  void CMRealTime();
  // Record: a playback stops, a new document opens when none is open, and
  // the recording starts (a recording in progress goes on).
  void ActionRec();
  // A transport button or key: Record as ActionRec, the rest the run control's.
  void Transport(TTransport action);
  // The one seek by request (toolbar, views, Rewind, Forward): Position moves
  // to `bytes`, limited to the data and on a whole sample, and the shell hears of it.
  uint32_t SeekTo(uint32_t bytes);
  // The toolbar's fields: a new gain for the spectrum display; a new
  // averaging depth, with which the running average goes on.
  void SetGainDB(int16_t gainDB);
  void SetAverageBlocks(int16_t blocks);
  // A message to the user from a widget that has no shell of its own.
  int Tell(const std::string& text, const std::string& caption, unsigned flags);
  // The window table for the current size and window, under a busy cursor.
  void BuildWindowTable();

 private:
  // What the document's File commands ask of the other parts (document_host.cpp).
  void StopRun() override;
  void PutFormatInForce(int32_t samplingRate, int bitsPerSample) override;
  void DocumentOpened(int16_t mode) override;
  void DocumentClosed() override;
  void ProbeDevice() override;
  void DiscardJournal() override;
  void AdoptJournal(const std::string& path) override;

  // Averages and block cleared, window table rebuilt; nobody told.
  void RestartAnalysis();
  // `next` as it comes into force after `before`: a size kept to those on
  // offer, and a new device or precision asked what it takes.
  TAnalyzerSettings Settled(TAnalyzerSettings next, const TAnalyzerSettings& before, TChangeSource source);
  // Open Options dialogs (a dialog may open another).
  int DialogDepth = 0;
};
