// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A sound system with no devices: for work that never opens one (post-processing
// a file, drawing views, printing) and for tests of it.

#include "platform/sound_system.h"

class TNoSoundSystem : public TSoundSystem {
 public:
  int WaveInGetNumDevs() override { return 0; }
  bool WaveInGetDevCaps(int, TWaveCaps&) override { return false; }
  TWaveResult WaveInQuery(int, const TWaveFormat&) override { return TWaveResult::Error; }
  TWaveResult WaveInOpen(int, const TWaveFormat&, std::unique_ptr<TWaveInDevice>&) override {
    return TWaveResult::Error;
  }
  int WaveOutGetNumDevs() override { return 0; }
  TWaveResult WaveOutOpen(int, const TWaveFormat&, std::unique_ptr<TWaveOutDevice>&) override {
    return TWaveResult::Error;
  }
};
