// SPDX-License-Identifier: GPL-3.0-or-later
#include "sound/qt_sound.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <deque>

#include <QAudioFormat>
#include <QAudioSink>
#include <QAudioSource>
#include <QCoreApplication>
#include <QIODevice>
#include <QPointer>

namespace {

// Adapts Qt's audio sources and sinks to the wave-device calls, where the caller queues headers
// and watches their done flag and position. The system object lists the devices and opens streams,
// which register themselves with it so that Poll() and ShutDown() can reach them. Captured bytes
// go from the source into queued headers whenever Drain() runs, on readyRead, on Poll() or on a
// position query. Playback goes the other way: Write() starts the sink, and each Update() tops it
// up until the header is done. Streams hold plain pointers to headers, so a header must stay in
// place until it is marked done.
QAudioFormat ToQtFormat(const TWaveFormat& f) {
  QAudioFormat q;
  q.setSampleRate(static_cast<int>(f.SamplesPerSec));
  q.setChannelCount(f.Channels);
  q.setSampleFormat(f.BitsPerSample == 16 ? QAudioFormat::Int16 : QAudioFormat::UInt8);
  return q;
}

// Capabilities are reported per sample width as a whole group. The rate range is not looked at
// there; WaveInQuery() checks it for the exact format.
constexpr uint32_t Formats8Bit = WAVE_FORMAT_1M08 | WAVE_FORMAT_1S08 | WAVE_FORMAT_2M08 | WAVE_FORMAT_2S08 |
                                 WAVE_FORMAT_4M08 | WAVE_FORMAT_4S08;
constexpr uint32_t Formats16Bit = WAVE_FORMAT_1M16 | WAVE_FORMAT_1S16 | WAVE_FORMAT_2M16 | WAVE_FORMAT_2S16 |
                                  WAVE_FORMAT_4M16 | WAVE_FORMAT_4S16;

// Latency of the server's deliveries: small bursts keep Real Time blocks fresh.
constexpr int BufferMilliseconds = 40;

// Playback is pushed by the tick, so the sink holds more than the time
// between two ticks: a late tick must not make the output stutter.
constexpr int SinkBufferMilliseconds = 250;

}  // namespace

class TQtWaveIn : public TWaveInDevice {
 public:
  TQtWaveIn(TQtSoundSystem* system, const QAudioDevice& device, const TWaveFormat& format)
      : System(system), Source(std::make_unique<QAudioSource>(device, ToQtFormat(format))) {
    // Bytes for the chosen latency: 22050 bytes per second gives 22050 * 40 / 1000 = 882. It is
    // set here because Qt applies the size when the source starts.
    Source->setBufferSize(static_cast<qsizetype>(format.AvgBytesPerSec) * BufferMilliseconds / 1000);
    System->Register(this);
  }
  ~TQtWaveIn() override {
    Detach();
    if (System) System->Unregister(this);
  }

  TWaveResult AddBuffer(TWaveHeader* header) override {
    // A header already in the queue is refused, since filling it twice would overwrite its data
    // and count.
    if (!Source || !header || Lost() || std::find(Queued.begin(), Queued.end(), header) != Queued.end())
      return TWaveResult::Error;
    Drain();  // what came while no buffer was queued is dropped, as on a board
    // Drain() appends at BytesRecorded, so a reused header must start again from zero.
    header->Flags &= ~WHDR_DONE;
    header->BytesRecorded = 0;
    Queued.push_back(header);
    return TWaveResult::Ok;
  }

  TWaveResult Start() override {
    // Calling this while already running changes nothing and returns Ok.
    if (!Source || Lost()) return TWaveResult::Error;
    if (!Io) {
      Io = Source->start();
      // A failed start is undone at once. Running stays false, so the device can be started again
      // and does not count as lost.
      if (!Io || Source->error() != QAudio::NoError) {
        Source->stop();
        Io = nullptr;
        return TWaveResult::Error;
      }
      // Io is also the context object, so the connection ends when the source deletes it.
      QObject::connect(Io, &QIODevice::readyRead, Io, [this] { Drain(); });
      Running = true;
    }
    return TWaveResult::Ok;
  }

  // Hands every queued header back as done, full or not; BytesRecorded tells how much each one
  // holds. Clearing Running keeps a deliberate stop from looking like a lost connection.
  TWaveResult Reset() override {
    if (Source) Source->stop();
    Io = nullptr;
    Running = false;
    MarkQueuedDone();
    Bytes = 0;
    return TWaveResult::Ok;
  }

  // Counts only bytes that reached a header since the last Reset(); bytes dropped for want of a
  // header are left out.
  uint32_t GetPosition() override {
    Drain();
    return Bytes;
  }

  // Qt stops a source, and deletes its I/O device, when the server connection dies.
  bool Lost() const override { return Running && (Io.isNull() || Source->state() == QAudio::StoppedState); }

