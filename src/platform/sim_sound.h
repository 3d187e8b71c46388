// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A simulated sound board: input devices that generate a known signal in step
// with a clock, output devices that consume data at the sampling rate, and
// switches that make opens and header operations fail. Deterministic on a
// manual clock, so the engine tests can drive it tick by tick; on the steady
// clock it is the "Signal Generator" input that lets Real Time mode run on a
// machine without a sound board. Data moves only in Poll().

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/sound_system.h"

// Time in microseconds since an arbitrary start.
class TSimClock {
 public:
  virtual ~TSimClock() = default;
  virtual uint64_t NowMicroseconds() = 0;
};

// Moves only when told: tests advance it by hand.
class TManualClock : public TSimClock {
 public:
  uint64_t NowMicroseconds() override { return Now; }
  void Advance(uint64_t microseconds) { Now += microseconds; }
  uint64_t Now = 0;
};

// Wall-clock time for the generator offered to users.
class TSteadyClock : public TSimClock {
 public:
  TSteadyClock();
  uint64_t NowMicroseconds() override;

 private:
  int64_t Origin;
};

enum class TSimWaveform { Sine, Silence, Noise, Impulses, Ramp };

// Level is a fraction of full scale (0 .. 1). For Impulses, Frequency is the
// pulse rate and every pulse is one sample of height Level; Noise is uniform
// within +-Level and the same on every run. Ramp counts: sample i is i modulo
// 256 (8-bit) or 65536 (16-bit, as a signed value), so a lost or repeated
// sample shows.
struct TSimSignal {
  TSimWaveform Waveform = TSimWaveform::Sine;
  double Frequency = 1000.0;
  double Level = 0.5;
};

// Sample `index` (counted from the clock's start at `rate`) in the device's
// encoding: 8-bit unsigned (silence 128) or 16-bit signed.
int32_t SimSampleValue(const TSimSignal& signal, uint64_t index, uint32_t rate, int bitsPerSample);

enum class TSimRates { Continuous, StandardOnly };

struct TSimInputConfig {
  std::string Name = "Signal Generator";
  bool Offers16Bit = true;
  TSimRates Rates = TSimRates::Continuous;
  uint32_t MinRate = 4000;   // continuous range, any step
  uint32_t MaxRate = 48000;
  std::vector<uint32_t> StandardRates = {11025, 22050, 44100};
  TSimSignal Signal;

  bool AcceptsRate(uint32_t rate) const;
  // The board recognised by name, taking 5000 .. 45000 Hz.
  static TSimInputConfig SB16();
  // Only the listed rates.
  static TSimInputConfig Standard(std::vector<uint32_t> rates);
};

// What to refuse; Ok means "behave".
struct TSimFaults {
  bool FailCaps = false;
  TWaveResult InOpen = TWaveResult::Ok;
  TWaveResult OutOpen = TWaveResult::Ok;
  TWaveResult Prepare = TWaveResult::Ok;  // input and output headers
  TWaveResult AddBuffer = TWaveResult::Ok;
  TWaveResult Start = TWaveResult::Ok;
  TWaveResult Write = TWaveResult::Ok;
};

struct TSimState;

class TSimSoundSystem : public TSoundSystem {
 public:
  explicit TSimSoundSystem(std::shared_ptr<TSimClock> clock);
  ~TSimSoundSystem() override;

  int WaveInGetNumDevs() override;
  bool WaveInGetDevCaps(int deviceId, TWaveCaps& caps) override;
  TWaveResult WaveInQuery(int deviceId, const TWaveFormat& format) override;
  TWaveResult WaveInOpen(int deviceId, const TWaveFormat& format, std::unique_ptr<TWaveInDevice>& device) override;
  int WaveOutGetNumDevs() override;
  TWaveResult WaveOutOpen(int deviceId, const TWaveFormat& format, std::unique_ptr<TWaveOutDevice>& device) override;
  void Poll() override;

  // Every open device loses its connection, as when a sound server dies.
  void LoseConnection();

  // The configuration; change it freely while no device is open.
  std::vector<TSimInputConfig>& Inputs();
  int& OutputCount();
  TSimFaults& Faults();

  // What the devices saw, for tests.
  int OpenInputs() const;
  int OpenOutputs() const;
  int QueryCount() const;
  TWaveFormat LastOpenFormat() const;
  uint32_t LastWriteLength() const;       // length of the last header written for playback
  const uint8_t* LastWriteData() const;

 private:
  std::shared_ptr<TSimState> State;
};

// The simulated system that users meet: one "Signal Generator" input on the
// steady clock and one output that plays into nothing at the right pace.
std::unique_ptr<TSimSoundSystem> CreateSignalGeneratorSystem(const TSimSignal& signal);

// The generator's signal from the settings file: [SignalGenerator] Frequency
// (Hz, default 1000) and Level (percent of full scale, default 50).
TSimSignal SignalGeneratorSettings();
