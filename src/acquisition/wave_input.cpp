// SPDX-License-Identifier: GPL-3.0-or-later
// Capture from the wave-input device: probing its precision and rates, opening
// it for a Real Time block or a Recorder recording, and closing it.

#include <algorithm>
#include <iterator>

#include "acquisition/run_control.h"
#include "acquisition/wave_device.h"
#include "document/document.h"
#include "platform/analyzer_shell.h"
#include "platform/memory_budget.h"
#include "resources/string_table.h"
#include "settings/analyzer_settings.h"

namespace {

// Every rate the Sound Blaster 16 takes, ascending.
constexpr int32_t SB16Rates[] = {
    5000,  5146,  5324,  5502,  5680,  6036,  6215,  6393,  6571,  6749,  6927,  7105,  7283,  7461,  7639,
    7817,  7995,  8173,  8352,  8530,  8708,  8886,  9064,  9242,  9420,  9598,  9776,  9954,  10132, 10310,
    10488, 10667, 10845, 11025, 11201, 11379, 11557, 11735, 11913, 12091, 12269, 12447, 12625, 12804, 12982,
    13160, 13338, 13516, 13694, 13872, 14050, 14228, 14406, 14584, 14762, 14940, 15119, 15297, 15475, 15653,
    15831, 16009, 16187, 16365, 16543, 16721, 16899, 17077, 17256, 17434, 17612, 17790, 17968, 18146, 18324,
    18502, 18680, 18858, 19036, 19214, 19392, 19571, 19749, 19927, 20105, 20283, 20461, 20639, 20817, 20995,
    21173, 21351, 21529, 21708, 21886, 22050, 22242, 22420, 22598, 22776, 23132, 23310, 23488, 23666, 23844,
    24023, 24201, 24379, 24557, 24735, 24913, 25091, 25269, 25447, 25625, 25981, 26160, 26338, 26516, 26694,
    26872, 27050, 27228, 27406, 27584, 27762, 27940, 28118, 28296, 28475, 28831, 29009, 29187, 29365, 29543,
    29721, 29899, 30077, 30255, 30433, 30612, 30790, 30968, 31146, 31324, 31502, 31680, 31858, 32036, 32214,
    32392, 32570, 32748, 32927, 33105, 33283, 33461, 33639, 33817, 33995, 34173, 34351, 34529, 34707, 34885,
    35064, 35242, 35420, 35598, 35776, 35954, 36132, 36310, 36488, 36666, 36844, 37022, 37200, 37379, 37557,
    37735, 37913, 38091, 38269, 38447, 38625, 38803, 38981, 39159, 39337, 39516, 39694, 39872, 40050, 40228,
    40406, 40584, 40762, 40940, 41118, 41296, 41474, 41652, 41831, 42009, 42187, 42365, 42543, 42721, 42899,
    43077, 43255, 43433, 43611, 43789, 43968, 44100, 44324, 44502, 44680, 44858, 45000,
};
static_assert(std::size(SB16Rates) == 222);

constexpr uint32_t AnyFormat16Bit = 0x0CCC;
// The ceiling ends the upward probe on a driver that accepts every rate: 11025 plus 39559 steps of
// 25 is exactly 1000000.
constexpr int32_t ProbeStep = 25;
constexpr int32_t ProbeCeiling = 1000000;
// Each failed attempt halves the extra room, so the eleventh asks for about 1/1024 of the first.
constexpr int BufferGrowthAttempts = 11;

// Gapless Real Time: headers of 20 ms (at least 64 samples) in a ring that
// covers a third of a second, so a late tick loses nothing; the stream holds
// up to ten seconds the analysis has not caught up with.
constexpr int GaplessHeaderCount = 16;
constexpr int GaplessHeadersPerSecond = 50;
constexpr int GaplessMinimumHeaderSamples = 64;
constexpr int GaplessStreamSeconds = 10;

}  // namespace

