// SPDX-License-Identifier: GPL-3.0-or-later
// Playback of the document through the wave-output device, from Position to
// the end of the data.

#include <algorithm>

#include "acquisition/analyzer.h"
#include "acquisition/wave_device.h"
#include "resources/string_table.h"

bool TRunControl::OpenWaveOut() {
  WaveOut.reset();
  const TWaveResult result = A.Sound.WaveOutOpen(A.Settings.DeviceID, CurrentWaveFormat(), WaveOut);
  return WaveDeviceOpened(A, result, WaveOut);
}

void TRunControl::OpenPlayback() {
  WaveOutActive = 0;
  // Never hand the device more than the buffer holds.
  uint32_t end = static_cast<uint32_t>(std::min<size_t>(A.Document.DataLength, A.Document.Data.size()));
  if (A.Document.Position >= end) return;

  if (!ChooseWaveDevice(A, A.Sound.WaveOutGetNumDevs()) || !OpenWaveOut()) return;

  if (!AllocateWaveHeader(A)) {
    A.Shell.MessageBox(LoadResString(StrInsufficientMemory), "", MB_ICONHAND);
    WaveOut.reset();
    return;
  }
  A.Document.PlayBase = A.Document.Position;
  WaveHeader->Data = A.Document.Data.data() + A.Document.PlayBase;
  WaveHeader->BufferLength = end - A.Document.PlayBase;
  WaveHeader->Flags = 0;
  WaveHeader->Loops = 0;

  if (WaveOut->PrepareHeader(WaveHeader.get()) != TWaveResult::Ok ||
      WaveOut->Write(WaveHeader.get()) != TWaveResult::Ok) {
    A.Shell.MessageBox(LoadResString(StrDeviceFailure), "", MB_ICONHAND);
    WaveOut.reset();
    WaveHeader.reset();
    return;
  }
  WaveOutActive = 1;
}

void TRunControl::ClosePlayback() {
  if (!WaveOutActive) return;
  CloseWaveDevice(WaveOut, WaveHeader.get());
  WaveHeader.reset();
  WaveOutActive = 0;
}
