// SPDX-License-Identifier: GPL-3.0-or-later
#include "acquisition/wave_device.h"

#include <new>

#include "acquisition/analyzer.h"
#include "resources/string_table.h"

namespace {

std::string WaveOpenFailureText(TWaveResult result, int32_t minRate, int32_t maxRate) {
  switch (result) {
    case TWaveResult::Allocated:
      return LoadResString(StrDeviceBusy);
    case TWaveResult::BadFormat:
      return FormatText(LoadResString(StrRateNotSupported), static_cast<long>(minRate), static_cast<long>(maxRate));
    default:
      return LoadResString(StrDeviceFailure);
  }
}

}  // namespace

bool ChooseWaveDevice(TAnalyzer& a, int devices) {
  if (devices == 0) {
    a.Shell.MessageBox(LoadResString(StrNoSoundDriver), "", MB_ICONHAND);
    return false;
  }
  if (devices == 1) a.Settings.DeviceID = 0;
  return true;
}

namespace {

// A number saved before the kind was kept named a server input, unless a
// server now lists the generator at it. With no server to ask, it is taken as
// a server input: failing the run is better than measuring a test tone in the
// belief that it is the microphone.
int16_t KindOfOldNumber(const TAnalyzer& a, int generator) {
  if (!a.Sound.ServerAnswers()) return InputKindServer;
  return a.Settings.DeviceID == generator ? InputKindGenerator : InputKindServer;
}

}  // namespace

TWaveInChoice SettleWaveInDevice(TAnalyzer& a, int devices) {
  if (devices == 0) return TWaveInChoice::NoDevice;
  const int generator = a.Sound.SignalGeneratorDevice();
  TAnalyzerSettings& s = a.Settings;
  if (generator >= 0 && s.InputKind == InputKindByNumber) s.InputKind = KindOfOldNumber(a, generator);
  if (generator < 0 || s.InputKind == InputKindUnknown || s.InputKind == InputKindByNumber) {
    if (devices == 1) s.DeviceID = 0;
    return TWaveInChoice::Ready;
  }
  if (s.InputKind == InputKindGenerator) {
    s.DeviceID = static_cast<int16_t>(generator);
    return TWaveInChoice::Ready;
  }
  const bool listed = s.DeviceID >= 0 && s.DeviceID < devices && s.DeviceID != generator;
  return listed ? TWaveInChoice::Ready : TWaveInChoice::Unavailable;
}

bool ChooseWaveInDevice(TAnalyzer& a, int devices) {
  switch (SettleWaveInDevice(a, devices)) {
    case TWaveInChoice::Ready:
      return true;
    case TWaveInChoice::NoDevice:
      a.Shell.MessageBox(LoadResString(StrNoSoundDriver), "", MB_ICONHAND);
      return false;
    case TWaveInChoice::Unavailable:
      a.Shell.MessageBox(LoadResString(StrDeviceFailure), "", MB_ICONHAND);
      return false;
  }
  return false;
}

void RememberInputKind(TAnalyzer& a) {
  const int generator = a.Sound.SignalGeneratorDevice();
  // Without a server the generator is all there is to open, not a choice.
  if (generator < 0 || !a.Sound.ServerAnswers()) return;
  a.Settings.InputKind = a.Settings.DeviceID == generator ? InputKindGenerator : InputKindServer;
}

void ReportOpenFailure(TAnalyzer& a, TWaveResult result) {
  a.Shell.MessageBox(WaveOpenFailureText(result, a.Run.MinRate, a.Run.MaxRate), "", MB_ICONHAND);
}

bool AllocateWaveHeader(TAnalyzer& a) {
  if (!a.Memory.Fits(WaveHeaderBytes)) return false;
  a.Run.WaveHeader.reset(new (std::nothrow) TWaveHeader{});
  return a.Run.WaveHeader != nullptr;
}
