// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/sim_sound.h"

#include "platform/profile_file.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <deque>
#include <numbers>

namespace {

// Simulates a sound board in memory: recording devices fill queued headers with generated samples,
// and playback devices finish headers after the time their bytes would take. Positions follow from
// a clock reading and a sample rate, and samples and done flags move on when Poll calls Advance on
// the open devices. The system and its devices share one TSimState, which also holds the faults to
// inject and the figures kept for inspection. An input must be started and have a buffer queued
// before it delivers samples.
uint64_t SplitMix64(uint64_t x) {
  x += 0x9E3779B97F4A7C15ull;
  x = (x ^ (x >> 30)) * 0xBF58476D1CE4E5B9ull;
  x = (x ^ (x >> 27)) * 0x94D049BB133111EBull;
  return x ^ (x >> 31);
}

// Samples a clock reading covers at `rate`: the index of the next sample due.
uint64_t SamplesAt(uint64_t microseconds, uint32_t rate) {
  // The 128-bit product cannot overflow, whatever the clock reads. The fraction is dropped: 1500
  // microseconds at 11025 Hz is 16.5 samples and gives 16. Working from the absolute time keeps
  // that rounding from adding up over many polls.
  return static_cast<uint64_t>((static_cast<unsigned __int128>(microseconds) * rate) / 1000000u);
}

// Format tag 1 is PCM. Both Advance methods count on this check: a sample is then one byte or two,
// with no channels to interleave.
bool PlainMonoPcm(const TWaveFormat& f) {
  return f.FormatTag == 1 && f.Channels == 1 && (f.BitsPerSample == 8 || f.BitsPerSample == 16);
}

// WaveInQuery and WaveInOpen both decide through this, so a format the query accepts is not
// refused as BadFormat by the open while the configuration stays the same.
bool InputAccepts(const TSimInputConfig& c, const TWaveFormat& format) {
  return PlainMonoPcm(format) && (format.BitsPerSample == 8 || c.Offers16Bit) && c.AcceptsRate(format.SamplesPerSec);
}

}  // namespace

TSteadyClock::TSteadyClock()
    : Origin(std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now().time_since_epoch())
                 .count()) {}

uint64_t TSteadyClock::NowMicroseconds() {
  auto now = std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now().time_since_epoch())
                 .count();
  // A steady clock does not run backwards, so the difference is never negative and the cast to
  // unsigned is harmless.
  return static_cast<uint64_t>(now - Origin);
}

// The value depends on the arguments alone, with no state between calls, so a run yields the same
// samples however the polls divide it.
int32_t SimSampleValue(const TSimSignal& signal, uint64_t index, uint32_t rate, int bitsPerSample) {
  // Keeps v within -1..1, so the scaled results at the end fit their sample width: -32767..32767
  // for 16 bits, 1..255 for 8 bits.
  double level = std::clamp(signal.Level, 0.0, 1.0);
  double v = 0.0;
  switch (signal.Waveform) {
    case TSimWaveform::Sine: {
      // Phase from the index modulo one period keeps long runs exact.
      double cycles = std::fmod(static_cast<double>(index) * signal.Frequency / rate, 1.0);
      v = level * std::sin(2.0 * std::numbers::pi * cycles);
      break;
    }
    case TSimWaveform::Silence:
      break;
    case TSimWaveform::Noise:
      // The upper 53 bits of the hash, divided by 2 to the 53rd, give a fraction from 0 to just
      // under 1, which is then stretched to -1..1. Hashing the index makes the noise repeatable.
      v = level * (static_cast<double>(SplitMix64(index) >> 11) / 9007199254740992.0 * 2.0 - 1.0);
      break;
    case TSimWaveform::Ramp:
      // Raw codes, not levels: every sample one more than the one before.
      return bitsPerSample == 16 ? static_cast<int16_t>(index & 0xFFFF) : static_cast<int32_t>(index & 0xFF);
    case TSimWaveform::Impulses: {
      // At 11025 Hz a frequency of 1000 gives a pulse every 11 samples, starting at index 0. The
      // lower limit of 1 avoids a remainder by zero for very high frequencies; a frequency of zero
      // or less gives silence.
      uint64_t period = signal.Frequency > 0 ? std::max<uint64_t>(1, std::llround(rate / signal.Frequency)) : 0;
      v = (period != 0 && index % period == 0) ? level : 0.0;
      break;
    }
  }
  if (bitsPerSample == 16) return static_cast<int32_t>(std::lround(v * 32767.0));
  // 8-bit PCM is unsigned with silence at 128: v = 0.5 gives 128 + 64 = 192.
  return 128 + static_cast<int32_t>(std::lround(v * 127.0));
}

