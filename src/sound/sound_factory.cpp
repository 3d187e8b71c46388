// SPDX-License-Identifier: GPL-3.0-or-later
#include "sound/sound_factory.h"

#include <cstdlib>
#include <string_view>

#include "sound/pulse_sound.h"
#include "sound/qt_sound.h"
#include "platform/sim_sound.h"

namespace {

// Works with any backend type that has both count methods; here it serves the Qt and the libpulse
// systems. Backends with no devices read "0 input(s), 0 output(s), and the Signal Generator".
template <class System>
std::string Counts(const System& system) {
  return std::to_string(system.RealInputCount()) + " input(s), " + std::to_string(system.RealOutputCount()) +
         " output(s), and the Signal Generator";
}

}  // namespace

std::unique_ptr<TSoundSystem> CreateSoundSystem(std::string& statusMessage) {
  const char* env = std::getenv("VELKOR_SOUND");
  // An unset and an empty variable both select pulse. The comparisons below are exact, so "QT"
  // counts as an unknown value.
  std::string_view choice = env && *env ? env : "pulse";
  TSimSignal signal = SignalGeneratorSettings();

  if (choice == "sim") {
    statusMessage = "Sound: Signal Generator only (VELKOR_SOUND=sim)";
    return CreateSignalGeneratorSystem(signal);
  }
  if (choice == "qt") {
    auto system = std::make_unique<TQtSoundSystem>(CreateSignalGeneratorSystem(signal));
    // Both counts must be zero: a single real input or output keeps Qt. Returning here destroys
    // the Qt system with the generator it was given, so another generator system is created from
    // the same settings.
    if (system->RealInputCount() == 0 && system->RealOutputCount() == 0) {
      statusMessage = "No sound server answered: using the Signal Generator and a silent output";
      return CreateSignalGeneratorSystem(signal);
    }
    statusMessage = "Sound: Qt Multimedia, " + Counts(*system);
    return system;
  }
  std::string prefix;
  // An unknown value is no error: it is named at the front of the message and pulse runs.
  if (choice != "pulse") prefix = "VELKOR_SOUND=" + std::string(choice) + " is none of pulse, qt, sim. ";
  // The server may come later: the backend stays and connects when asked for devices.
  auto system = std::make_unique<TPulseSoundSystem>(CreateSignalGeneratorSystem(signal));
  if (!system->Connected())
    statusMessage = prefix + "No sound server answered: the Signal Generator only, until one does";
  else
    statusMessage = prefix + "Sound: " + Counts(*system);
  return system;
}
