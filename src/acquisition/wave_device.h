// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// What capture and playback share: settling which device to use, the user's
// words for a refused open, the device header (which costs a block of its
// own), and closing a device.

#include <cstdint>
#include <memory>

#include "platform/sound_system.h"

class TAnalyzerShell;
class TMemoryBudget;

// Settles `deviceID` for `devices` devices: false, after telling the user,
// when there is none; the only one when there is one; else the chosen one stays.
bool ChooseWaveDevice(TAnalyzerShell& shell, int devices, int16_t& deviceID);

// Settles `deviceID` among `devices` inputs by the `inputKind` saved with it: a saved
// generator follows the generator to its number now; a saved server input
// keeps its number, and is Unavailable while no such input is listed (no
// server answers), so the generator never stands in for it. A number from a
// file written before the kind was kept is first given its kind: the
// generator's only where a server lists the generator at it. With no kind
// known, as ChooseWaveDevice without its message.
enum class TWaveInChoice { NoDevice, Ready, Unavailable };
TWaveInChoice SettleWaveInDevice(const TSoundSystem& sound, int16_t& inputKind, int devices, int16_t& deviceID);
// The same for a run: false, after telling the user (text 52 without
// devices, 51 for an unavailable server input), when there is nothing to open.
bool ChooseWaveInDevice(const TSoundSystem& sound, TAnalyzerShell& shell, int16_t& inputKind, int devices,
                        int16_t& deviceID);
// Sets `inputKind` to what the opened `deviceID` names, where the system lists
// a generator and a server answers.
void RememberInputKind(const TSoundSystem& sound, int16_t deviceID, int16_t& inputKind);

// Tells the user why an open was refused: text 54 (in use), 55 with the
// accepted range `minRate` to `maxRate` (bad format) or 51 (anything else).
void ReportOpenFailure(TAnalyzerShell& shell, TWaveResult result, int32_t minRate, int32_t maxRate);

// After an open that answered `result`: true when the device is open;
// otherwise the device is dropped and the user told why.
template <class Device>
bool WaveDeviceOpened(TAnalyzerShell& shell, TWaveResult result, std::unique_ptr<Device>& device, int32_t minRate,
                      int32_t maxRate) {
  if (result == TWaveResult::Ok && device) return true;
  device.reset();
  ReportOpenFailure(shell, result, minRate, maxRate);
  return false;
}

// The header counts as a 32-byte block against the memory budget.
constexpr uint32_t WaveHeaderBytes = 32;
// A fresh header in `header`; false when memory ran out.
bool AllocateWaveHeader(const TMemoryBudget& memory, std::unique_ptr<TWaveHeader>& header);

// Stops a device (a queued header comes back done), takes the header back and closes the device.
template <class Device>
void CloseWaveDevice(std::unique_ptr<Device>& device, TWaveHeader* header) {
  if (!device) return;
  device->Reset();
  device->UnprepareHeader(header);
  device.reset();
}