bool TSimInputConfig::AcceptsRate(uint32_t rate) const {
  // The rate must match a list entry exactly; MinRate and MaxRate play no part here.
  if (Rates == TSimRates::StandardOnly) return std::find(StandardRates.begin(), StandardRates.end(), rate) != StandardRates.end();
  return rate >= MinRate && rate <= MaxRate;
}

TSimInputConfig TSimInputConfig::SB16() {
  TSimInputConfig c;
  c.Name = "SB16 Wave In";
  c.MinRate = 5000;
  c.MaxRate = 45000;
  return c;
}

TSimInputConfig TSimInputConfig::Standard(std::vector<uint32_t> rates) {
  TSimInputConfig c;
  c.Name = "Standard Rates Board";
  c.Rates = TSimRates::StandardOnly;
  c.StandardRates = std::move(rates);
  return c;
}

class TSimWaveIn;
class TSimWaveOut;

// Shared by the system and its open devices, so that a device outliving the
// system (a fault elsewhere) still finds valid bookkeeping.
struct TSimState {
  std::shared_ptr<TSimClock> Clock;
  std::vector<TSimInputConfig> Inputs{TSimInputConfig{}};
  int Outputs = 1;
  TSimFaults Faults;
  // Not owned: each device adds itself in its constructor and removes itself in its destructor, so
  // the list holds live devices only.
  std::vector<TSimWaveIn*> OpenIn;
  std::vector<TSimWaveOut*> OpenOut;
  int Queries = 0;
  TWaveFormat LastFormat;
  uint32_t LastWriteLength = 0;
  // Points into the caller's buffer, so it is good only while that buffer lives.
  const uint8_t* LastWriteData = nullptr;
};

class TSimWaveIn : public TWaveInDevice {
 public:
  // The signal is copied, so a later change to Inputs does not reach an open device. State must
  // stay declared before Signal, whose initializer reads through it. The id is not checked here;
  // WaveInOpen does that first.
  TSimWaveIn(std::shared_ptr<TSimState> state, int deviceId, const TWaveFormat& format)
      : State(std::move(state)), DeviceId(deviceId), Format(format), Signal(State->Inputs[deviceId].Signal) {
    State->OpenIn.push_back(this);
  }
  ~TSimWaveIn() override { std::erase(State->OpenIn, this); }

  int Id() const { return DeviceId; }

  TWaveResult PrepareHeader(TWaveHeader*) override { return State->Faults.Prepare; }
  TWaveResult UnprepareHeader(TWaveHeader*) override { return TWaveResult::Ok; }

  TWaveResult AddBuffer(TWaveHeader* header) override {
    if (State->Faults.AddBuffer != TWaveResult::Ok) return State->Faults.AddBuffer;
    // A header may be queued only once; a second entry would have it completed and refilled while
    // its owner already reads it.
    if (!header || Dead || std::find(Queued.begin(), Queued.end(), header) != Queued.end()) return TWaveResult::Error;
    header->Flags &= ~WHDR_DONE;
    header->BytesRecorded = 0;
    // Whatever arrived while no buffer was queued is gone.
    if (Started && Queued.empty()) NextSample = std::max(NextSample, Due());
    Queued.push_back(header);
    return TWaveResult::Ok;
  }

