// SPDX-License-Identifier: GPL-3.0-or-later
// Playback of the document through the wave-output device, from Position to
// the end of the data.

#include <algorithm>

#include "acquisition/run_control.h"
#include "acquisition/wave_device.h"
#include "document/document.h"
#include "platform/analyzer_shell.h"
#include "platform/memory_budget.h"
#include "resources/string_table.h"
#include "settings/analyzer_settings.h"

// The rate limits passed on are used only for the message when the format is refused; by then
// WaveDeviceOpened has dropped the device.
bool TRunControl::OpenWaveOut() {
  WaveOut.reset();
  const TWaveResult result = Sound.WaveOutOpen(Settings.DeviceID, CurrentWaveFormat(), WaveOut);
  return WaveDeviceOpened(Shell, result, WaveOut, MinRate, MaxRate);
}

// WaveOutActive stays 0 on every early return and becomes 1 only once the block is queued, which
// ClosePlayback relies on.
void TRunControl::OpenPlayback() {
  WaveOutActive = 0;
  // Never hand the device more than the buffer holds.
  uint32_t end = static_cast<uint32_t>(std::min<size_t>(Document.DataLength, Document.Data.size()));
  if (Document.Position >= end) return;

  TAnalyzerSettings next = Settings;
  const bool chosen = ChooseWaveDevice(Shell, Sound.WaveOutGetNumDevs(), next.DeviceID);
  // OpenWaveOut takes the device from Settings, not from `next`, so the choice is handed over
  // first.
  HandOver(next);
  if (!chosen || !OpenWaveOut()) return;

  if (!AllocateWaveHeader(Memory, WaveHeader)) {
    Shell.MessageBox(LoadResString(StrInsufficientMemory), "", MB_ICONHAND);
    WaveOut.reset();
    return;
  }
  Document.PlayBase = Document.Position;
  WaveHeader->Data = Document.Data.data() + Document.PlayBase;
  // With Position 1000 and end 5000, 4000 bytes are queued; the check above keeps this unsigned
  // difference from wrapping.
  WaveHeader->BufferLength = end - Document.PlayBase;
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

// Does nothing unless playback started; the header is freed last because closing the device still
// needs it.
void TRunControl::ClosePlayback() {
  if (!WaveOutActive) return;
  CloseWaveDevice(WaveOut, WaveHeader.get());
  WaveHeader.reset();
  WaveOutActive = 0;
}
