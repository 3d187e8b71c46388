// SPDX-License-Identifier: GPL-3.0-or-later
#include "acquisition/analyzer.h"

#include "acquisition/pipeline_config.h"
#include "analysis/smoothing_window.h"

// Binds the analyzer to its shell and sound system; Construct then brings settings, document, run
// and pipeline to a stopped, empty start state. Settings load first because the later steps read
// them.
TAnalyzer::TAnalyzer(TAnalyzerShell& shell, TSoundSystem& sound) : Shell(shell), Sound(sound) {}

void TAnalyzer::Construct(const std::string& commandLineFile) {
  // Kept whole: a path cut short would open (or later overwrite) another file.
  Document.FileName = commandLineFile;
  Settings.LoadSettings();
  Document.SavedSamplingRate = Settings.SamplingRate;
  Document.SavedBytesPerSample = 1;
  Document.Empty();
  Document.CaptureBase = 0;
  Document.DocLoaded = Document.DocUntitled = Document.DocModified = 0;
  Run.RunState = StateStopped;
  Run.StandardRatesOnly = Run.IsSB16 = 0;
  Run.WaveInActive = Run.WaveOutActive = 0;
  Run.TriggerArmed = 0;
  Settings.ApplySampleSize(Settings.SampleSize);
  Pipeline.YieldInFFT = 0;
  Pipeline.Twiddles.clear();
  Run.StartTime = Run.StopTime = 0;
  Pipeline.PeakBin = 0;
  Pipeline.PeakBinRefined = 0.0;
  Run.SavedTitle.clear();
  // Last, so that the pipeline is configured from the loaded settings with the sample size already
  // applied.
  Pipeline.Configure(PipelineConfigOf(Settings));
}

uint32_t TAnalyzer::SeekTo(uint32_t bytes) {
  Document.Seek(bytes);
  Shell.PositionChanged(false);
  // Position is returned, not the request, since Seek may have limited or aligned it.
  return Document.Position;
}

int TAnalyzer::Tell(const std::string& text, const std::string& caption, unsigned flags) {
  return Shell.MessageBox(text, caption, flags);
}

void TAnalyzer::BuildWindowTable() {
  // Configured before the test, so BlockLength() answers for the present settings; a length of 0
  // leaves the table alone.
  Pipeline.Configure(PipelineConfigOf(Settings));
  if (!WindowIsApplied(Settings.SmoothingWindow) || Pipeline.BlockLength() == 0) return;
  Shell.BeginBusy();
  Pipeline.BuildWindowTable();
  Shell.EndBusy();
}

