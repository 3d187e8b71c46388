// SPDX-License-Identifier: GPL-3.0-or-later
// Run control: starting and stopping a run, the 10 ms tick that analyses one
// block (or, in Post Process at a higher speed, several), the mode commands
// and the transport actions of the toolbar.

#include <algorithm>
#include <chrono>

#include "acquisition/analyzer.h"
#include "resources/string_table.h"

namespace {

// Queues the capture header for the next Real Time block. A device that
// refuses mid-run ends the run with a message rather than a silent stall.
bool RequeueCapture(TAnalyzer& a) {
  if (a.Run.WaveIn && a.Run.WaveHeader && a.Run.WaveIn->AddBuffer(a.Run.WaveHeader.get()) == TWaveResult::Ok &&
      a.Run.WaveIn->Start() == TWaveResult::Ok)
    return true;
  a.Run.StopRun();
  a.Shell.MessageBox(LoadResString(StrDeviceFailure), "", MB_ICONHAND);
  return false;
}

// Recorder: Position (and, while recording, DataLength) follow the bytes the
// device has moved. False when no device of the run is open.
bool FollowRecorderPosition(TAnalyzer& a) {
  bool recording = a.Run.RunState == StateRecording;
  if (recording ? !a.Run.WaveIn : !a.Run.WaveOut) return false;
  uint32_t base = recording ? a.Document.CaptureBase : a.Document.PlayBase;
  uint32_t moved = recording ? a.Run.WaveIn->GetPosition() : a.Run.WaveOut->GetPosition();
  // The device never reports more than its header holds; keep Position inside the buffer regardless.
  uint32_t limit = a.Run.WaveHeader ? a.Run.WaveHeader->BufferLength : 0;
  // Device positions of 16-bit data stay on a sample boundary.
  a.Document.FollowDevice(base, std::min(moved, limit), a.Settings.BytesPerSample(), recording);
  if (recording && a.Document.Position > base)
    a.Run.Journal.Follow(a.Document.Data.data() + base, a.Document.Position - base);
  a.Shell.PositionChanged(true);
  return true;
}

// A device whose connection died (its sound server went away) ends the run on
// this tick: a recording keeps every sample that arrived before, and the user
// hears of it once. The dead device is closed here and never touched again.
bool EndRunOnLostDevice(TAnalyzer& a) {
  const bool lostIn = a.Run.WaveInActive && a.Run.WaveIn && a.Run.WaveIn->Lost();
  const bool lostOut = a.Run.WaveOutActive && a.Run.WaveOut && a.Run.WaveOut->Lost();
  if (!lostIn && !lostOut) return false;
  if (a.Settings.OpMode == ModeRecorder) FollowRecorderPosition(a);
  a.Run.StopRun();
  a.Shell.MessageBox(LoadResString(StrDeviceFailure), "", MB_ICONHAND);
  return true;
}

// A tick analyses at most this many gapless blocks; the rest wait in the stream.
constexpr int MaxGaplessBlocksPerTick = 64;

// Gapless Real Time: every whole block the stream holds, each a hop after the
// last, through the trigger and the analysis; the views redraw once.
void GaplessTick(TAnalyzer& a) {
  TRunControl& run = a.Run;
  if (!run.WaveIn || !run.GaplessCapture.Collect(*run.WaveIn)) {
    run.StopRun();
    a.Shell.MessageBox(LoadResString(StrDeviceFailure), "", MB_ICONHAND);
    return;
  }
  const size_t blockBytes = static_cast<size_t>(a.Settings.FFTSize) * a.Settings.BytesPerSample();
  const size_t hopBytes = static_cast<size_t>(a.Settings.HopSamples()) * a.Settings.BytesPerSample();
  int analysed = 0;
  while (run.RunState == StateRunning && analysed < MaxGaplessBlocksPerTick &&
         run.GaplessCapture.Available() >= blockBytes) {
    const bool skip = a.Settings.TriggerEnable && run.TriggerTest() == 0 && run.TriggerArmed;
    if (!skip) run.FetchBlock(a.Pipeline.SampleBlock.data());
    run.GaplessCapture.Consume(hopBytes);
    if (skip) continue;
    if (a.Settings.TriggerEnable && !run.TriggerArmed) run.StopRun();  // fired without re-arm: this block is the last
    if (const auto frame = run.AnalyseFetchedBlock()) a.Shell.BlockAnalysed(*frame);
    ++analysed;
  }
  if (analysed > 0) a.Shell.TickAnalysed();
}

// The mode part of a tick: true when a block was fetched into SampleBlock.
// Without `showNow` the position readout is left to the end of the tick.
bool FetchNextBlock(TAnalyzer& a, bool showNow) {
  const uint32_t blockBytes = static_cast<uint32_t>(a.Settings.FFTSize) * a.Settings.BytesPerSample();
  const uint32_t hopBytes = static_cast<uint32_t>(a.Settings.HopSamples()) * a.Settings.BytesPerSample();

  switch (a.Settings.OpMode) {
    case ModeRealTime:
      if (!a.Run.WaveHeader || !(a.Run.WaveHeader->Flags & WHDR_DONE)) return false;
      if (a.Settings.TriggerEnable && a.Run.TriggerTest() == 0 && a.Run.TriggerArmed) {
        RequeueCapture(a);
        return false;
      }
      a.Run.FetchBlock(a.Pipeline.SampleBlock.data());
      return true;

    case ModePostProcess:
      if (static_cast<uint64_t>(a.Document.Position) + blockBytes >= a.Document.DataLength) {
        a.Run.StopRun();
        a.Document.Rewind();
        if (showNow) a.Shell.PositionChanged(false);
        return false;
      }
      if (a.Settings.TriggerEnable && a.Run.TriggerTest() == 0 && a.Run.TriggerArmed) {
        a.Document.Advance(hopBytes);
        if (showNow) a.Shell.PositionChanged(false);
        return false;
      }
      a.Run.FetchBlock(a.Pipeline.SampleBlock.data());
      a.Document.Advance(hopBytes);
      if (showNow) a.Shell.PositionChanged(false);
      return true;

    case ModeRecorder: {
      if (!FollowRecorderPosition(a)) return false;
      if (a.Run.WaveHeader && (a.Run.WaveHeader->Flags & WHDR_DONE)) a.Run.StopRun();
      if (blockBytes >= a.Document.Position) return false;
      a.Run.FetchBlock(a.Pipeline.SampleBlock.data());
      return true;
    }
    default:
      return false;
  }
}

}  // namespace

