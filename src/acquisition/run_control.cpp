// Run control: starting and stopping a run, the 10 ms tick that analyses one
// block, the mode commands and the transport actions of the toolbar.

#include <algorithm>

#include "acquisition/analyzer.h"
#include "resources/string_table.h"

namespace {

// Device positions of 16-bit data stay on a sample boundary.
uint32_t SampleAligned(uint32_t bytes, int bytesPerSample) {
  return bytesPerSample == 2 ? bytes & ~uint32_t{1} : bytes;
}

// Queues the capture header for the next Real Time block. A device that
// refuses mid-run ends the run with a message rather than a silent stall.
bool RequeueCapture(TAnalyzer& a) {
  if (a.WaveIn && a.WaveHeader && a.WaveIn->AddBuffer(a.WaveHeader.get()) == TWaveResult::Ok &&
      a.WaveIn->Start() == TWaveResult::Ok)
    return true;
  a.StopRun();
  a.Shell.MessageBox(LoadResString(StrDeviceFailure), "", MB_ICONHAND);
  return false;
}

// Recorder: Position (and, while recording, DataLength) follow the bytes the
// device has moved. False when no device of the run is open.
bool FollowRecorderPosition(TAnalyzer& a) {
  bool recording = a.RunState == StateRecording;
  if (recording ? !a.WaveIn : !a.WaveOut) return false;
  uint32_t base = recording ? a.CaptureBase : a.PlayBase;
  uint32_t moved = recording ? a.WaveIn->GetPosition() : a.WaveOut->GetPosition();
  // The device never reports more than its header holds; keep Position inside the buffer regardless.
  uint32_t limit = a.WaveHeader ? a.WaveHeader->BufferLength : 0;
  a.Position = SampleAligned(base + std::min(moved, limit), a.BytesPerSample);
  if (recording && a.Position > a.DataLength) a.DataLength = a.Position;
  a.Shell.UpdatePosition(true, true);
  return true;
}

// A device whose connection died (its sound server went away) ends the run on
// this tick: a recording keeps every sample that arrived before, and the user
// hears of it once. The dead device is closed here and never touched again.
bool EndRunOnLostDevice(TAnalyzer& a) {
  const bool lostIn = a.WaveInActive && a.WaveIn && a.WaveIn->Lost();
  const bool lostOut = a.WaveOutActive && a.WaveOut && a.WaveOut->Lost();
  if (!lostIn && !lostOut) return false;
  if (a.OpMode == ModeRecorder) FollowRecorderPosition(a);
  a.StopRun();
  a.Shell.MessageBox(LoadResString(51), "", MB_ICONHAND);
  return true;
}

// The mode part of a tick: true when a block was fetched into SampleBlock.
bool FetchNextBlock(TAnalyzer& a) {
  const uint32_t blockBytes = static_cast<uint32_t>(a.FFTSize) * a.BytesPerSample;
  const uint32_t hopBytes = static_cast<uint32_t>(a.HopSamples) * a.BytesPerSample;

  switch (a.OpMode) {
    case ModeRealTime:
      if (!a.WaveHeader || !(a.WaveHeader->Flags & WHDR_DONE)) return false;
      if (a.TriggerEnable && a.TriggerTest() == 0 && a.TriggerArmed) {
        RequeueCapture(a);
        return false;
      }
      a.FetchBlock(a.SampleBlock.data());
      return true;

    case ModePostProcess:
      if (static_cast<uint64_t>(a.Position) + blockBytes >= a.DataLength) {
        a.StopRun();
        a.Position = 0;
        a.Shell.UpdatePosition(true, false);
        return false;
      }
      if (a.TriggerEnable && a.TriggerTest() == 0 && a.TriggerArmed) {
        a.Position += hopBytes;
        a.Shell.UpdatePosition(true, false);
        return false;
      }
      a.FetchBlock(a.SampleBlock.data());
      a.Position += hopBytes;
      a.Shell.UpdatePosition(true, false);
      return true;

    case ModeRecorder: {
      if (!FollowRecorderPosition(a)) return false;
      if (a.WaveHeader && (a.WaveHeader->Flags & WHDR_DONE)) a.StopRun();
      if (blockBytes >= a.Position) return false;
      a.FetchBlock(a.SampleBlock.data());
      return true;
    }
    default:
      return false;
  }
}

}  // namespace

