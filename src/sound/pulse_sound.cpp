// SPDX-License-Identifier: GPL-3.0-or-later
#include "sound/pulse_sound.h"

#include <pulse/pulseaudio.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <deque>
#include <thread>

namespace {

// How long a call may wait for the server before it counts as gone. A
// server that is not there at all refuses at once; these bound a hung one.
constexpr int ConnectTimeoutMs = 1500;
constexpr int ReplyTimeoutMs = 1500;

// Record streams deliver every 10 ms, so a Real Time block is fresh when it
// completes; playback keeps a fifth of a second queued against late ticks.
constexpr pa_usec_t CaptureFragmentUsec = 10000;
constexpr pa_usec_t PlaybackQueueUsec = 200000;

constexpr uint32_t AllFormats = WAVE_FORMAT_1M08 | WAVE_FORMAT_1S08 | WAVE_FORMAT_2M08 | WAVE_FORMAT_2S08 |
                                WAVE_FORMAT_4M08 | WAVE_FORMAT_4S08 | WAVE_FORMAT_1M16 | WAVE_FORMAT_1S16 |
                                WAVE_FORMAT_2M16 | WAVE_FORMAT_2S16 | WAVE_FORMAT_4M16 | WAVE_FORMAT_4S16;

std::atomic<int> OpenStreams{0};

bool FormatFits(const TWaveFormat& f) {
  return f.FormatTag == 1 && f.Channels == 1 && (f.BitsPerSample == 8 || f.BitsPerSample == 16) &&
         f.SamplesPerSec >= PulseMinRate && f.SamplesPerSec <= PulseMaxRate;
}

pa_sample_spec StreamFormat(const TWaveFormat& f) {
  pa_sample_spec sampleFormat;
  sampleFormat.format = f.BitsPerSample == 16 ? PA_SAMPLE_S16LE : PA_SAMPLE_U8;
  sampleFormat.rate = f.SamplesPerSec;
  sampleFormat.channels = 1;
  return sampleFormat;
}

bool StreamGone(pa_stream_state_t state) { return state == PA_STREAM_FAILED || state == PA_STREAM_TERMINATED; }

}  // namespace

// The main loop thread and the context on it. Devices share it with the
// system, so a device still open after a reconnection keeps its own.
class TPulseConnection {
 public:
  // Null when no server answers within the timeout.
  static std::shared_ptr<TPulseConnection> Connect() {
    auto c = std::shared_ptr<TPulseConnection>(new TPulseConnection);
    if (!c->Loop || !c->Context) return nullptr;
    pa_context_set_state_callback(c->Context, &TPulseConnection::OnContextState, c.get());
    // No autospawn: starting a server behind the user's back is the desktop's business.
    if (pa_context_connect(c->Context, nullptr, PA_CONTEXT_NOAUTOSPAWN, nullptr) < 0) return nullptr;
    if (pa_threaded_mainloop_start(c->Loop) < 0) return nullptr;
    c->Lock();
    bool ready = c->WaitFor([&] {
      pa_context_state_t s = pa_context_get_state(c->Context);
      return s == PA_CONTEXT_READY || !PA_CONTEXT_IS_GOOD(s);
    }, ConnectTimeoutMs) && pa_context_get_state(c->Context) == PA_CONTEXT_READY;
    c->Unlock();
    return ready ? c : nullptr;
  }

  ~TPulseConnection() {
    if (Loop) {
      Lock();
      if (Context) {
        pa_context_set_state_callback(Context, nullptr, nullptr);
        pa_context_disconnect(Context);
        pa_context_unref(Context);
      }
      Unlock();
      pa_threaded_mainloop_stop(Loop);
      pa_threaded_mainloop_free(Loop);
    } else if (Context) {
      pa_context_unref(Context);
    }
  }
  TPulseConnection(const TPulseConnection&) = delete;
  TPulseConnection& operator=(const TPulseConnection&) = delete;

  void Lock() { pa_threaded_mainloop_lock(Loop); }
  void Unlock() { pa_threaded_mainloop_unlock(Loop); }

