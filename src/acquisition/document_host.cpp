// SPDX-License-Identifier: GPL-3.0-or-later
// The analyzer's answers to the document's File commands: what a command
// means for the run, the configuration, the menus and the recording journal.

#include "acquisition/analyzer.h"
#include "resources/ids.h"

void TAnalyzer::StopRun() { Run.StopIfRunning(); }

void TAnalyzer::PutFormatInForce(int32_t samplingRate, int bitsPerSample) {
  TAnalyzerSettings next = Settings;
  next.SamplingRate = samplingRate;
  next.ApplySampleSize(bitsPerSample);
  ApplySettingsChange(next);
}

namespace {

// Close, Save and Save As go together; Device... is the opposite, since the
// device cannot change under an open document.
void EnableDocumentMenus(TAnalyzerShell& shell, bool documentOpen) {
  shell.EnableMenuItem(CM_FILECLOSE, documentOpen);
  shell.EnableMenuItem(CM_FILESAVE, documentOpen);
  shell.EnableMenuItem(CM_FILESAVEAS, documentOpen);
  shell.EnableMenuItem(CM_DEVICE, !documentOpen);
}

}  // namespace

void TAnalyzer::DocumentOpened(int16_t mode) {
  EnableDocumentMenus(Shell, true);
  if (Settings.OpMode == ModeRealTime) Run.SelectMode(mode);
}

void TAnalyzer::DocumentClosed() { EnableDocumentMenus(Shell, false); }

void TAnalyzer::ProbeDevice() { Run.ProbeDevice(); }

void TAnalyzer::DiscardJournal() { Run.Journal.Discard(); }

void TAnalyzer::AdoptJournal(const std::string& path) { Run.Journal.Adopt(path); }
