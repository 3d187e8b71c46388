// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The door to the sound board, shaped after what the capture and playback code
// needs: device counts and capabilities, a format query, open with a result
// code, one buffer header with a done flag, add/start/reset, position, close.
// Backends: Qt Multimedia (real devices) and Sim (a deterministic generator).
// No callbacks: the run loop polls the header's done flag and the position.

#include <cstdint>
#include <memory>
#include <string>

// Open and operation results; the numbers are the ones the messages key on.
enum class TWaveResult : int {
  Ok = 0,
  Error = 1,        // any other failure
  Allocated = 4,    // device in use by another program
  BadFormat = 32,   // format (rate, width) not supported
};

// Supported-format bits of the capabilities mask (the 16-bit ones are 0x0CCC).
enum : uint32_t {
  WAVE_FORMAT_1M08 = 0x0001, WAVE_FORMAT_1S08 = 0x0002, WAVE_FORMAT_1M16 = 0x0004, WAVE_FORMAT_1S16 = 0x0008,
  WAVE_FORMAT_2M08 = 0x0010, WAVE_FORMAT_2S08 = 0x0020, WAVE_FORMAT_2M16 = 0x0040, WAVE_FORMAT_2S16 = 0x0080,
  WAVE_FORMAT_4M08 = 0x0100, WAVE_FORMAT_4S08 = 0x0200, WAVE_FORMAT_4M16 = 0x0400, WAVE_FORMAT_4S16 = 0x0800,
};

// Mono PCM: 8-bit unsigned or 16-bit signed little-endian.
struct TWaveFormat {
  uint16_t FormatTag = 1;
  uint16_t Channels = 1;
  uint32_t SamplesPerSec = 11025;
  uint32_t AvgBytesPerSec = 11025;
  uint16_t BlockAlign = 1;
  uint16_t BitsPerSample = 8;
};

struct TWaveCaps {
  std::string Name;
  uint32_t Formats = 0;
};

enum : uint32_t { WHDR_DONE = 0x0001 };

// The one buffer header. The device owns Data[0 .. BufferLength) from AddBuffer
// (or Write) until it sets WHDR_DONE or is reset; the caller owns the memory and
// keeps it in place meanwhile. AddBuffer and Write clear WHDR_DONE and BytesRecorded.
struct TWaveHeader {
  uint8_t* Data = nullptr;
  uint32_t BufferLength = 0;
  uint32_t BytesRecorded = 0;
  uint32_t Flags = 0;
  uint32_t Loops = 0;
};

// An open device; destroying it closes it. Devices must go before the sound
// system that opened them.
class TWaveInDevice {
 public:
  virtual ~TWaveInDevice() = default;  // closes the device
  // Readies a header for the device (and undoes it); must precede AddBuffer.
  virtual TWaveResult PrepareHeader(TWaveHeader*) { return TWaveResult::Ok; }
  virtual TWaveResult UnprepareHeader(TWaveHeader*) { return TWaveResult::Ok; }
  // Queues the header for capture behind those already queued. The device
  // fills them in turn, marking each done when full, so capture goes on
  // without a gap while any is queued; what arrives while none is queued is lost.
  virtual TWaveResult AddBuffer(TWaveHeader* header) = 0;
  virtual TWaveResult Start() = 0;
  // Stops capture and marks every queued header done; BytesRecorded stays as filled.
  virtual TWaveResult Reset() = 0;
  // Bytes captured since the device was opened or last reset.
  virtual uint32_t GetPosition() = 0;
  // The connection to the device died (the sound server went away): nothing
  // more arrives, GetPosition keeps what came before, and queueing fails.
  virtual bool Lost() const { return false; }
};

class TWaveOutDevice {
 public:
  virtual ~TWaveOutDevice() = default;  // closes the device
  virtual TWaveResult PrepareHeader(TWaveHeader*) { return TWaveResult::Ok; }
  virtual TWaveResult UnprepareHeader(TWaveHeader*) { return TWaveResult::Ok; }
  // Starts playing the header's data at once; WHDR_DONE when all of it has played.
  virtual TWaveResult Write(TWaveHeader* header) = 0;
  virtual TWaveResult Reset() = 0;
  // Bytes played since the device was opened or last reset.
  virtual uint32_t GetPosition() = 0;
  // The connection to the device died: nothing more plays.
  virtual bool Lost() const { return false; }
};

class TSoundSystem {
 public:
  virtual ~TSoundSystem() = default;
  virtual int WaveInGetNumDevs() = 0;
  virtual bool WaveInGetDevCaps(int deviceId, TWaveCaps& caps) = 0;
  // Would the input device accept this format? Must be cheap: probing asks up to 40,000 times.
  virtual TWaveResult WaveInQuery(int deviceId, const TWaveFormat& format) = 0;
  virtual TWaveResult WaveInOpen(int deviceId, const TWaveFormat& format, std::unique_ptr<TWaveInDevice>& device) = 0;
  virtual int WaveOutGetNumDevs() = 0;
  // A device id with no output of its own (an input-only generator) plays on the default output.
  virtual TWaveResult WaveOutOpen(int deviceId, const TWaveFormat& format, std::unique_ptr<TWaveOutDevice>& device) = 0;
  // Lets a backend move data before the run loop looks at headers and positions
  // (the Sim backend generates here; the Qt backend is fed by the event loop).
  virtual void Poll() {}
  // False while the sound server behind the system's own devices does not
  // answer (when last asked): the window then says so.
  virtual bool ServerAnswers() const { return true; }
  // The input id of the "Signal Generator" listed after the system's own
  // inputs, or -1 when it lists none apart from them. Ids are list positions,
  // so the generator's moves with the number of inputs the server offers.
  virtual int SignalGeneratorDevice() const { return -1; }
};
