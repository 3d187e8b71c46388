/*
 * Chooses the backend from an environment variable read at each call, and falls back to the
 * generator alone when the Qt system counts neither a real input nor a real output.
 */
#include "platform/sound_factory.h"

#include <cstdlib>
#include <string_view>

#include "platform/qt_sound.h"
#include "platform/sim_sound.h"

std::unique_ptr<TSoundSystem> CreateSoundSystem(std::string& statusMessage) {
  const char* env = std::getenv("VELKOR_SOUND");
  std::string_view choice = env ? env : "qt";
  TSimSignal signal = SignalGeneratorSettings();

  if (choice == "sim") {
    statusMessage = "Sound: Signal Generator only (VELKOR_SOUND=sim)";
    return CreateSignalGeneratorSystem(signal);
  }
  std::string prefix;
  // An unknown value, or one that is set but empty, still runs as qt; the prefix then leads either
  // status text below.
  if (choice != "qt") prefix = "VELKOR_SOUND=" + std::string(choice) + " is neither qt nor sim. ";

  auto system = std::make_unique<TQtSoundSystem>(CreateSignalGeneratorSystem(signal));
  if (system->RealInputCount() == 0 && system->RealOutputCount() == 0) {
    statusMessage = prefix + "No sound server answered: using the Signal Generator and a silent output";
    return CreateSignalGeneratorSystem(signal);
  }
  statusMessage = prefix + "Sound: " + std::to_string(system->RealInputCount()) + " input(s), " +
                  std::to_string(system->RealOutputCount()) + " output(s), and the Signal Generator";
  return system;
}
