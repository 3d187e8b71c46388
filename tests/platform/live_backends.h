// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The two backends that reach the private sound server, made by name so the
// live tests run once against each.

#include <memory>
#include <string>

#include "sound/pulse_sound.h"
#include "sound/qt_sound.h"

struct TLiveBackend {
  std::unique_ptr<TSoundSystem> System;
  int (*Streams)(TSoundSystem&) = nullptr;
  int LiveStreams() { return Streams(*System); }
};

inline TLiveBackend MakeLiveBackend(const std::string& kind) {
  TLiveBackend b;
  if (kind == "qt") {
    b.System = std::make_unique<TQtSoundSystem>(nullptr);
    b.Streams = [](TSoundSystem& s) { return static_cast<TQtSoundSystem&>(s).LiveStreams(); };
  } else {
    b.System = std::make_unique<TPulseSoundSystem>(nullptr);
    b.Streams = [](TSoundSystem& s) { return static_cast<TPulseSoundSystem&>(s).LiveStreams(); };
  }
  return b;
}

// Device number of the input called `name`, or -1.
inline int LiveInputNamed(TSoundSystem& sound, const std::string& name) {
  for (int id = 0, n = sound.WaveInGetNumDevs(); id < n; ++id) {
    TWaveCaps caps;
    if (sound.WaveInGetDevCaps(id, caps) && caps.Name == name) return id;
  }
  return -1;
}
