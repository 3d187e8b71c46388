// SPDX-License-Identifier: GPL-3.0-or-later
#include "dialogs/input_devices.h"

#include <algorithm>

// Takes the device count, then the capabilities from device 0 upwards, stopping at the first
// failure so that an index in Devices is also the device number.
TInputDeviceList ListInputDevices(TSoundSystem& sound, int most) {
  TInputDeviceList list;
  list.Count = sound.WaveInGetNumDevs();
  // Count keeps the full reported number even when fewer are read; 0 or less skips the loop.
  const int read = std::min(list.Count, most);
  for (int i = 0; i < read; ++i) {
    TWaveCaps caps;
    if (!sound.WaveInGetDevCaps(i, caps)) break;
    list.Devices.push_back(caps);
  }
  list.Generator = sound.SignalGeneratorDevice();
  list.ServerAnswers = sound.ServerAnswers();
  return list;
}