  // Moves whatever the server has delivered into the queued headers, in turn.
  void Drain() {
    if (!Io) return;
    char scratch[4096];
    for (;;) {
      qint64 n;
      // One delivery may span headers. With 100 bytes of room and 300 waiting, the first read
      // fills and releases the front header, and the next pass puts the other 200 into the
      // following header, or into scratch if none is queued.
      if (!Queued.empty()) {
        TWaveHeader* h = Queued.front();
        uint32_t room = h->BufferLength - h->BytesRecorded;
        n = Io->read(reinterpret_cast<char*>(h->Data + h->BytesRecorded), room);
        if (n <= 0) break;
        h->BytesRecorded += static_cast<uint32_t>(n);
        Bytes += static_cast<uint32_t>(n);
        if (h->BytesRecorded >= h->BufferLength) {
          h->Flags |= WHDR_DONE;
          Queued.pop_front();
        }
      } else {
        n = Io->read(scratch, sizeof scratch);
        if (n <= 0) break;
      }
    }
  }

  // Stops and destroys the source; the device is dead afterwards.
  void Detach() {
    // May run twice, from ShutDown() and again from the destructor, so it checks for the source.
    // Afterwards AddBuffer() and Start() return Error.
    if (Source) {
      Source->stop();
      Source.reset();
    }
    Io = nullptr;
    Running = false;
    MarkQueuedDone();
  }
  bool Live() const { return Source != nullptr; }

  // Not owned. The system's destructor sets it to null in devices that outlive it, so they skip
  // Unregister().
  TQtSoundSystem* System;

 private:
  void MarkQueuedDone() {
    for (TWaveHeader* h : Queued) h->Flags |= WHDR_DONE;
    Queued.clear();
  }

  std::unique_ptr<QAudioSource> Source;
  QPointer<QIODevice> Io;  // owned by Source, which may delete it on its own
  std::deque<TWaveHeader*> Queued;  // filled front first
  uint32_t Bytes = 0;
  bool Running = false;  // started by us and not stopped by us since
};

class TQtWaveOut : public TWaveOutDevice {
 public:
  TQtWaveOut(TQtSoundSystem* system, const QAudioDevice& device, const TWaveFormat& format)
      : System(system), Format(format), Sink(std::make_unique<QAudioSink>(device, ToQtFormat(format))) {
    Sink->setBufferSize(static_cast<qsizetype>(format.AvgBytesPerSec) * SinkBufferMilliseconds / 1000);
    System->Register(this);
  }
  ~TQtWaveOut() override {
    Detach();
    if (System) System->Unregister(this);
  }

  TWaveResult Write(TWaveHeader* header) override {
    // Only one header plays at a time; another is refused until this one is done or Reset() is
    // called.
    if (!Sink || !header || Playing) return TWaveResult::Error;
    header->Flags &= ~WHDR_DONE;
    Io = Sink->start();
    if (!Io || Sink->error() != QAudio::NoError) {
      Sink->stop();
      Io = nullptr;
      return TWaveResult::Error;
    }
    Playing = header;
    Written = 0;
    Padding = 0;
    // Fills the sink right away instead of leaving it empty until the next tick.
    Feed();
    return TWaveResult::Ok;
  }

  TWaveResult Reset() override {
    if (Sink) Sink->stop();
    Io = nullptr;
    if (Playing) Playing->Flags |= WHDR_DONE;
    Playing = nullptr;
    Played = Written = 0;
    return TWaveResult::Ok;
  }

  uint32_t GetPosition() override {
    Update();
    return Played;
  }

  bool Lost() const override { return Playing && Sink && (Io.isNull() || Sink->state() == QAudio::StoppedState); }

  // Tops up the sink, follows what it has played, and marks the header done
  // once every byte has gone out.
  void Update() {
    // On a lost connection the header stays unfinished and the position stands still; Reset() or
    // Detach() releases the header.
    if (!Playing || !Sink || Lost()) return;
    Feed();
    qint64 bytesPerSample = Format.BitsPerSample / 8;
    // Time played becomes whole samples, then bytes: 500000 microseconds at 11025 per second is
    // 5512 samples, or 11024 bytes at 16 bits. WaveOutOpen() admits one channel only, so a sample
    // is a whole frame.
    qint64 samples = Sink->processedUSecs() * static_cast<qint64>(Format.SamplesPerSec) / 1000000;
    // The sink's clock also runs through the silence added by Feed(), so the result is capped at
    // the data bytes written.
    qint64 bytes = std::clamp<qint64>(samples * bytesPerSample, 0, Written);
    Played = static_cast<uint32_t>(std::max<qint64>(Played, bytes));
    bool allWritten = Written >= Playing->BufferLength;
    // An idle sink alone proves nothing, as it also goes idle when starved; all data must have
    // been written first.
    if (allWritten && (Sink->state() == QAudio::IdleState || Played >= Playing->BufferLength)) {
      // Rounding down to whole samples can leave the count short, so the end position is set
      // exactly.
      Played = Playing->BufferLength;
      Playing->Flags |= WHDR_DONE;
      Playing = nullptr;
    }
  }