TWaveFormat TRunControl::WaveFormatOf(const TAnalyzerSettings& config) {
  TWaveFormat f;
  f.SamplesPerSec = static_cast<uint32_t>(config.SamplingRate);
  f.AvgBytesPerSec = static_cast<uint32_t>(config.BytesPerSample() * config.SamplingRate);
  f.BlockAlign = static_cast<uint16_t>(config.BytesPerSample());
  f.BitsPerSample = static_cast<uint16_t>(config.BitsPerSample());
  return f;
}

TWaveFormat TRunControl::CurrentWaveFormat() const { return WaveFormatOf(Settings); }

void TRunControl::ProbeDevice() { HandOver(AskDevice(Settings)); }

TAnalyzerSettings TRunControl::AskDevice(TAnalyzerSettings config) {
  MaxRate = MinRate = 11025;
  IsSB16 = 0;
  StandardRatesOnly = 0;

  if (SettleWaveInDevice(Sound, config.InputKind, Sound.WaveInGetNumDevs(), config.DeviceID) != TWaveInChoice::Ready)
    return config;

  TWaveCaps caps;
  if (!Sound.WaveInGetDevCaps(config.DeviceID, caps)) {
    Shell.MessageBox(LoadResString(StrDeviceFailure), "", MB_OK);
    return config;
  }
  DeviceMaxBits = (caps.Formats & AnyFormat16Bit) ? 16 : 8;
  if (DeviceMaxBits < config.SampleSize) config.SampleSize = DeviceMaxBits;
  config.SetSampleWidth(config.SampleSize == 16 ? 16 : 8);

  if (caps.Name == "SB16 Wave In") {
    IsSB16 = 1;
    StandardRatesOnly = 0;
    MinRate = 5000;
    MaxRate = 45000;
    return config;
  }

  auto accepts = [&](int32_t rate) {
    TWaveFormat f = WaveFormatOf(config);
    f.SamplesPerSec = static_cast<uint32_t>(rate);
    f.AvgBytesPerSec = static_cast<uint32_t>(rate);  // the query form carries the rate here
    return Sound.WaveInQuery(config.DeviceID, f) == TWaveResult::Ok;
  };
  for (int32_t r = 11025; r <= ProbeCeiling && accepts(r); r += ProbeStep) MaxRate = r;
  for (int32_t r = 11025; r >= 0 && accepts(r); r -= ProbeStep) MinRate = r;
  if (MaxRate != 11025 || MinRate != 11025) {
    StandardRatesOnly = 0;
    return config;
  }
  StandardRatesOnly = 1;
  if (!accepts(22050)) return config;
  MaxRate = 22050;
  if (accepts(44100)) MaxRate = 44100;
  return config;
}

// Rates outside the table are clamped to its ends, which leaves the loop only values that lie
// between two neighbours.
int32_t TRunControl::NearestSB16Rate(int32_t rate) {
  if (rate <= SB16Rates[0]) return SB16Rates[0];
  if (rate >= std::end(SB16Rates)[-1]) return std::end(SB16Rates)[-1];
  for (size_t i = 0; i + 1 < std::size(SB16Rates); ++i) {
    int32_t low = SB16Rates[i], high = SB16Rates[i + 1];
    // The closer neighbour wins and a tie goes up: 22100 is 50 from 22050 and 142 from 22242,
    // giving 22050, while 5235 is 89 from both 5146 and 5324, giving 5324.
    if (low <= rate && rate <= high) return (rate - low < high - rate) ? low : high;
  }
  return rate;  // not reached: the table covers 5000 .. 45000
}

bool TRunControl::OpenWaveIn() {
  WaveIn.reset();
  const TWaveResult result = Sound.WaveInOpen(Settings.DeviceID, CurrentWaveFormat(), WaveIn);
  if (!WaveDeviceOpened(Shell, result, WaveIn, MinRate, MaxRate)) return false;
  TAnalyzerSettings next = Settings;
  RememberInputKind(Sound, next.DeviceID, next.InputKind);
  HandOver(next);
  return true;
}

