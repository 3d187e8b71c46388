#pragma once
// Which sound system the program talks to.

#include <memory>
#include <string>

#include "platform/sound_system.h"

// The sound system for this run; `statusMessage` receives what the user
// should know about the choice (empty when there is nothing to say).
std::unique_ptr<TSoundSystem> CreateProgramSoundSystem(std::string& statusMessage);
