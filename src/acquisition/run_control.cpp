// SPDX-License-Identifier: GPL-3.0-or-later
// Run control: starting and stopping a run, the 10 ms tick that analyses one
// block (or, in Post Process at a higher speed, several), the mode commands
// and the transport actions of the toolbar.

#include "acquisition/run_control.h"

#include <algorithm>
#include <chrono>

#include "acquisition/pipeline_config.h"
#include "document/document.h"
#include "platform/analyzer_shell.h"
#include "platform/memory_budget.h"
#include "resources/string_table.h"
#include "settings/analyzer_settings.h"

// Queues the capture header for the next Real Time block. A device that
// refuses mid-run ends the run with a message rather than a silent stall.
bool TRunControl::RequeueCapture() {
  if (WaveIn && WaveHeader && WaveIn->AddBuffer(WaveHeader.get()) == TWaveResult::Ok &&
      WaveIn->Start() == TWaveResult::Ok)
    return true;
  StopRun();
  Shell.MessageBox(LoadResString(StrDeviceFailure), "", MB_ICONHAND);
  return false;
}

// Recorder: Position (and, while recording, DataLength) follow the bytes the
// device has moved. False when no device of the run is open.
bool TRunControl::FollowRecorderPosition() {
  bool recording = RunState == StateRecording;
  if (recording ? !WaveIn : !WaveOut) return false;
  uint32_t base = recording ? Document.CaptureBase : Document.PlayBase;
  uint32_t moved = recording ? WaveIn->GetPosition() : WaveOut->GetPosition();
  // The device never reports more than its header holds; keep Position inside the buffer regardless.
  uint32_t limit = WaveHeader ? WaveHeader->BufferLength : 0;
  // Device positions of 16-bit data stay on a sample boundary.
  Document.FollowDevice(base, std::min(moved, limit), Settings.BytesPerSample(), recording);
  if (recording && Document.Position > base) {
    Journal.Follow(Document.Data.data() + base, Document.Position - base);
    if (const std::string failure = Journal.TakeFailure(); !failure.empty()) Shell.Notify(failure);
  }
  Shell.PositionChanged(true);
  return true;
}

// A device whose connection died (its sound server went away) ends the run on
// this tick: a recording keeps every sample that arrived before, and the user
// hears of it once. The dead device is closed here and never touched again.
bool TRunControl::EndRunOnLostDevice() {
  const bool lostIn = WaveInActive && WaveIn && WaveIn->Lost();
  const bool lostOut = WaveOutActive && WaveOut && WaveOut->Lost();
  if (!lostIn && !lostOut) return false;
  if (Settings.OpMode == ModeRecorder) FollowRecorderPosition();
  StopRun();
  Shell.MessageBox(LoadResString(StrDeviceFailure), "", MB_ICONHAND);
  return true;
}

namespace {

// A tick analyses at most this many gapless blocks; the rest wait in the stream.
constexpr int MaxGaplessBlocksPerTick = 64;

}  // namespace

// Gapless Real Time: every whole block the stream holds, each a hop after the
// last, through the trigger and the analysis; the views redraw once.
void TRunControl::GaplessTick() {
  if (!WaveIn || !GaplessCapture.Collect(*WaveIn)) {
    StopRun();
    Shell.MessageBox(LoadResString(StrDeviceFailure), "", MB_ICONHAND);
    return;
  }
  const size_t blockBytes = static_cast<size_t>(Settings.FFTSize) * Settings.BytesPerSample();
  const size_t hopBytes = static_cast<size_t>(Settings.HopSamples()) * Settings.BytesPerSample();
  int analysed = 0;
  while (RunState == StateRunning && analysed < MaxGaplessBlocksPerTick &&
         GaplessCapture.Available() >= blockBytes) {
    const bool skip = Settings.TriggerEnable && TriggerTest() == 0 && TriggerArmed;
    if (!skip) FetchBlock(Pipeline.SampleBlock.data());
    GaplessCapture.Consume(hopBytes);
    if (skip) continue;
    if (Settings.TriggerEnable && !TriggerArmed) StopRun();  // fired without re-arm: this block is the last
    if (const auto frame = AnalyseFetchedBlock()) Shell.BlockAnalysed(*frame);
    ++analysed;
  }
  if (analysed > 0) Shell.TickAnalysed();
}