namespace {

// Grows or creates the document buffer for a recording at `samplingRate` in
// samples of `bytesPerSample`, and points `header` at the room it has. False
// when memory ran out: the message is shown and the existing data is kept.
// The caption shows the longest recording; the one it replaces goes to `savedTitle`.
bool PrepareRecordingBuffer(int32_t samplingRate, int16_t bytesPerSample, TDocument& document, TWaveHeader& header,
                            const TMemoryBudget& memory, TAnalyzerShell& shell, std::string& savedTitle) {
  uint32_t second = static_cast<uint32_t>(bytesPerSample * samplingRate);
  uint32_t chunk = second * 60;
  auto evenFor16 = [&](uint64_t size) {
    if (bytesPerSample == 2 && size % 2 != 0) --size;
    return size;
  };
  // The buffer grows or is made anew, and the device writes into it.
  document.SamplesChanging();

  if (document.DocLoaded) {
    // The header may only ever cover memory the buffer really has.
    if (document.Data.size() < document.BufferSize) document.BufferSize = static_cast<uint32_t>(document.Data.size());
    if (document.BufferSize < document.Position || document.BufferSize - document.Position < second) {
      bool grown = false;
      for (int attempt = 0; attempt < BufferGrowthAttempts && !grown; ++attempt) {
        uint64_t size = evenFor16(static_cast<uint64_t>(document.DataLength) + chunk);
        if (size <= UINT32_MAX && memory.AllocateBytes(document.Data, size)) {
          document.BufferSize = static_cast<uint32_t>(size);
          grown = true;
        } else {
          chunk -= chunk / 2;
        }
      }
      if (!grown) {
        document.BufferSize = document.DataLength;
        shell.MessageBox(LoadResString(StrInsufficientMemory), "", MB_ICONEXCLAMATION);
        return false;
      }
    }
    document.DocModified = 1;
    document.CaptureBase = document.Position;
    header.Data = document.Data.data() + document.Position;
    header.BufferLength = document.BufferSize - document.CaptureBase;
  } else {
    bool allocated = false;
    for (int attempt = 0; attempt < BufferGrowthAttempts && !allocated; ++attempt) {
      uint64_t size = evenFor16(chunk);
      document.Data.clear();
      if (memory.AllocateBytes(document.Data, size)) {
        document.BufferSize = static_cast<uint32_t>(size);
        allocated = true;
      } else {
        chunk -= chunk / 2;
      }
    }
    if (!allocated) {
      shell.MessageBox(LoadResString(StrInsufficientMemory), "", MB_ICONEXCLAMATION);
      document.BufferSize = 0;
      return false;
    }
    std::fill(document.Data.begin(), document.Data.end(), uint8_t{0});
    document.DocLoaded = document.DocModified = document.DocUntitled = 1;
    // A recording is made in the format in force, so closing it has nothing to
    // restore (and must not cap a 16-bit plot range as if leaving 8-bit data).
    document.SavedSamplingRate = samplingRate;
    document.SavedBytesPerSample = bytesPerSample;
    shell.SetCaption(FormatText("%s [%s]", ProgramTitle, LoadResString(StrUntitled)));
    document.Rewind();
    document.DataLength = 0;
    header.Data = document.Data.data();
    header.BufferLength = document.BufferSize;
    header.BytesRecorded = 0;
  }
  header.Flags = 0;
  header.Loops = 0;

  // The whole caption is kept, however long the document's path.
  savedTitle = shell.GetCaption();
  shell.SetCaption(FormatText(LoadResString(StrMaxRecordingLength), static_cast<int>(document.BufferSize / second)));
  return true;
}

}  // namespace

