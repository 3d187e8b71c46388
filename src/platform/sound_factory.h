#pragma once
// Chooses the sound backend: VELKOR_SOUND=qt (the default) for the system's
// devices plus the "Signal Generator", VELKOR_SOUND=sim for the generator
// alone. When no sound server answers, the generator stands in and
// `statusMessage` says so; otherwise it says which backend runs. Call it
// once the application object exists, and destroy the result (and every
// device it opened) before the application object goes.

#include <memory>
#include <string>

#include "platform/sound_system.h"

std::unique_ptr<TSoundSystem> CreateSoundSystem(std::string& statusMessage);
