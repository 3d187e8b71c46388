// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The sound layer on the desktop's sound server, through libpulse: PulseAudio
// itself, or PipeWire's PulseAudio service. Input devices are the server's
// real sources, then the monitors of its outputs ("Monitor of ..."), then the
// "Signal Generator"; outputs are its sinks.
//
// libpulse runs its own thread (a threaded main loop). Record streams queue
// what arrives there; Poll() and GetPosition() move it into the header on the
// caller's thread, so the run loop sees data change only when it asks.
// Playback streams are fed from the loop thread straight out of the header,
// which the caller keeps in place until it is done.
//
// When the server goes away, open devices report Lost() and the device lists
// keep their last entries (so device numbers keep their meaning) while opens
// fail. Asking for the device count connects again, so the next run works
// once a server answers.

#include <memory>
#include <string>
#include <vector>

#include "platform/sim_sound.h"
#include "platform/sound_system.h"

class TPulseConnection;

class TPulseSoundSystem : public TSoundSystem {
 public:
  // `generator` backs the last input device; it may be null (no generator).
  // Connects to the server named by the environment (PULSE_SERVER or the
  // user's default); with none answering, only the generator is offered.
  explicit TPulseSoundSystem(std::unique_ptr<TSimSoundSystem> generator);
  ~TPulseSoundSystem() override;

  // Both bring the device lists up to date first, connecting again if the
  // server was lost.
  int WaveInGetNumDevs() override;
  int SignalGeneratorDevice() const override;
  int WaveOutGetNumDevs() override;

  bool WaveInGetDevCaps(int deviceId, TWaveCaps& caps) override;
  TWaveResult WaveInQuery(int deviceId, const TWaveFormat& format) override;
  TWaveResult WaveInOpen(int deviceId, const TWaveFormat& format, std::unique_ptr<TWaveInDevice>& device) override;
  TWaveResult WaveOutOpen(int deviceId, const TWaveFormat& format, std::unique_ptr<TWaveOutDevice>& device) override;
  void Poll() override;
  bool ServerAnswers() const override;

  // What the server offered when last asked (without the generator).
  int RealInputCount() const { return static_cast<int>(Inputs.size()); }
  int RealOutputCount() const { return static_cast<int>(Outputs.size()); }
  // A server answers now.
  bool Connected() const;
  // Streams open now.
  int LiveStreams() const;

  // One device as the server describes it.
  struct TDevice {
    std::string Name;         // the server's name, to open it by
    std::string Description;  // what the user reads
  };

 private:
  // Connects when there is no live connection, then reads the device lists.
  void RefreshDevices();
  bool IsGenerator(int deviceId) const;

  std::unique_ptr<TSimSoundSystem> Generator;
  std::shared_ptr<TPulseConnection> Connection;
  std::vector<TDevice> Inputs;
  std::vector<TDevice> Outputs;
  std::string DefaultSink;
};

// The rates the server takes for a stream: it converts any of them to the device's own.
constexpr uint32_t PulseMinRate = 1000;
constexpr uint32_t PulseMaxRate = 384000;