  TWaveResult Start() override {
    if (State->Faults.Start != TWaveResult::Ok) return State->Faults.Start;
    if (Dead) return TWaveResult::Error;
    if (!Started) {
      Started = true;
      // Recording begins at the present moment. The index still counts from the clock's zero, so a
      // restart does not restart the waveform.
      NextSample = Due();
    }
    return TWaveResult::Ok;
  }

  TWaveResult Reset() override {
    Started = false;
    // Partly filled headers go back as done too, with BytesRecorded telling how much of each is
    // valid.
    for (TWaveHeader* h : Queued) h->Flags |= WHDR_DONE;
    Queued.clear();
    Bytes = 0;
    return TWaveResult::Ok;
  }

  uint32_t GetPosition() override { return Bytes; }
  bool Lost() const override { return Dead; }
  // The connection dies: the queued header stays as filled, never done.
  void Lose() { Dead = true; }

  // Catches up with the clock, spreading the samples over as many headers as needed. With 16 bits
  // at 8000 Hz, 10 ms make 80 samples; 100-byte headers take 50 in the first, which is done, and
  // 30 in the second.
  void Advance() {
    if (!Started || Dead) return;
    uint64_t due = Due();
    int bytesPerSample = Format.BitsPerSample / 8;
    while (!Queued.empty() && NextSample < due) {
      TWaveHeader* h = Queued.front();
      // A header too short for even one sample is completed empty, without using up a sample;
      // otherwise the write below would run past its end.
      if (h->BytesRecorded + bytesPerSample > h->BufferLength) {
        Complete();
        continue;
      }
      int32_t v = SimSampleValue(Signal, NextSample, Format.SamplesPerSec, Format.BitsPerSample);
      uint8_t* p = h->Data + h->BytesRecorded;
      if (bytesPerSample == 2) {
        // Low byte first, as PCM wave data is laid out.
        p[0] = static_cast<uint8_t>(v & 0xFF);
        p[1] = static_cast<uint8_t>((v >> 8) & 0xFF);
      } else {
        p[0] = static_cast<uint8_t>(v);
      }
      h->BytesRecorded += bytesPerSample;
      Bytes += bytesPerSample;
      ++NextSample;
      // Completing at once lets the owner see a full header in this poll instead of when the next
      // sample falls due.
      if (h->BytesRecorded + bytesPerSample > h->BufferLength) Complete();
    }
    // With no buffer left, the samples up to now are dropped, so the next buffer starts at the
    // present and not with a backlog.
    if (Queued.empty()) NextSample = due;
  }

 private:
  uint64_t Due() const { return SamplesAt(State->Clock->NowMicroseconds(), Format.SamplesPerSec); }
  // The front header is full: done, and the next one takes over.
  void Complete() {
    Queued.front()->Flags |= WHDR_DONE;
    Queued.pop_front();
  }

  std::shared_ptr<TSimState> State;
  int DeviceId;
  TWaveFormat Format;
  TSimSignal Signal;
  std::deque<TWaveHeader*> Queued;  // filled front first
  bool Started = false;
  bool Dead = false;
  uint64_t NextSample = 0;
  uint32_t Bytes = 0;
};

class TSimWaveOut : public TWaveOutDevice {
 public:
  TSimWaveOut(std::shared_ptr<TSimState> state, const TWaveFormat& format) : State(std::move(state)), Format(format) {
    State->OpenOut.push_back(this);
  }
  ~TSimWaveOut() override { std::erase(State->OpenOut, this); }

  TWaveResult PrepareHeader(TWaveHeader*) override { return State->Faults.Prepare; }
  TWaveResult UnprepareHeader(TWaveHeader*) override { return TWaveResult::Ok; }