  void Detach() {
    if (Sink) {
      Sink->stop();
      Sink.reset();
    }
    Io = nullptr;
    if (Playing) Playing->Flags |= WHDR_DONE;
    Playing = nullptr;
  }
  bool Live() const { return Sink != nullptr; }

  TQtSoundSystem* System;

 private:
  void Feed() {
    if (!Io) return;
    // Takes what fits now; the remainder waits for the next Update().
    qint64 room = std::min<qint64>(Sink->bytesFree(), Playing->BufferLength - Written);
    if (room > 0) {
      qint64 n = Io->write(reinterpret_cast<const char*>(Playing->Data + Written), room);
      if (n > 0) Written += static_cast<uint32_t>(n);
    }
    // The server starts a stream only once its buffer has filled: silence
    // after the data lets a short document (or its tail) play out.
    if (Written >= Playing->BufferLength && Padding < Sink->bufferSize()) {
      // The silence adds up to one sink buffer, over several calls if need be: with a 5512-byte
      // buffer and 2000 bytes free, 2000 go now and 3512 later.
      qint64 pad = std::min<qint64>(Sink->bytesFree(), Sink->bufferSize() - Padding);
      if (pad > 0) {
        // Unsigned 8-bit audio rests at its midpoint, 0x80, while signed 16-bit audio rests at
        // zero.
        QByteArray silence(static_cast<qsizetype>(pad), Format.BitsPerSample == 16 ? '\0' : '\x80');
        qint64 n = Io->write(silence);
        if (n > 0) Padding += n;
      }
    }
  }

  TWaveFormat Format;
  std::unique_ptr<QAudioSink> Sink;
  QPointer<QIODevice> Io;  // owned by Sink, which may delete it on its own
  TWaveHeader* Playing = nullptr;
  uint32_t Written = 0;
  qint64 Padding = 0;
  uint32_t Played = 0;
};

namespace {
bool QtAudioMade = false;
}

bool QtAudioWasUsed() { return QtAudioMade; }

TQtSoundSystem::TQtSoundSystem(std::unique_ptr<TSimSoundSystem> generator) : Generator(std::move(generator)) {
  QtAudioMade = true;
  RefreshDevices();
  Connections.push_back(QObject::connect(&Watcher, &QMediaDevices::audioInputsChanged, [this] { RefreshDevices(); }));
  Connections.push_back(QObject::connect(&Watcher, &QMediaDevices::audioOutputsChanged, [this] { RefreshDevices(); }));
  if (QCoreApplication* app = QCoreApplication::instance())
    Connections.push_back(QObject::connect(app, &QCoreApplication::aboutToQuit, [this] { ShutDown(); }));
}

// The callbacks capture this object, so they are disconnected first. Streams are then stopped, and
// devices the caller still holds lose their pointer back to here.
TQtSoundSystem::~TQtSoundSystem() {
  for (const QMetaObject::Connection& c : Connections) QObject::disconnect(c);
  ShutDown();
  for (TQtWaveIn* in : OpenIn) in->System = nullptr;
  for (TQtWaveOut* out : OpenOut) out->System = nullptr;
}

TQtSoundSystem::TDeviceRange TQtSoundSystem::Describe(const QAudioDevice& device) {
  TDeviceRange r;
  r.Device = device;
  r.MinRate = device.minimumSampleRate();
  r.MaxRate = device.maximumSampleRate();
  const QList<QAudioFormat::SampleFormat> formats = device.supportedSampleFormats();
  r.Has8 = formats.contains(QAudioFormat::UInt8);
  r.Has16 = formats.contains(QAudioFormat::Int16);
  r.Mono = device.minimumChannelCount() <= 1 && device.maximumChannelCount() >= 1;
  return r;
}

// A device number is an index into these lists, so numbers can shift whenever Qt reports a change.
void TQtSoundSystem::RefreshDevices() {
  Inputs.clear();
  Outputs.clear();
  for (const QAudioDevice& d : QMediaDevices::audioInputs()) Inputs.push_back(Describe(d));
  for (const QAudioDevice& d : QMediaDevices::audioOutputs()) Outputs.push_back(Describe(d));
  DefaultOutput = QMediaDevices::defaultAudioOutput();
}

// The generator sits just past the real inputs: with two of them it is device 2, with none it is
// device 0. Within the generator itself it is always addressed as 0.
bool TQtSoundSystem::IsGenerator(int deviceId) const {
  return Generator && deviceId == static_cast<int>(Inputs.size());
}

