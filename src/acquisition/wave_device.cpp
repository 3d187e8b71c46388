// SPDX-License-Identifier: GPL-3.0-or-later
#include "acquisition/wave_device.h"

#include <new>

#include "platform/analyzer_shell.h"
#include "platform/memory_budget.h"
#include "resources/string_table.h"
#include "settings/analyzer_settings.h"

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

bool ChooseWaveDevice(TAnalyzerShell& shell, int devices, int16_t& deviceID) {
  if (devices == 0) {
    shell.MessageBox(LoadResString(StrNoSoundDriver), "", MB_ICONHAND);
    return false;
  }
  if (devices == 1) deviceID = 0;
  return true;
}

namespace {

// A number saved before the kind was kept named a server input, unless a
// server now lists the generator at it. With no server to ask, it is taken as
// a server input: failing the run is better than measuring a test tone in the
// belief that it is the microphone.
int16_t KindOfOldNumber(const TSoundSystem& sound, int16_t deviceID, int generator) {
  if (!sound.ServerAnswers()) return InputKindServer;
  return deviceID == generator ? InputKindGenerator : InputKindServer;
}

}  // namespace

TWaveInChoice SettleWaveInDevice(const TSoundSystem& sound, int16_t& inputKind, int devices, int16_t& deviceID) {
  if (devices == 0) return TWaveInChoice::NoDevice;
  const int generator = sound.SignalGeneratorDevice();
  if (generator >= 0 && inputKind == InputKindByNumber) inputKind = KindOfOldNumber(sound, deviceID, generator);
  if (generator < 0 || inputKind == InputKindUnknown || inputKind == InputKindByNumber) {
    if (devices == 1) deviceID = 0;
    return TWaveInChoice::Ready;
  }
  if (inputKind == InputKindGenerator) {
    deviceID = static_cast<int16_t>(generator);
    return TWaveInChoice::Ready;
  }
  const bool listed = deviceID >= 0 && deviceID < devices && deviceID != generator;
  return listed ? TWaveInChoice::Ready : TWaveInChoice::Unavailable;
}

bool ChooseWaveInDevice(const TSoundSystem& sound, TAnalyzerShell& shell, int16_t& inputKind, int devices,
                        int16_t& deviceID) {
  switch (SettleWaveInDevice(sound, inputKind, devices, deviceID)) {
    case TWaveInChoice::Ready:
      return true;
    case TWaveInChoice::NoDevice:
      shell.MessageBox(LoadResString(StrNoSoundDriver), "", MB_ICONHAND);
      return false;
    case TWaveInChoice::Unavailable:
      shell.MessageBox(LoadResString(StrDeviceFailure), "", MB_ICONHAND);
      return false;
  }
  return false;
}

void RememberInputKind(const TSoundSystem& sound, int16_t deviceID, int16_t& inputKind) {
  const int generator = sound.SignalGeneratorDevice();
  // Without a server the generator is all there is to open, not a choice.
  if (generator < 0 || !sound.ServerAnswers()) return;
  inputKind = deviceID == generator ? InputKindGenerator : InputKindServer;
}

void ReportOpenFailure(TAnalyzerShell& shell, TWaveResult result, int32_t minRate, int32_t maxRate) {
  shell.MessageBox(WaveOpenFailureText(result, minRate, maxRate), "", MB_ICONHAND);
}

bool AllocateWaveHeader(const TMemoryBudget& memory, std::unique_ptr<TWaveHeader>& header) {
  if (!memory.Fits(WaveHeaderBytes)) return false;
  header.reset(new (std::nothrow) TWaveHeader{});
  return header != nullptr;
}
