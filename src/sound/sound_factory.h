// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Chooses the sound backend: VELKOR_SOUND=pulse (the default) for the sound
// server's devices through libpulse, plus the "Signal Generator"; qt for the
// same through Qt Multimedia (no monitors, no reconnection); sim for the
// generator alone. `statusMessage` says which runs, or that no sound server
// answered. Call it once the application object exists, and destroy the
// result (and every device it opened) before the application object goes.

#include <memory>
#include <string>

#include "platform/sound_system.h"

std::unique_ptr<TSoundSystem> CreateSoundSystem(std::string& statusMessage);
