#pragma once
// What capture and playback share: settling which device to use, the user's
// words for a refused open, the device header (which costs a block of its
// own), and closing a device.

#include <cstdint>
#include <memory>

#include "platform/sound_system.h"

class TAnalyzer;

// Settles DeviceID for `devices` devices: false, after telling the user, when
// there is none; the only one when there is one; else the chosen one stays.
bool ChooseWaveDevice(TAnalyzer& a, int devices);

// Tells the user why an open was refused: text 54 (in use), 55 with the
// accepted range (bad format) or 51 (anything else).
void ReportOpenFailure(TAnalyzer& a, TWaveResult result);

// After an open that answered `result`: true when the device is open;
// otherwise the device is dropped and the user told why.
template <class Device>
bool WaveDeviceOpened(TAnalyzer& a, TWaveResult result, std::unique_ptr<Device>& device) {
  if (result == TWaveResult::Ok && device) return true;
  device.reset();
  ReportOpenFailure(a, result);
  return false;
}

// The header counts as a 32-byte block against TAnalyzer::AllocationLimit.
constexpr uint32_t WaveHeaderBytes = 32;
// A fresh header in a.Run.WaveHeader; false when memory ran out.
bool AllocateWaveHeader(TAnalyzer& a);

// Stops a device (a queued header comes back done), takes the header back and closes the device.
template <class Device>
void CloseWaveDevice(std::unique_ptr<Device>& device, TWaveHeader* header) {
  if (!device) return;
  device->Reset();
  device->UnprepareHeader(header);
  device.reset();
}
