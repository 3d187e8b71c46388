// SPDX-License-Identifier: GPL-3.0-or-later
// Capture from the wave-input device: probing its precision and rates, opening
// it for a Real Time block or a Recorder recording, and closing it.

#include <algorithm>
#include <iterator>

#include "acquisition/analyzer.h"
#include "acquisition/wave_device.h"
#include "resources/string_table.h"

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
constexpr int32_t ProbeStep = 25;
constexpr int32_t ProbeCeiling = 1000000;
constexpr int BufferGrowthAttempts = 11;

// Gapless Real Time: headers of 20 ms (at least 64 samples) in a ring that
// covers a third of a second, so a late tick loses nothing; the stream holds
// up to ten seconds the analysis has not caught up with.
constexpr int GaplessHeaderCount = 16;
constexpr int GaplessHeadersPerSecond = 50;
constexpr int GaplessMinimumHeaderSamples = 64;
constexpr int GaplessStreamSeconds = 10;

}  // namespace

TWaveFormat TRunControl::CurrentWaveFormat() const {
  TWaveFormat f;
  f.SamplesPerSec = static_cast<uint32_t>(A.Settings.SamplingRate);
  f.AvgBytesPerSec = static_cast<uint32_t>(A.Settings.BytesPerSample() * A.Settings.SamplingRate);
  f.BlockAlign = static_cast<uint16_t>(A.Settings.BytesPerSample());
  f.BitsPerSample = static_cast<uint16_t>(A.Settings.BitsPerSample());
  return f;
}

void TRunControl::ProbeDevice() {
  MaxRate = MinRate = 11025;
  IsSB16 = 0;
  StandardRatesOnly = 0;

  if (SettleWaveInDevice(A, A.Sound.WaveInGetNumDevs()) != TWaveInChoice::Ready) return;

  TWaveCaps caps;
  if (!A.Sound.WaveInGetDevCaps(A.Settings.DeviceID, caps)) {
    A.Shell.MessageBox(LoadResString(StrDeviceFailure), "", MB_OK);
    return;
  }
  DeviceMaxBits = (caps.Formats & AnyFormat16Bit) ? 16 : 8;
  if (DeviceMaxBits < A.Settings.SampleSize) A.Settings.SampleSize = DeviceMaxBits;
  A.Settings.SetSampleWidth(A.Settings.SampleSize == 16 ? 16 : 8);

  if (caps.Name == "SB16 Wave In") {
    IsSB16 = 1;
    StandardRatesOnly = 0;
    MinRate = 5000;
    MaxRate = 45000;
    return;
  }

  auto accepts = [&](int32_t rate) {
    TWaveFormat f = CurrentWaveFormat();
    f.SamplesPerSec = static_cast<uint32_t>(rate);
    f.AvgBytesPerSec = static_cast<uint32_t>(rate);  // the query form carries the rate here
    return A.Sound.WaveInQuery(A.Settings.DeviceID, f) == TWaveResult::Ok;
  };
  for (int32_t r = 11025; r <= ProbeCeiling && accepts(r); r += ProbeStep) MaxRate = r;
  for (int32_t r = 11025; r >= 0 && accepts(r); r -= ProbeStep) MinRate = r;
  if (MaxRate != 11025 || MinRate != 11025) {
    StandardRatesOnly = 0;
    return;
  }
  StandardRatesOnly = 1;
  if (!accepts(22050)) return;
  MaxRate = 22050;
  if (accepts(44100)) MaxRate = 44100;
}

int32_t TRunControl::NearestSB16Rate(int32_t rate) {
  if (rate <= SB16Rates[0]) return SB16Rates[0];
  if (rate >= std::end(SB16Rates)[-1]) return std::end(SB16Rates)[-1];
  for (size_t i = 0; i + 1 < std::size(SB16Rates); ++i) {
    int32_t low = SB16Rates[i], high = SB16Rates[i + 1];
    if (low <= rate && rate <= high) return (rate - low < high - rate) ? low : high;
  }
  return rate;  // not reached: the table covers 5000 .. 45000
}