// The mode part of a tick: true when a block was fetched into SampleBlock.
// Without `showNow` the position readout is left to the end of the tick.
bool TRunControl::FetchNextBlock(bool showNow) {
  const uint32_t blockBytes = static_cast<uint32_t>(Settings.FFTSize) * Settings.BytesPerSample();
  const uint32_t hopBytes = static_cast<uint32_t>(Settings.HopSamples()) * Settings.BytesPerSample();

  switch (Settings.OpMode) {
    case ModeRealTime:
      if (!WaveHeader || !(WaveHeader->Flags & WHDR_DONE)) return false;
      if (Settings.TriggerEnable && TriggerTest() == 0 && TriggerArmed) {
        RequeueCapture();
        return false;
      }
      FetchBlock(Pipeline.SampleBlock.data());
      return true;

    case ModePostProcess:
      if (static_cast<uint64_t>(Document.Position) + blockBytes >= Document.DataLength) {
        StopRun();
        Document.Rewind();
        if (showNow) Shell.PositionChanged(false);
        return false;
      }
      if (Settings.TriggerEnable && TriggerTest() == 0 && TriggerArmed) {
        Document.Advance(hopBytes);
        if (showNow) Shell.PositionChanged(false);
        return false;
      }
      FetchBlock(Pipeline.SampleBlock.data());
      Document.Advance(hopBytes);
      if (showNow) Shell.PositionChanged(false);
      return true;

    case ModeRecorder: {
      if (!FollowRecorderPosition()) return false;
      if (WaveHeader && (WaveHeader->Flags & WHDR_DONE)) StopRun();
      if (blockBytes >= Document.Position) return false;
      FetchBlock(Pipeline.SampleBlock.data());
      return true;
    }
    default:
      return false;
  }
}

TRunControl::~TRunControl() {
  CloseCapture();
  ClosePlayback();
}

void TRunControl::StartRun() {
  switch (Settings.OpMode) {
    case ModeRealTime:
      CloseCapture();
      OpenCapture();
      if (!WaveInActive) {
        RunState = StateStopped;
        return;
      }
      RunState = StateRunning;
      break;
    case ModePostProcess:
      if (Document.DataLength == 0) {
        Shell.MessageBox(LoadResString(StrOpenWaveFile), "", MB_ICONASTERISK);
        RunState = StateStopped;
        return;
      }
      RunState = StateRunning;
      break;
    case ModeRecorder:
      if (RunState == StateRecording) {
        CloseCapture();
        {
          TAnalyzerSettings settled = AskDevice(Settings);
          // Samples recorded into an open document take its width: mixed widths would garble it.
          if (Document.DocLoaded) settled.SampleBits = Settings.SampleBits;
          HandOver(settled);
        }
        OpenCapture();
        if (!WaveInActive) {
          RunState = StateStopped;
          return;
        }
      } else if (RunState == StatePlaying) {
        if (Document.Position == Document.DataLength) Document.Rewind();
        ClosePlayback();
        OpenPlayback();
        if (!WaveOutActive) {
          RunState = StateStopped;
          return;
        }
      } else {
        return;  // Recorder runs begin only through Rec or Play
      }
      break;
    default:
      return;
  }

  StartTime = TimeSource();
  if (Settings.TriggerEnable) TriggerArmed = 1;
  // The run computes with the configuration in force as it starts.
  Pipeline.Configure(PipelineConfigOf(Settings));
  Pipeline.ResetAverages();
  Pipeline.PeakValue = 1;
  // Without a table nothing can be analysed: undo the start so no device stays open.
  if (!Pipeline.BuildTwiddles(Settings.FFTSize)) {
    if (Pipeline.BlockLength() != 0) Shell.MessageBox(LoadResString(StrInsufficientMemory), "Warning", MB_OK);
    StopRun();
    return;
  }
  Shell.RunStateChanged();
  if (!Shell.SetRunTimer()) {
    Shell.MessageBox(LoadResString(StrTimerFailure), "Stop", MB_ICONHAND);
    // A run without its timer would hold the device and never advance.
    StopRun();
  }
}

