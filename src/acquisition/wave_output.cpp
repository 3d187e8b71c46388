// Playback of the document through the wave-output device, from Position to
// the end of the data.

#include <algorithm>

#include "acquisition/analyzer.h"
#include "acquisition/wave_device.h"
#include "resources/string_table.h"

bool TAnalyzer::OpenWaveOut() {
  WaveOut.reset();
  const TWaveResult result = Sound.WaveOutOpen(DeviceID, CurrentWaveFormat(), WaveOut);
  return WaveDeviceOpened(*this, result, WaveOut);
}

void TAnalyzer::OpenPlayback() {
  WaveOutActive = 0;
  // Never hand the device more than the buffer holds.
  uint32_t end = static_cast<uint32_t>(std::min<size_t>(DataLength, Data.size()));
  if (Position >= end) return;

  if (!ChooseWaveDevice(*this, Sound.WaveOutGetNumDevs()) || !OpenWaveOut()) return;

  if (!AllocateWaveHeader(*this)) {
    Shell.MessageBox(LoadResString(StrInsufficientMemory), "", MB_ICONHAND);
    WaveOut.reset();
    return;
  }
  PlayBase = Position;
  WaveHeader->Data = Data.data() + PlayBase;
  WaveHeader->BufferLength = end - PlayBase;
  WaveHeader->Flags = 0;
  WaveHeader->Loops = 0;

  if (WaveOut->PrepareHeader(WaveHeader.get()) != TWaveResult::Ok ||
      WaveOut->Write(WaveHeader.get()) != TWaveResult::Ok) {
    Shell.MessageBox(LoadResString(StrDeviceFailure), "", MB_ICONHAND);
    WaveOut.reset();
    WaveHeader.reset();
    return;
  }
  WaveOutActive = 1;
}

void TAnalyzer::ClosePlayback() {
  if (!WaveOutActive) return;
  CloseWaveDevice(WaveOut, WaveHeader.get());
  WaveHeader.reset();
  WaveOutActive = 0;
}