  // With the lock held: waits until `done` holds or `ms` have passed, letting
  // the loop thread run meanwhile. True when `done` holds.
  template <class F>
  bool WaitFor(F done, int ms) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    while (!done()) {
      if (std::chrono::steady_clock::now() >= end) return false;
      Unlock();
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
      Lock();
    }
    return true;
  }

  // With the lock held: waits for `op` to finish and releases it. False when
  // it did not finish in time (it is cancelled then) or there was none.
  bool Finish(pa_operation* op) {
    if (!op) return false;
    bool done = WaitFor([&] { return pa_operation_get_state(op) != PA_OPERATION_RUNNING || Dead; }, ReplyTimeoutMs);
    if (!done || pa_operation_get_state(op) == PA_OPERATION_RUNNING) pa_operation_cancel(op);
    bool finished = pa_operation_get_state(op) == PA_OPERATION_DONE;
    pa_operation_unref(op);
    return finished;
  }

  pa_threaded_mainloop* Loop = nullptr;
  pa_context* Context = nullptr;
  // The connection failed or ended: the server has gone.
  std::atomic<bool> Dead{false};

 private:
  TPulseConnection() {
    Loop = pa_threaded_mainloop_new();
    if (Loop) Context = pa_context_new(pa_threaded_mainloop_get_api(Loop), "Velkor");
  }

  static void OnContextState(pa_context* context, void* self) {
    if (!PA_CONTEXT_IS_GOOD(pa_context_get_state(context))) static_cast<TPulseConnection*>(self)->Dead = true;
  }
};

// What record and playback streams share: the stream, its state, opening
// and closing under the loop's lock.
class TPulseStream {
 public:
  explicit TPulseStream(std::shared_ptr<TPulseConnection> connection) : Connection(std::move(connection)) {}
  ~TPulseStream() { Close(); }
  TPulseStream(const TPulseStream&) = delete;
  TPulseStream& operator=(const TPulseStream&) = delete;

  // With the lock held: a new stream in `format`; false when the server refused.
  bool Create(const TWaveFormat& format, const char* name) {
    pa_sample_spec sampleFormat = StreamFormat(format);
    pa_channel_map map;
    pa_channel_map_init_mono(&map);
    Stream = pa_stream_new(Connection->Context, name, &sampleFormat, &map);
    if (!Stream) return false;
    ++OpenStreams;
    pa_stream_set_state_callback(Stream, &TPulseStream::OnState, this);
    return true;
  }

  // With the lock held: waits until the stream is ready; false if it failed.
  bool WaitReady() {
    bool settled = Connection->WaitFor([&] {
      pa_stream_state_t s = pa_stream_get_state(Stream);
      return s == PA_STREAM_READY || StreamGone(s) || Connection->Dead;
    }, ConnectTimeoutMs);
    return settled && pa_stream_get_state(Stream) == PA_STREAM_READY;
  }

  // Corks (pauses) or uncorks the stream; with the lock held.
  void Cork(bool pause) {
    if (Usable()) pa_operation_unref_if(pa_stream_cork(Stream, pause ? 1 : 0, nullptr, nullptr));
  }

  // With the lock held: the stream is up and its server still there.
  bool Usable() const { return Stream && !Gone && !Connection->Dead && pa_stream_get_state(Stream) == PA_STREAM_READY; }
  bool Lost() const { return Gone || Connection->Dead; }

  void Close() {
    if (!Stream) return;
    Connection->Lock();
    pa_stream_set_state_callback(Stream, nullptr, nullptr);
    pa_stream_set_write_callback(Stream, nullptr, nullptr);
    if (pa_stream_get_state(Stream) == PA_STREAM_READY) pa_stream_disconnect(Stream);
    pa_stream_unref(Stream);
    Stream = nullptr;
    Connection->Unlock();
    --OpenStreams;
  }

  std::shared_ptr<TPulseConnection> Connection;
  pa_stream* Stream = nullptr;
  std::atomic<bool> Gone{false};  // failed or ended without our asking

 private:
  static void pa_operation_unref_if(pa_operation* op) {
    if (op) pa_operation_unref(op);
  }
  static void OnState(pa_stream* stream, void* self) {
    if (StreamGone(pa_stream_get_state(stream))) static_cast<TPulseStream*>(self)->Gone = true;
  }
};

class TPulseWaveIn : public TWaveInDevice {
 public:
  explicit TPulseWaveIn(std::shared_ptr<TPulseConnection> connection) : S(std::move(connection)) {}

  // Connects a corked record stream on `source`; Start lets it run.
  bool Open(const std::string& source, const TWaveFormat& format) {
    S.Connection->Lock();
    bool ok = S.Create(format, "Velkor capture");
    if (ok) {
      pa_sample_spec sampleFormat = StreamFormat(format);
      pa_buffer_attr attr;
      attr.maxlength = static_cast<uint32_t>(-1);
      attr.fragsize = static_cast<uint32_t>(std::max<size_t>(pa_usec_to_bytes(CaptureFragmentUsec, &sampleFormat), 2));
      attr.tlength = attr.prebuf = attr.minreq = static_cast<uint32_t>(-1);
      auto flags = static_cast<pa_stream_flags_t>(PA_STREAM_START_CORKED | PA_STREAM_ADJUST_LATENCY);
      ok = pa_stream_connect_record(S.Stream, source.c_str(), &attr, flags) == 0 && S.WaitReady();
    }
    S.Connection->Unlock();
    return ok;
  }

