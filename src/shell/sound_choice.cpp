/*
 * Hands back a signal generator with default settings and no message.
 */
#include "shell/sound_choice.h"

#include "platform/sim_sound.h"

std::unique_ptr<TSoundSystem> CreateProgramSoundSystem(std::string& statusMessage) {
  statusMessage.clear();
  return CreateSignalGeneratorSystem(TSimSignal{});
}