bool TRunControl::OpenWaveIn() {
  WaveIn.reset();
  const TWaveResult result = A.Sound.WaveInOpen(A.Settings.DeviceID, CurrentWaveFormat(), WaveIn);
  if (!WaveDeviceOpened(A, result, WaveIn)) return false;
  RememberInputKind(A);
  return true;
}

namespace {

// Grows or creates the document buffer for a recording. False when memory ran
// out: the message is shown and the existing data is kept.
bool PrepareRecordingBuffer(TAnalyzer& a) {
  uint32_t second = static_cast<uint32_t>(a.Settings.BytesPerSample() * a.Settings.SamplingRate);
  uint32_t chunk = second * 60;
  auto evenFor16 = [&](uint64_t size) {
    if (a.Settings.BytesPerSample() == 2 && size % 2 != 0) --size;
    return size;
  };
  // The buffer grows or is made anew, and the device writes into it.
  a.Document.SamplesChanging();

  if (a.Document.DocLoaded) {
    // The header may only ever cover memory the buffer really has.
    if (a.Document.Data.size() < a.Document.BufferSize) a.Document.BufferSize = static_cast<uint32_t>(a.Document.Data.size());
    if (a.Document.BufferSize < a.Document.Position || a.Document.BufferSize - a.Document.Position < second) {
      bool grown = false;
      for (int attempt = 0; attempt < BufferGrowthAttempts && !grown; ++attempt) {
        uint64_t size = evenFor16(static_cast<uint64_t>(a.Document.DataLength) + chunk);
        if (size <= UINT32_MAX && a.Memory.AllocateBytes(a.Document.Data, size)) {
          a.Document.BufferSize = static_cast<uint32_t>(size);
          grown = true;
        } else {
          chunk -= chunk / 2;
        }
      }
      if (!grown) {
        a.Document.BufferSize = a.Document.DataLength;
        a.Shell.MessageBox(LoadResString(StrInsufficientMemory), "", MB_ICONEXCLAMATION);
        return false;
      }
    }
    a.Document.DocModified = 1;
    a.Document.CaptureBase = a.Document.Position;
    a.Run.WaveHeader->Data = a.Document.Data.data() + a.Document.Position;
    a.Run.WaveHeader->BufferLength = a.Document.BufferSize - a.Document.CaptureBase;
  } else {
    bool allocated = false;
    for (int attempt = 0; attempt < BufferGrowthAttempts && !allocated; ++attempt) {
      uint64_t size = evenFor16(chunk);
      a.Document.Data.clear();
      if (a.Memory.AllocateBytes(a.Document.Data, size)) {
        a.Document.BufferSize = static_cast<uint32_t>(size);
        allocated = true;
      } else {
        chunk -= chunk / 2;
      }
    }
    if (!allocated) {
      a.Shell.MessageBox(LoadResString(StrInsufficientMemory), "", MB_ICONEXCLAMATION);
      a.Document.BufferSize = 0;
      return false;
    }
    std::fill(a.Document.Data.begin(), a.Document.Data.end(), uint8_t{0});
    a.Document.DocLoaded = a.Document.DocModified = a.Document.DocUntitled = 1;
    // A recording is made in the format in force, so closing it has nothing to
    // restore (and must not cap a 16-bit plot range as if leaving 8-bit data).
    a.Document.SavedSamplingRate = a.Settings.SamplingRate;
    a.Document.SavedBytesPerSample = a.Settings.BytesPerSample();
    a.Shell.SetCaption(FormatText("%s [%s]", ProgramTitle, LoadResString(StrUntitled)));
    a.Document.Rewind();
    a.Document.DataLength = 0;
    a.Run.WaveHeader->Data = a.Document.Data.data();
    a.Run.WaveHeader->BufferLength = a.Document.BufferSize;
    a.Run.WaveHeader->BytesRecorded = 0;
  }
  a.Run.WaveHeader->Flags = 0;
  a.Run.WaveHeader->Loops = 0;

  // The whole caption is kept, however long the document's path.
  a.Run.SavedTitle = a.Shell.GetCaption();
  a.Shell.SetCaption(FormatText(LoadResString(StrMaxRecordingLength), static_cast<int>(a.Document.BufferSize / second)));
  return true;
}

}  // namespace