void TAnalyzer::StartRun() {
  switch (OpMode) {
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
      if (DataLength == 0) {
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
          // Samples recorded into an open document take its width: mixed widths would garble it.
          const int16_t bits = BitsPerSample, bytes = BytesPerSample;
          const int32_t fullScale = FullScale;
          ProbeDevice();
          if (DocLoaded) {
            BitsPerSample = bits;
            BytesPerSample = bytes;
            FullScale = fullScale;
          }
        }
        OpenCapture();
        if (!WaveInActive) {
          RunState = StateStopped;
          return;
        }
      } else if (RunState == StatePlaying) {
        if (Position == DataLength) Position = 0;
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
  if (TriggerEnable) TriggerArmed = 1;
  ResetAverages();
  PeakValue = 1;
  // Without a table nothing can be analysed: undo the start so no device stays open.
  if (!BuildTwiddles(FFTSize)) {
    StopRun();
    return;
  }
  Shell.UpdateStatus(1);
  if (!Shell.SetRunTimer()) {
    Shell.MessageBox(LoadResString(StrTimerFailure), "Stop", MB_ICONHAND);
    // A run without its timer would hold the device and never advance.
    StopRun();
  }
}

void TAnalyzer::StopRun() {
  if (WaveInActive) CloseCapture();
  if (WaveOutActive) ClosePlayback();
  Shell.KillRunTimer();
  if (RunState == StateRecording) Shell.SetCaption(SavedTitle);
  RunState = StateStopped;
  StopTime = TimeSource();
  Shell.UpdateStatus(1);
}

void TAnalyzer::OnTimer(int timerId) {
  if (timerId != RunTimerId) return;
  Sound.Poll();
  if (RunState == StateStopped) return;
  if (EndRunOnLostDevice(*this)) return;

  if (!FetchNextBlock(*this)) return;

  if (TriggerEnable && !TriggerArmed) StopRun();  // fired without re-arm: this block is the last
  if (OpMode == ModeRealTime && RunState == StateRunning && !RequeueCapture(*this)) return;

  bool frequencyView = FrequencyViewShown();
  if (frequencyView) {
    if (SmoothingWindow != 0) ApplyWindowToBlock();
    ComputeFFT();
    AverageSpectrum();
  }
  if (ShowSpectrogram) Shell.ViewAddSpectrum(ViewSpectrogram);
  if (ShowSurface) Shell.ViewAddSpectrum(ViewSurface);
  RefreshViews(1);
  if (frequencyView) Shell.UpdateStatus(2);
}

void TAnalyzer::RefreshViews(int kind) {
  if (ShowTimeSeries) {
    if (OpMode == ModeRealTime)
      Shell.ViewRedrawPlot(ViewTimeSeries, kind);
    else
      Shell.ViewRangeChanged(ViewTimeSeries);
  }
  if (ShowSpectrum) Shell.ViewRedrawPlot(ViewSpectrum, kind);
  if (ShowSpectrogram) Shell.ViewRedrawPlot(ViewSpectrogram, kind);
  if (ShowSurface) Shell.ViewRedrawPlot(ViewSurface, kind);
}

void TAnalyzer::ApplySettings() {
  ResetAverages();
  ClearSampleBlock();
  const std::pair<int16_t, int16_t> views[] = {
      {ShowTimeSeries, ViewTimeSeries}, {ShowSpectrum, ViewSpectrum},
      {ShowSpectrogram, ViewSpectrogram}, {ShowSurface, ViewSurface}};
  for (auto [shown, kind] : views)
    if (shown) Shell.ViewRefresh(kind);
  PeakValue = 1;
  CalcMarkerBins();
  CalcHop();
  BuildWindowTable();
  Shell.UpdateStatus(3);
  Shell.RedrawFrame();
}

void TAnalyzer::CMRealTime() {
  StopIfRunning();
  CloseDocument();
  // Cancel in the save prompt keeps the document, and so the mode it lives in
  // (the menu puts its check mark back).
  if (DocLoaded) {
    Shell.UpdateModeMenu();
    return;
  }
  OpMode = ModeRealTime;
  Shell.UpdateModeMenu();
  Shell.RebuildToolbar();
}

void TAnalyzer::CMPostProcess() {
  StopIfRunning();
  OpMode = ModePostProcess;
  // A recording's spare room goes back; the data itself stays.
  if (BufferSize > DataLength && !AllocateBytes(Data, DataLength))
    Shell.MessageBox(LoadResString(StrInsufficientMemory), "Stop", MB_OK);
  BufferSize = DataLength;
  Shell.UpdateModeMenu();
  Shell.RebuildToolbar();
}

void TAnalyzer::CMRecorder() {
  StopIfRunning();
  OpMode = ModeRecorder;
  Shell.UpdateModeMenu();
  Shell.RebuildToolbar();
}

void TAnalyzer::ActionRun() { StartRun(); }

void TAnalyzer::ActionStop() { StopRun(); }

void TAnalyzer::ActionRec() {
  if (RunState == StateRecording) return;
  if (RunState == StatePlaying) StopRun();
  if (!DocLoaded) CMFileNew();
  RunState = StateRecording;
  StartRun();
}

void TAnalyzer::ActionPlay() {
  if (RunState == StatePlaying) return;
  if (RunState == StateRecording) StopRun();
  RunState = StatePlaying;
  StartRun();
}

void TAnalyzer::ActionRewind() {
  StopIfRunning();
  Position = 0;
  Shell.UpdatePosition(true, false);
  if (ShowTimeSeries) Shell.ViewRangeChanged(ViewTimeSeries);  // the time series follows the position
}

void TAnalyzer::ActionForward() {
  StopIfRunning();
  Position = SampleAligned(DataLength, BytesPerSample);
  Shell.UpdatePosition(true, false);
  if (ShowTimeSeries) Shell.ViewRangeChanged(ViewTimeSeries);
}