  // Headers queue up and fill in order, so capture can run without gaps.
  TWaveResult AddBuffer(TWaveHeader* header) override {
    if (!header || S.Lost() || std::find(Queued.begin(), Queued.end(), header) != Queued.end())
      return TWaveResult::Error;
    if (Queued.empty()) {
      S.Connection->Lock();
      DropPending();  // what came while no buffer was queued is gone, as on a board
      S.Connection->Unlock();
    }
    header->Flags &= ~WHDR_DONE;
    header->BytesRecorded = 0;
    Queued.push_back(header);
    return TWaveResult::Ok;
  }

  TWaveResult Start() override {
    if (S.Lost()) return TWaveResult::Error;
    if (!Started) {
      S.Connection->Lock();
      DropPending();
      S.Cork(false);
      S.Connection->Unlock();
      Started = true;
    }
    return TWaveResult::Ok;
  }

  TWaveResult Reset() override {
    S.Connection->Lock();
    S.Cork(true);
    DropPending();
    S.Connection->Unlock();
    Started = false;
    for (TWaveHeader* h : Queued) h->Flags |= WHDR_DONE;
    Queued.clear();
    Bytes = 0;
    return TWaveResult::Ok;
  }

  uint32_t GetPosition() override {
    Drain();
    return Bytes;
  }

  bool Lost() const override { return S.Lost(); }

  // Moves what the server has delivered into the queued headers, in order;
  // what is left once the last is full is dropped.
  void Drain() {
    if (Queued.empty() || !Started) return;
    S.Connection->Lock();
    while (!Queued.empty() && S.Usable()) {
      const void* data = nullptr;
      size_t n = 0;
      if (pa_stream_peek(S.Stream, &data, &n) < 0 || n == 0) break;
      // A hole (data lost by the server) has no bytes to copy.
      for (size_t at = 0; data && at < n && !Queued.empty();) {
        TWaveHeader* h = Queued.front();
        size_t take = std::min<size_t>(h->BufferLength - h->BytesRecorded, n - at);
        std::copy_n(static_cast<const uint8_t*>(data) + at, take, h->Data + h->BytesRecorded);
        h->BytesRecorded += static_cast<uint32_t>(take);
        Bytes += static_cast<uint32_t>(take);
        at += take;
        if (h->BytesRecorded >= h->BufferLength) {
          h->Flags |= WHDR_DONE;
          Queued.pop_front();
        }
      }
      pa_stream_drop(S.Stream);
    }
    S.Connection->Unlock();
  }

 private:
  // With the lock held.
  void DropPending() {
    while (S.Usable()) {
      const void* data = nullptr;
      size_t n = 0;
      if (pa_stream_peek(S.Stream, &data, &n) < 0 || n == 0) break;
      pa_stream_drop(S.Stream);
    }
  }

  TPulseStream S;
  std::deque<TWaveHeader*> Queued;
  bool Started = false;
  uint32_t Bytes = 0;
};

class TPulseWaveOut : public TWaveOutDevice {
 public:
  TPulseWaveOut(std::shared_ptr<TPulseConnection> connection, const TWaveFormat& format)
      : S(std::move(connection)), Format(format) {}
  // The loop thread must not feed this object once it goes.
  ~TPulseWaveOut() override {
    S.Connection->Lock();
    if (S.Stream) pa_stream_set_write_callback(S.Stream, nullptr, nullptr);
    S.Connection->Unlock();
    S.Close();
  }

  // Connects a corked playback stream on `sink` (empty: the server's default).
  bool Open(const std::string& sink) {
    S.Connection->Lock();
    bool ok = S.Create(Format, "Velkor playback");
    if (ok) {
      pa_sample_spec sampleFormat = StreamFormat(Format);
      pa_buffer_attr attr;
      attr.maxlength = static_cast<uint32_t>(-1);
      attr.tlength = static_cast<uint32_t>(pa_usec_to_bytes(PlaybackQueueUsec, &sampleFormat));
      // Playing starts as soon as the stream is uncorked, however short the data.
      attr.prebuf = 0;
      attr.minreq = attr.fragsize = static_cast<uint32_t>(-1);
      pa_stream_set_write_callback(S.Stream, &TPulseWaveOut::OnWritable, this);
      auto flags = static_cast<pa_stream_flags_t>(PA_STREAM_START_CORKED | PA_STREAM_ADJUST_LATENCY |
                                                  PA_STREAM_INTERPOLATE_TIMING | PA_STREAM_AUTO_TIMING_UPDATE);
      ok = pa_stream_connect_playback(S.Stream, sink.empty() ? nullptr : sink.c_str(), &attr, flags, nullptr,
                                      nullptr) == 0 &&
           S.WaitReady();
    }
    S.Connection->Unlock();
    return ok;
  }

