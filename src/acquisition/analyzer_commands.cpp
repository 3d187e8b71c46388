// SPDX-License-Identifier: GPL-3.0-or-later
// What the windows may ask (read_model.h), carried out by the analyzer. Here
// and not beside the read model, so that the windows' header and the
// analyzer's do not include each other.

#include <utility>

#include "acquisition/analyzer.h"
#include "acquisition/read_model.h"

void TAnalyzerCommands::StopIfRunning() { A.Run.StopIfRunning(); }

uint32_t TAnalyzerCommands::SeekTo(uint32_t bytes) { return A.SeekTo(bytes); }

void TAnalyzerCommands::ApplySettingsChange(const TAnalyzerSettings& next, TChangeSource source) {
  A.ApplySettingsChange(next, source);
}

bool TAnalyzerCommands::EditOptions(TOptionsPage page, const std::function<bool()>& edit) {
  return A.EditOptions(page, edit);
}

void TAnalyzerCommands::SetGainDB(int16_t gainDB) { A.SetGainDB(gainDB); }

void TAnalyzerCommands::SetAverageBlocks(int16_t blocks) { A.SetAverageBlocks(blocks); }

void TAnalyzerCommands::Transport(TTransport action) { A.Transport(action); }

void TAnalyzerCommands::OpenDroppedFile(const std::string& path) { A.Document.OpenDroppedFile(path); }

int TAnalyzerCommands::Tell(const std::string& text, const std::string& caption, unsigned flags) {
  return A.Tell(text, caption, flags);
}

void TAnalyzerCommands::AddSampleReader(const void* owner, std::function<void()> stop) {
  A.Document.AddSampleReader(owner, std::move(stop));
}

void TAnalyzerCommands::RemoveSampleReader(const void* owner) { A.Document.RemoveSampleReader(owner); }
