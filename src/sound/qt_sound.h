// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The sound layer on real devices, through Qt Multimedia. Input devices are
// the system's audio inputs followed by the "Signal Generator"; outputs are
// the system's audio outputs. Everything runs on the GUI thread: sources push
// their data through the event loop, and Poll() drains what has arrived, so a
// tick always sees the newest data. Every source and sink is stopped and
// destroyed no later than this object or the application's aboutToQuit,
// whichever comes first: libpulse must not outlive the application object.

#include <memory>
#include <vector>

#include <QAudioDevice>
#include <QMediaDevices>
#include <QMetaObject>

#include "platform/sim_sound.h"
#include "platform/sound_system.h"

class TQtWaveIn;
class TQtWaveOut;

class TQtSoundSystem : public TSoundSystem {
 public:
  // `generator` backs the last input device; it may be null (no generator).
  explicit TQtSoundSystem(std::unique_ptr<TSimSoundSystem> generator);
  ~TQtSoundSystem() override;

  int WaveInGetNumDevs() override;
  int SignalGeneratorDevice() const override;
  bool WaveInGetDevCaps(int deviceId, TWaveCaps& caps) override;
  TWaveResult WaveInQuery(int deviceId, const TWaveFormat& format) override;
  TWaveResult WaveInOpen(int deviceId, const TWaveFormat& format, std::unique_ptr<TWaveInDevice>& device) override;
  int WaveOutGetNumDevs() override;
  TWaveResult WaveOutOpen(int deviceId, const TWaveFormat& format, std::unique_ptr<TWaveOutDevice>& device) override;
  void Poll() override;

  // Real devices seen (without the generator).
  int RealInputCount() const { return static_cast<int>(Inputs.size()); }
  int RealOutputCount() const { return static_cast<int>(Outputs.size()); }
  // Sources and sinks alive now.
  int LiveStreams() const;
  // Stops and destroys every source and sink; open devices then report errors.
  void ShutDown();

  // Bookkeeping for the devices.
  void Register(TQtWaveIn* in);
  void Unregister(TQtWaveIn* in);
  void Register(TQtWaveOut* out);
  void Unregister(TQtWaveOut* out);

 private:
  struct TDeviceRange {
    QAudioDevice Device;
    int MinRate = 0, MaxRate = 0;
    bool Has8 = false, Has16 = false, Mono = false;
  };
  void RefreshDevices();
  static TDeviceRange Describe(const QAudioDevice& device);
  bool IsGenerator(int deviceId) const;

  std::unique_ptr<TSimSoundSystem> Generator;
  QMediaDevices Watcher;
  std::vector<TDeviceRange> Inputs;
  std::vector<TDeviceRange> Outputs;
  QAudioDevice DefaultOutput;
  std::vector<TQtWaveIn*> OpenIn;
  std::vector<TQtWaveOut*> OpenOut;
  std::vector<QMetaObject::Connection> Connections;
};

// Ends the process with `status` once everything of ours is closed and saved,
// skipping the static tear-down of Qt's sound-server connection: libpulse now
// and then asserts and aborts in it (more often under load), which would turn
// a clean exit into a crash. For main() only, and only once QtAudioWasUsed().
[[noreturn]] void ExitWithoutAudioTeardown(int status);
// A TQtSoundSystem was made in this process, so Qt's connection exists.
bool QtAudioWasUsed();