  TWaveResult Write(TWaveHeader* header) override {
    if (!header || Playing || S.Lost()) return TWaveResult::Error;
    header->Flags &= ~WHDR_DONE;
    S.Connection->Lock();
    Playing = header;
    Written = 0;
    Feed();
    S.Cork(false);
    S.Connection->Unlock();
    return TWaveResult::Ok;
  }

  TWaveResult Reset() override {
    S.Connection->Lock();
    S.Cork(true);
    if (S.Usable()) {
      if (pa_operation* op = pa_stream_flush(S.Stream, nullptr, nullptr)) pa_operation_unref(op);
    }
    if (Playing) Playing->Flags |= WHDR_DONE;
    Playing = nullptr;
    Played = Written = 0;
    S.Connection->Unlock();
    return TWaveResult::Ok;
  }

  uint32_t GetPosition() override {
    Update();
    return Played;
  }

  bool Lost() const override { return S.Lost(); }

  // Follows what the server has played; the header is done once it has played all.
  void Update() {
    S.Connection->Lock();
    if (Playing && S.Usable()) {
      pa_usec_t t = 0;
      if (pa_stream_get_time(S.Stream, &t) == 0) {
        uint64_t bytes = t * Format.SamplesPerSec / 1000000 * (Format.BitsPerSample / 8);
        Played = std::max(Played, static_cast<uint32_t>(std::min<uint64_t>(bytes, Written)));
      }
      // Done once the stream's clock, which counts what has been heard, passes the end.
      if (Written >= Playing->BufferLength && Played >= Playing->BufferLength) {
        Played = Playing->BufferLength;
        Playing->Flags |= WHDR_DONE;
        Playing = nullptr;
      }
    }
    S.Connection->Unlock();
  }

 private:
  // With the lock held (in the loop thread, or by the caller): hands the server
  // as much of the header as it asks for.
  void Feed() {
    if (!Playing || !S.Usable()) return;
    size_t room = pa_stream_writable_size(S.Stream);
    if (room == static_cast<size_t>(-1)) return;
    size_t take = std::min<size_t>(room, Playing->BufferLength - Written);
    if (Format.BitsPerSample == 16) take &= ~size_t{1};
    if (take > 0 && pa_stream_write(S.Stream, Playing->Data + Written, take, nullptr, 0, PA_SEEK_RELATIVE) == 0)
      Written += static_cast<uint32_t>(take);
  }

  static void OnWritable(pa_stream*, size_t, void* self) { static_cast<TPulseWaveOut*>(self)->Feed(); }

  TPulseStream S;
  TWaveFormat Format;
  // Shared with the loop thread, under its lock.
  TWaveHeader* Playing = nullptr;
  uint32_t Written = 0;
  uint32_t Played = 0;
};

// The open devices the system drains in Poll. Devices go before the system;
// the list only holds what is open now.
namespace {
std::vector<TPulseWaveIn*> OpenInputs;
std::vector<TPulseWaveOut*> OpenOutputs;

template <class Device>
class TRegistered : public Device {
 public:
  template <class... A>
  explicit TRegistered(std::vector<Device*>& list, A&&... args) : Device(std::forward<A>(args)...), List(list) {
    List.push_back(this);
  }
  ~TRegistered() override { std::erase(List, static_cast<Device*>(this)); }

 private:
  std::vector<Device*>& List;
};
}  // namespace

TPulseSoundSystem::TPulseSoundSystem(std::unique_ptr<TSimSoundSystem> generator) : Generator(std::move(generator)) {
  RefreshDevices();
}

TPulseSoundSystem::~TPulseSoundSystem() = default;

bool TPulseSoundSystem::Connected() const { return Connection && !Connection->Dead; }

bool TPulseSoundSystem::ServerAnswers() const { return Connected(); }

int TPulseSoundSystem::LiveStreams() const { return OpenStreams; }

