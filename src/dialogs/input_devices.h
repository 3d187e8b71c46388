// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The wave-input devices as the Device Selection dialog lists them, read from
// the sound system once before it opens.

#include <vector>

#include "platform/sound_system.h"

struct TInputDeviceList {
  // How many inputs the system reports; 0 or less when it has no driver.
  int Count = 0;
  // The inputs in device order, up to the first whose capabilities cannot be read.
  std::vector<TWaveCaps> Devices;
  // The signal generator's input number, -1 when none is listed.
  int Generator = -1;
  // False while the sound server does not answer.
  bool ServerAnswers = true;
};

// Reads at most `most` inputs' capabilities.
TInputDeviceList ListInputDevices(TSoundSystem& sound, int most);