  TWaveResult Write(TWaveHeader* header) override {
    if (State->Faults.Write != TWaveResult::Ok) return State->Faults.Write;
    // One header plays at a time; there is no queue, so the next Write has to wait until this one
    // is done or Reset.
    if (!header || Playing || Dead) return TWaveResult::Error;
    header->Flags &= ~WHDR_DONE;
    Playing = header;
    StartSample = SamplesAt(State->Clock->NowMicroseconds(), Format.SamplesPerSec);
    State->LastWriteLength = header->BufferLength;
    State->LastWriteData = header->Data;
    return TWaveResult::Ok;
  }

  TWaveResult Reset() override {
    if (Playing) Playing->Flags |= WHDR_DONE;
    Playing = nullptr;
    Played = Pending = 0;
    return TWaveResult::Ok;
  }

  uint32_t GetPosition() override { return Played + Pending; }
  bool Lost() const override { return Dead; }
  void Lose() { Dead = true; }

  void Advance() {
    if (!Playing || Dead) return;
    uint64_t samples = SamplesAt(State->Clock->NowMicroseconds(), Format.SamplesPerSec) - StartSample;
    // Limited to the buffer length in 64 bits before narrowing, so a late poll cannot overrun the
    // count. An 8-bit header of 400 bytes at 8000 Hz is done after 50 ms.
    uint64_t bytes = std::min<uint64_t>(samples * (Format.BitsPerSample / 8), Playing->BufferLength);
    Pending = static_cast<uint32_t>(bytes);
    if (bytes >= Playing->BufferLength) {
      Playing->Flags |= WHDR_DONE;
      Playing = nullptr;
      // The finished header moves from Pending to Played, and Pending is cleared, so GetPosition
      // neither jumps nor counts it twice.
      Played += Pending;
      Pending = 0;
    }
  }

 private:
  std::shared_ptr<TSimState> State;
  TWaveFormat Format;
  TWaveHeader* Playing = nullptr;
  uint64_t StartSample = 0;
  uint32_t Played = 0;   // bytes of headers that finished
  uint32_t Pending = 0;  // bytes of the playing header so far
  bool Dead = false;
};

TSimSoundSystem::TSimSoundSystem(std::shared_ptr<TSimClock> clock) : State(std::make_shared<TSimState>()) {
  State->Clock = std::move(clock);
}

TSimSoundSystem::~TSimSoundSystem() = default;

int TSimSoundSystem::WaveInGetNumDevs() { return static_cast<int>(State->Inputs.size()); }

bool TSimSoundSystem::WaveInGetDevCaps(int deviceId, TWaveCaps& caps) {
  if (State->Faults.FailCaps || deviceId < 0 || deviceId >= WaveInGetNumDevs()) return false;
  const TSimInputConfig& c = State->Inputs[deviceId];
  caps.Name = c.Name;
  // These bits vary with Offers16Bit alone, not with the configured rates; WaveInQuery answers for
  // a particular rate.
  caps.Formats = WAVE_FORMAT_1M08 | WAVE_FORMAT_1S08 | WAVE_FORMAT_2M08 | WAVE_FORMAT_2S08 | WAVE_FORMAT_4M08 |
                 WAVE_FORMAT_4S08;
  if (c.Offers16Bit)
    caps.Formats |= WAVE_FORMAT_1M16 | WAVE_FORMAT_1S16 | WAVE_FORMAT_2M16 | WAVE_FORMAT_2S16 | WAVE_FORMAT_4M16 |
                    WAVE_FORMAT_4S16;
  return true;
}

TWaveResult TSimSoundSystem::WaveInQuery(int deviceId, const TWaveFormat& format) {
  ++State->Queries;
  if (deviceId < 0 || deviceId >= WaveInGetNumDevs()) return TWaveResult::Error;
  return InputAccepts(State->Inputs[deviceId], format) ? TWaveResult::Ok : TWaveResult::BadFormat;
}