void TPulseSoundSystem::RefreshDevices() {
  if (!Connected()) {
    Connection = TPulseConnection::Connect();
    if (!Connection) return;  // the last lists stay, so device numbers keep their meaning
  }
  struct TLists {
    std::vector<TDevice> Real, Monitors, Sinks;
    std::string DefaultSink;
  } lists;
  auto onSource = [](pa_context*, const pa_source_info* info, int eol, void* data) {
    if (eol || !info) return;
    auto* l = static_cast<TLists*>(data);
    TDevice d{info->name, info->description ? info->description : info->name};
    if (info->monitor_of_sink == PA_INVALID_INDEX) {
      l->Real.push_back(d);
    } else {
      if (d.Description.rfind("Monitor of ", 0) != 0) d.Description = "Monitor of " + d.Description;
      l->Monitors.push_back(d);
    }
  };
  auto onSink = [](pa_context*, const pa_sink_info* info, int eol, void* data) {
    if (eol || !info) return;
    static_cast<TLists*>(data)->Sinks.push_back({info->name, info->description ? info->description : info->name});
  };
  auto onServer = [](pa_context*, const pa_server_info* info, void* data) {
    if (info && info->default_sink_name) static_cast<TLists*>(data)->DefaultSink = info->default_sink_name;
  };
  TPulseConnection& c = *Connection;
  c.Lock();
  bool ok = c.Finish(pa_context_get_source_info_list(c.Context, onSource, &lists)) &&
            c.Finish(pa_context_get_sink_info_list(c.Context, onSink, &lists)) &&
            c.Finish(pa_context_get_server_info(c.Context, onServer, &lists));
  c.Unlock();
  if (!ok) return;
  Inputs = std::move(lists.Real);
  Inputs.insert(Inputs.end(), lists.Monitors.begin(), lists.Monitors.end());
  Outputs = std::move(lists.Sinks);
  DefaultSink = std::move(lists.DefaultSink);
}

bool TPulseSoundSystem::IsGenerator(int deviceId) const {
  return Generator && deviceId == static_cast<int>(Inputs.size());
}

int TPulseSoundSystem::SignalGeneratorDevice() const { return Generator ? static_cast<int>(Inputs.size()) : -1; }

int TPulseSoundSystem::WaveInGetNumDevs() {
  RefreshDevices();
  return static_cast<int>(Inputs.size()) + (Generator ? 1 : 0);
}

bool TPulseSoundSystem::WaveInGetDevCaps(int deviceId, TWaveCaps& caps) {
  if (IsGenerator(deviceId)) return Generator->WaveInGetDevCaps(0, caps);
  if (deviceId < 0 || deviceId >= static_cast<int>(Inputs.size())) return false;
  caps.Name = Inputs[deviceId].Description;
  caps.Formats = AllFormats;
  return true;
}

TWaveResult TPulseSoundSystem::WaveInQuery(int deviceId, const TWaveFormat& format) {
  if (IsGenerator(deviceId)) return Generator->WaveInQuery(0, format);
  if (deviceId < 0 || deviceId >= static_cast<int>(Inputs.size())) return TWaveResult::Error;
  return FormatFits(format) ? TWaveResult::Ok : TWaveResult::BadFormat;
}

TWaveResult TPulseSoundSystem::WaveInOpen(int deviceId, const TWaveFormat& format,
                                          std::unique_ptr<TWaveInDevice>& device) {
  if (IsGenerator(deviceId)) return Generator->WaveInOpen(0, format, device);
  TWaveResult fits = WaveInQuery(deviceId, format);
  if (fits != TWaveResult::Ok) return fits;
  if (!Connected()) return TWaveResult::Error;
  auto in = std::make_unique<TRegistered<TPulseWaveIn>>(OpenInputs, Connection);
  if (!in->Open(Inputs[deviceId].Name, format)) return TWaveResult::Error;
  device = std::move(in);
  return TWaveResult::Ok;
}

int TPulseSoundSystem::WaveOutGetNumDevs() {
  RefreshDevices();
  // Without a server, say "failure accessing" when asked to play rather than
  // "no driver installed".
  return Outputs.empty() && !Connected() ? 1 : static_cast<int>(Outputs.size());
}

TWaveResult TPulseSoundSystem::WaveOutOpen(int, const TWaveFormat& format, std::unique_ptr<TWaveOutDevice>& device) {
  // Playback goes where the desktop plays: the server's default output.
  if (!FormatFits(format)) return TWaveResult::BadFormat;
  if (!Connected()) return TWaveResult::Error;
  auto out = std::make_unique<TRegistered<TPulseWaveOut>>(OpenOutputs, Connection, format);
  if (!out->Open(DefaultSink)) return TWaveResult::Error;
  device = std::move(out);
  return TWaveResult::Ok;
}

void TPulseSoundSystem::Poll() {
  if (Generator) Generator->Poll();
  for (TPulseWaveIn* in : OpenInputs) in->Drain();
  for (TPulseWaveOut* out : OpenOutputs) out->Update();
}