bool TRunControl::StartGaplessCapture() {
  const TAnalyzerSettings& s = A.Settings;
  const size_t width = static_cast<size_t>(s.BytesPerSample());
  const size_t second = static_cast<size_t>(std::max<int32_t>(s.SamplingRate, 1)) * width;
  const size_t header =
      std::max<size_t>(second / GaplessHeadersPerSecond / width, GaplessMinimumHeaderSamples) * width;
  const size_t stream = std::max(second * GaplessStreamSeconds, static_cast<size_t>(s.FFTSize) * width * 2);
  if (header * GaplessHeaderCount + stream > A.Memory.Limit) {
    A.Shell.MessageBox(LoadResString(StrInsufficientMemory), "", MB_ICONHAND);
    return false;
  }
  if (!GaplessCapture.Start(*WaveIn, header, GaplessHeaderCount, stream) || WaveIn->Start() != TWaveResult::Ok) {
    GaplessCapture.Stop(WaveIn.get());
    A.Shell.MessageBox(LoadResString(StrDeviceFailure), "", MB_ICONHAND);
    return false;
  }
  return true;
}

void TRunControl::OpenCapture() {
  WaveInActive = 0;
  if (!ChooseWaveInDevice(A, A.Sound.WaveInGetNumDevs()) || !OpenWaveIn()) return;

  bool captionChanged = false;
  auto abandon = [&] {
    WaveIn.reset();
    CaptureBuffer.clear();
    CaptureBuffer.shrink_to_fit();
    WaveHeader.reset();
    // A recording that never started must not leave its length in the title bar.
    if (captionChanged) A.Shell.SetCaption(SavedTitle);
  };

  if (!AllocateWaveHeader(A)) {
    A.Shell.MessageBox(LoadResString(StrInsufficientMemory), "", MB_ICONHAND);
    abandon();
    return;
  }

  if (A.Settings.OpMode == ModeRealTime && A.Settings.GaplessRealTime) {
    if (!StartGaplessCapture()) {
      abandon();
      return;
    }
    WaveInActive = 1;
    return;
  }
  if (A.Settings.OpMode == ModeRealTime) {
    size_t bytes = static_cast<size_t>(A.Settings.FFTSize + CaptureLeadSamples) * A.Settings.BytesPerSample();
    if (!A.Memory.AllocateBytes(CaptureBuffer, bytes)) {
      A.Shell.MessageBox(LoadResString(StrInsufficientMemory), "", MB_ICONHAND);
      abandon();
      return;
    }
    WaveHeader->Data = CaptureBuffer.data();
    WaveHeader->BufferLength = static_cast<uint32_t>(bytes);
    WaveHeader->Flags = 0;
    WaveHeader->Loops = 0;
  } else if (A.Settings.OpMode == ModeRecorder) {
    if (!PrepareRecordingBuffer(A)) {
      abandon();
      return;
    }
    captionChanged = true;
    // An untitled document is all recordings: its journal holds all of it.
    const size_t lead = A.Document.DocUntitled ? A.Document.Position : 0;
    Journal.Begin(static_cast<uint32_t>(A.Settings.SamplingRate), static_cast<uint16_t>(A.Settings.BytesPerSample()),
                  A.Document.Data.data(), lead);
  } else {
    abandon();  // Post Process reads the document, never the board
    return;
  }

  if (WaveIn->PrepareHeader(WaveHeader.get()) != TWaveResult::Ok ||
      WaveIn->AddBuffer(WaveHeader.get()) != TWaveResult::Ok || WaveIn->Start() != TWaveResult::Ok) {
    A.Shell.MessageBox(LoadResString(StrDeviceFailure), "", MB_ICONHAND);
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