int TQtSoundSystem::SignalGeneratorDevice() const { return Generator ? static_cast<int>(Inputs.size()) : -1; }

int TQtSoundSystem::WaveInGetNumDevs() { return static_cast<int>(Inputs.size()) + (Generator ? 1 : 0); }

bool TQtSoundSystem::WaveInGetDevCaps(int deviceId, TWaveCaps& caps) {
  if (IsGenerator(deviceId)) return Generator->WaveInGetDevCaps(0, caps);
  if (deviceId < 0 || deviceId >= static_cast<int>(Inputs.size())) return false;
  const TDeviceRange& r = Inputs[deviceId];
  caps.Name = r.Device.description().toStdString();
  caps.Formats = (r.Has8 ? Formats8Bit : 0) | (r.Has16 ? Formats16Bit : 0);
  return true;
}

// An unknown device number gives Error, an unsuitable format BadFormat. Only uncompressed mono at
// 8 or 16 bits passes.
TWaveResult TQtSoundSystem::WaveInQuery(int deviceId, const TWaveFormat& format) {
  if (IsGenerator(deviceId)) return Generator->WaveInQuery(0, format);
  if (deviceId < 0 || deviceId >= static_cast<int>(Inputs.size())) return TWaveResult::Error;
  const TDeviceRange& r = Inputs[deviceId];
  int rate = static_cast<int>(format.SamplesPerSec);
  bool bitsOk = (format.BitsPerSample == 8 && r.Has8) || (format.BitsPerSample == 16 && r.Has16);
  bool ok = format.FormatTag == 1 && format.Channels == 1 && r.Mono && bitsOk && rate >= r.MinRate &&
            rate <= r.MaxRate && rate > 0;
  return ok ? TWaveResult::Ok : TWaveResult::BadFormat;
}

TWaveResult TQtSoundSystem::WaveInOpen(int deviceId, const TWaveFormat& format,
                                       std::unique_ptr<TWaveInDevice>& device) {
  if (IsGenerator(deviceId)) return Generator->WaveInOpen(0, format, device);
  TWaveResult fits = WaveInQuery(deviceId, format);
  if (fits != TWaveResult::Ok) return fits;
  device = std::make_unique<TQtWaveIn>(this, Inputs[deviceId].Device, format);
  return TWaveResult::Ok;
}

int TQtSoundSystem::WaveOutGetNumDevs() { return static_cast<int>(Outputs.size()); }

TWaveResult TQtSoundSystem::WaveOutOpen(int deviceId, const TWaveFormat& format,
                                        std::unique_ptr<TWaveOutDevice>& device) {
  if (Outputs.empty()) return TWaveResult::Error;
  bool own = deviceId >= 0 && deviceId < static_cast<int>(Outputs.size());
  // A number outside the list, such as -1, selects the default output, or the first output if no
  // default is known.
  QAudioDevice target = own ? Outputs[deviceId].Device : DefaultOutput;
  if (target.isNull()) target = Outputs.front().Device;
  QAudioFormat q = ToQtFormat(format);
  if (format.FormatTag != 1 || format.Channels != 1 || !target.isFormatSupported(q)) return TWaveResult::BadFormat;
  device = std::make_unique<TQtWaveOut>(this, target, format);
  return TWaveResult::Ok;
}

void TQtSoundSystem::Poll() {
  if (Generator) Generator->Poll();
  for (TQtWaveIn* in : OpenIn) in->Drain();
  for (TQtWaveOut* out : OpenOut) out->Update();
}

int TQtSoundSystem::LiveStreams() const {
  return static_cast<int>(std::count_if(OpenIn.begin(), OpenIn.end(), [](auto* d) { return d->Live(); }) +
                          std::count_if(OpenOut.begin(), OpenOut.end(), [](auto* d) { return d->Live(); }));
}

// Detached devices stay registered, so the lists do not change during these loops and a second
// call finds nothing left to stop.
void TQtSoundSystem::ShutDown() {
  for (TQtWaveIn* in : OpenIn) in->Detach();
  for (TQtWaveOut* out : OpenOut) out->Detach();
}

void TQtSoundSystem::Register(TQtWaveIn* in) { OpenIn.push_back(in); }
void TQtSoundSystem::Unregister(TQtWaveIn* in) { std::erase(OpenIn, in); }
void TQtSoundSystem::Register(TQtWaveOut* out) { OpenOut.push_back(out); }
void TQtSoundSystem::Unregister(TQtWaveOut* out) { std::erase(OpenOut, out); }

void ExitWithoutAudioTeardown(int status) {
  // _Exit() runs no exit handlers and may leave buffered output unwritten, so all output streams
  // are flushed first.
  std::fflush(nullptr);
  std::_Exit(status);
}