void TRunControl::StopRun() {
  if (WaveInActive) CloseCapture();
  if (WaveOutActive) ClosePlayback();
  Shell.KillRunTimer();
  if (RunState == StateRecording) Shell.SetCaption(SavedTitle);
  RunState = StateStopped;
  StopTime = TimeSource();
  Shell.RunStateChanged();
}

void TRunControl::OnTimer(int timerId) {
  if (timerId != RunTimerId) return;
  Sound.Poll();
  if (RunState == StateStopped) return;
  if (EndRunOnLostDevice()) return;
  if (Settings.OpMode == ModeRealTime && GaplessCapture.Active()) return GaplessTick();
  if (Settings.OpMode != ModePostProcess || Settings.BlocksPerTick == 1) {
    RunStep(true);
    return;
  }

  // Several steps, each exactly as a tick of its own would analyse it; the
  // views and the position readout are told once, at the end.
  using Clock = std::chrono::steady_clock;
  const Clock::time_point deadline = Clock::now() + std::chrono::milliseconds(TickBudgetMs);
  const int16_t blocks = Settings.BlocksPerTick;
  bool analysed = false;
  for (int step = 0; RunState != StateStopped; ++step) {
    if (blocks == BlocksAsFastAsPossible ? step > 0 && Clock::now() >= deadline : step >= blocks) break;
    analysed = RunStep(false) || analysed;
  }
  Shell.PositionChanged(false);
  if (analysed) Shell.TickAnalysed();
}

bool TRunControl::RunStep(bool showNow) {
  const uint32_t blockPosition = Document.Position;
  if (!FetchNextBlock(showNow)) return false;

  if (Settings.TriggerEnable && !TriggerArmed) StopRun();  // fired without re-arm: this block is the last
  if (Settings.OpMode == ModeRealTime && RunState == StateRunning && !RequeueCapture()) return false;

  // Every block is told, with its spectrum; the views show the newest once per tick.
  if (const auto frame = AnalyseFetchedBlock(blockPosition)) Shell.BlockAnalysed(*frame);
  if (showNow) Shell.TickAnalysed();
  return true;
}

std::optional<TSpectrumFrame> TRunControl::AnalyseFetchedBlock(uint32_t position) {
  if (!Settings.FrequencyViewShown()) return std::nullopt;
  return Pipeline.AnalyseLoadedBlock(position);
}

void TRunControl::CMPostProcess() {
  StopIfRunning();
  // A recording's spare room goes back; the data itself stays.
  if (Document.BufferSize > Document.DataLength) Document.SamplesChanging();
  if (Document.BufferSize > Document.DataLength && !Memory.AllocateBytes(Document.Data, Document.DataLength))
    Shell.MessageBox(LoadResString(StrInsufficientMemory), "Stop", MB_OK);
  Document.BufferSize = Document.DataLength;
  SelectMode(ModePostProcess);
}

void TRunControl::CMRecorder() {
  StopIfRunning();
  SelectMode(ModeRecorder);
}

void TRunControl::SelectMode(int16_t mode) {
  if (Settings.OpMode == mode) {
    // Nothing changes; the clicked item lost its check mark, and the toolbar is built as for any mode command.
    Shell.UpdateModeMenu();
    Shell.RebuildToolbar();
    return;
  }
  TAnalyzerSettings next = Settings;
  next.OpMode = mode;
  HandOver(next);
}

void TRunControl::ActionRun() { StartRun(); }

void TRunControl::ActionStop() { StopRun(); }

void TRunControl::StartRecording() {
  if (RunState == StateRecording) return;
  if (RunState == StatePlaying) StopRun();
  RunState = StateRecording;
  StartRun();
}

void TRunControl::ActionPlay() {
  if (RunState == StatePlaying) return;
  if (RunState == StateRecording) StopRun();
  RunState = StatePlaying;
  StartRun();
}

void TRunControl::SeekTo(uint32_t bytes) {
  Document.Seek(bytes);
  Shell.PositionChanged(false);
}

void TRunControl::ActionRewind() {
  StopIfRunning();
  SeekTo(0);
}

void TRunControl::ActionForward() {
  StopIfRunning();
  SeekTo(Document.DataLength);
}