TRunControl::~TRunControl() {
  CloseCapture();
  ClosePlayback();
}

void TRunControl::StartRun() {
  switch (A.Settings.OpMode) {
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
      if (A.Document.DataLength == 0) {
        A.Shell.MessageBox(LoadResString(StrOpenWaveFile), "", MB_ICONASTERISK);
        RunState = StateStopped;
        return;
      }
      RunState = StateRunning;
      break;
    case ModeRecorder:
      if (RunState == StateRecording) {
        CloseCapture();
        {
          // Samples recorded into an open document take its width: mixed widths would garble it.
          const int16_t bits = A.Settings.SampleBits;
          ProbeDevice();
          if (A.Document.DocLoaded) A.Settings.SampleBits = bits;
        }
        OpenCapture();
        if (!WaveInActive) {
          RunState = StateStopped;
          return;
        }
      } else if (RunState == StatePlaying) {
        if (A.Document.Position == A.Document.DataLength) A.Document.Rewind();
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
  if (A.Settings.TriggerEnable) TriggerArmed = 1;
  A.Pipeline.ResetAverages();
  A.Pipeline.PeakValue = 1;
  // Without a table nothing can be analysed: undo the start so no device stays open.
  if (!A.Pipeline.BuildTwiddles(A.Settings.FFTSize)) {
    if (A.Pipeline.BlockLength() != 0) A.Shell.MessageBox(LoadResString(StrInsufficientMemory), "Warning", MB_OK);
    StopRun();
    return;
  }
  A.Shell.RunStateChanged();
  if (!A.Shell.SetRunTimer()) {
    A.Shell.MessageBox(LoadResString(StrTimerFailure), "Stop", MB_ICONHAND);
    // A run without its timer would hold the device and never advance.
    StopRun();
  }
}

void TRunControl::StopRun() {
  if (WaveInActive) CloseCapture();
  if (WaveOutActive) ClosePlayback();
  A.Shell.KillRunTimer();
  if (RunState == StateRecording) A.Shell.SetCaption(SavedTitle);
  RunState = StateStopped;
  StopTime = TimeSource();
  A.Shell.RunStateChanged();
}

void TRunControl::OnTimer(int timerId) {
  if (timerId != RunTimerId) return;
  A.Sound.Poll();
  if (RunState == StateStopped) return;
  if (EndRunOnLostDevice(A)) return;
  if (A.Settings.OpMode == ModeRealTime && GaplessCapture.Active()) return GaplessTick(A);
  if (A.Settings.OpMode != ModePostProcess || A.Settings.BlocksPerTick == 1) {
    RunStep(true);
    return;
  }

  // Several steps, each exactly as a tick of its own would analyse it; the
  // views and the position readout are told once, at the end.
  using Clock = std::chrono::steady_clock;
  const Clock::time_point deadline = Clock::now() + std::chrono::milliseconds(TickBudgetMs);
  const int16_t blocks = A.Settings.BlocksPerTick;
  bool analysed = false;
  for (int step = 0; RunState != StateStopped; ++step) {
    if (blocks == BlocksAsFastAsPossible ? step > 0 && Clock::now() >= deadline : step >= blocks) break;
    analysed = RunStep(false) || analysed;
  }
  A.Shell.PositionChanged(false);
  if (analysed) A.Shell.TickAnalysed();
}

bool TRunControl::RunStep(bool showNow) {
  const uint32_t blockPosition = A.Document.Position;
  if (!FetchNextBlock(A, showNow)) return false;

  if (A.Settings.TriggerEnable && !TriggerArmed) StopRun();  // fired without re-arm: this block is the last
  if (A.Settings.OpMode == ModeRealTime && RunState == StateRunning && !RequeueCapture(A)) return false;

  // Every block is told, with its spectrum; the views show the newest once per tick.
  if (const auto frame = AnalyseFetchedBlock(blockPosition)) A.Shell.BlockAnalysed(*frame);
  if (showNow) A.Shell.TickAnalysed();
  return true;
}

std::optional<TSpectrumFrame> TRunControl::AnalyseFetchedBlock(uint32_t position) {
  if (!A.Settings.FrequencyViewShown()) return std::nullopt;
  return A.Pipeline.AnalyseLoadedBlock(position);
}

void TRunControl::CMRealTime() {
  StopIfRunning();
  A.Document.CloseDocument();
  // Cancel in the save prompt keeps the document, and so the mode it lives in
  // (the menu puts its check mark back).
  if (A.Document.DocLoaded) {
    A.Shell.UpdateModeMenu();
    return;
  }
  A.Settings.OpMode = ModeRealTime;
  A.Shell.UpdateModeMenu();
  A.Shell.RebuildToolbar();
}

void TRunControl::CMPostProcess() {
  StopIfRunning();
  A.Settings.OpMode = ModePostProcess;
  // A recording's spare room goes back; the data itself stays.
  if (A.Document.BufferSize > A.Document.DataLength) A.Document.SamplesChanging();
  if (A.Document.BufferSize > A.Document.DataLength && !A.Memory.AllocateBytes(A.Document.Data, A.Document.DataLength))
    A.Shell.MessageBox(LoadResString(StrInsufficientMemory), "Stop", MB_OK);
  A.Document.BufferSize = A.Document.DataLength;
  A.Shell.UpdateModeMenu();
  A.Shell.RebuildToolbar();
}

void TRunControl::CMRecorder() {
  StopIfRunning();
  A.Settings.OpMode = ModeRecorder;
  A.Shell.UpdateModeMenu();
  A.Shell.RebuildToolbar();
}

void TRunControl::ActionRun() { StartRun(); }

void TRunControl::ActionStop() { StopRun(); }

void TRunControl::ActionRec() {
  if (RunState == StateRecording) return;
  if (RunState == StatePlaying) StopRun();
  if (!A.Document.DocLoaded) A.Document.CMFileNew();
  RunState = StateRecording;
  StartRun();
}

void TRunControl::ActionPlay() {
  if (RunState == StatePlaying) return;
  if (RunState == StateRecording) StopRun();
  RunState = StatePlaying;
  StartRun();
}

void TRunControl::ActionRewind() {
  StopIfRunning();
  A.SeekTo(0);
}

void TRunControl::ActionForward() {
  StopIfRunning();
  A.SeekTo(A.Document.DataLength);
}