bool TRunControl::StartGaplessCapture() {
  const TAnalyzerSettings& s = Settings;
  const size_t width = static_cast<size_t>(s.BytesPerSample());
  const size_t second = static_cast<size_t>(std::max<int32_t>(s.SamplingRate, 1)) * width;
  const size_t header =
      std::max<size_t>(second / GaplessHeadersPerSecond / width, GaplessMinimumHeaderSamples) * width;
  const size_t stream = std::max(second * GaplessStreamSeconds, static_cast<size_t>(s.FFTSize) * width * 2);
  if (header * GaplessHeaderCount + stream > Memory.Limit) {
    Shell.MessageBox(LoadResString(StrInsufficientMemory), "", MB_ICONHAND);
    return false;
  }
  if (!GaplessCapture.Start(*WaveIn, header, GaplessHeaderCount, stream) || WaveIn->Start() != TWaveResult::Ok) {
    GaplessCapture.Stop(WaveIn.get());
    Shell.MessageBox(LoadResString(StrDeviceFailure), "", MB_ICONHAND);
    return false;
  }
  return true;
}

void TRunControl::OpenCapture() {
  WaveInActive = 0;
  TAnalyzerSettings next = Settings;
  const bool chosen = ChooseWaveInDevice(Sound, Shell, next.InputKind, Sound.WaveInGetNumDevs(), next.DeviceID);
  HandOver(next);
  if (!chosen || !OpenWaveIn()) return;

  bool captionChanged = false;
  auto abandon = [&] {
    WaveIn.reset();
    CaptureBuffer.clear();
    CaptureBuffer.shrink_to_fit();
    WaveHeader.reset();
    // A recording that never started must not leave its length in the title bar.
    if (captionChanged) Shell.SetCaption(SavedTitle);
  };

  if (!AllocateWaveHeader(Memory, WaveHeader)) {
    Shell.MessageBox(LoadResString(StrInsufficientMemory), "", MB_ICONHAND);
    abandon();
    return;
  }

  if (Settings.OpMode == ModeRealTime && Settings.GaplessRealTime) {
    if (!StartGaplessCapture()) {
      abandon();
      return;
    }
    WaveInActive = 1;
    return;
  }
  if (Settings.OpMode == ModeRealTime) {
    size_t bytes = static_cast<size_t>(Settings.FFTSize + CaptureLeadSamples) * Settings.BytesPerSample();
    if (!Memory.AllocateBytes(CaptureBuffer, bytes)) {
      Shell.MessageBox(LoadResString(StrInsufficientMemory), "", MB_ICONHAND);
      abandon();
      return;
    }
    WaveHeader->Data = CaptureBuffer.data();
    WaveHeader->BufferLength = static_cast<uint32_t>(bytes);
    WaveHeader->Flags = 0;
    WaveHeader->Loops = 0;
  } else if (Settings.OpMode == ModeRecorder) {
    if (!PrepareRecordingBuffer(Settings.SamplingRate, Settings.BytesPerSample(), Document, *WaveHeader, Memory, Shell, SavedTitle)) {
      abandon();
      return;
    }
    captionChanged = true;
    // An untitled document is all recordings: its journal holds all of it.
    const size_t lead = Document.DocUntitled ? Document.Position : 0;
    Journal.Begin(static_cast<uint32_t>(Settings.SamplingRate), static_cast<uint16_t>(Settings.BytesPerSample()),
                  Document.Data.data(), lead);
    // Without a journal the recording still runs: the user hears of it, nothing waits.
    if (const std::string failure = Journal.TakeFailure(); !failure.empty()) Shell.Notify(failure);
  } else {
    abandon();  // Post Process reads the document, never the board
    return;
  }

  if (WaveIn->PrepareHeader(WaveHeader.get()) != TWaveResult::Ok ||
      WaveIn->AddBuffer(WaveHeader.get()) != TWaveResult::Ok || WaveIn->Start() != TWaveResult::Ok) {
    Shell.MessageBox(LoadResString(StrDeviceFailure), "", MB_ICONHAND);
    abandon();
    return;
  }
  WaveInActive = 1;
}

void TRunControl::CloseCapture() {
  if (!WaveInActive) return;
  Journal.Settle();
  if (GaplessCapture.Active()) GaplessCapture.Stop(WaveIn.get());
  CloseWaveDevice(WaveIn, WaveHeader.get());
  CaptureBuffer.clear();
  CaptureBuffer.shrink_to_fit();
  WaveHeader.reset();
  WaveInActive = 0;
}