TWaveResult TSimSoundSystem::WaveInOpen(int deviceId, const TWaveFormat& format,
                                        std::unique_ptr<TWaveInDevice>& device) {
  if (State->Faults.InOpen != TWaveResult::Ok) return State->Faults.InOpen;
  if (deviceId < 0 || deviceId >= WaveInGetNumDevs()) return TWaveResult::Error;
  // One program at a time, like a real board.
  for (const TSimWaveIn* open : State->OpenIn)
    if (open->Id() == deviceId) return TWaveResult::Allocated;
  if (!InputAccepts(State->Inputs[deviceId], format)) return TWaveResult::BadFormat;
  // Recorded after every check has passed, so LastOpenFormat tells of the last successful open,
  // input or output.
  State->LastFormat = format;
  device = std::make_unique<TSimWaveIn>(State, deviceId, format);
  return TWaveResult::Ok;
}

int TSimSoundSystem::WaveOutGetNumDevs() { return State->Outputs; }

TWaveResult TSimSoundSystem::WaveOutOpen(int, const TWaveFormat& format, std::unique_ptr<TWaveOutDevice>& device) {
  if (State->Faults.OutOpen != TWaveResult::Ok) return State->Faults.OutOpen;
  if (State->Outputs <= 0) return TWaveResult::Error;
  if (!State->OpenOut.empty()) return TWaveResult::Allocated;
  // A rate of zero would leave a header playing forever, since no samples would ever be counted.
  if (!PlainMonoPcm(format) || format.SamplesPerSec == 0) return TWaveResult::BadFormat;
  State->LastFormat = format;
  device = std::make_unique<TSimWaveOut>(State, format);
  return TWaveResult::Ok;
}

// The devices' time passes only here: between calls, headers and positions stand still however far
// the clock has moved.
void TSimSoundSystem::Poll() {
  for (TSimWaveIn* in : State->OpenIn) in->Advance();
  for (TSimWaveOut* out : State->OpenOut) out->Advance();
}

// Strikes the devices open now; one opened afterwards works normally.
void TSimSoundSystem::LoseConnection() {
  for (TSimWaveIn* in : State->OpenIn) in->Lose();
  for (TSimWaveOut* out : State->OpenOut) out->Lose();
}

std::vector<TSimInputConfig>& TSimSoundSystem::Inputs() { return State->Inputs; }
int& TSimSoundSystem::OutputCount() { return State->Outputs; }
TSimFaults& TSimSoundSystem::Faults() { return State->Faults; }
int TSimSoundSystem::OpenInputs() const { return static_cast<int>(State->OpenIn.size()); }
int TSimSoundSystem::OpenOutputs() const { return static_cast<int>(State->OpenOut.size()); }
int TSimSoundSystem::QueryCount() const { return State->Queries; }
TWaveFormat TSimSoundSystem::LastOpenFormat() const { return State->LastFormat; }
uint32_t TSimSoundSystem::LastWriteLength() const { return State->LastWriteLength; }
const uint8_t* TSimSoundSystem::LastWriteData() const { return State->LastWriteData; }

std::unique_ptr<TSimSoundSystem> CreateSignalGeneratorSystem(const TSimSignal& signal) {
  auto system = std::make_unique<TSimSoundSystem>(std::make_shared<TSteadyClock>());
  system->Inputs().front().Signal = signal;
  // A generator has no board limits worth imitating: take every rate the
  // program can ask for.
  system->Inputs().front().MinRate = 1000;
  system->Inputs().front().MaxRate = 192000;
  return system;
}

TSimSignal SignalGeneratorSettings() {
  TSimSignal s;
  int32_t frequency = ReadProfileInt("SignalGenerator", "Frequency", "1000", 16);
  int32_t level = ReadProfileInt("SignalGenerator", "Level", "50", 16);
  // Zero, a negative number or text without leading digits falls back to 1000 Hz.
  s.Frequency = frequency > 0 ? frequency : 1000;
  // A percentage turned into 0..1: 50 gives 0.5 and 250 gives 1.0. Unlike the frequency, text
  // without digits gives 0, which is silence.
  s.Level = std::clamp(level, 0, 100) / 100.0;
  return s;
}
