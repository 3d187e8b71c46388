/*
 * Common ground of capture and playback: settles which device to open, turns a refused open into a
 * message with the probed rate range where the format was refused, and allocates the single header
 * that both directions keep in the run control.
 */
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

void ReportOpenFailure(TAnalyzer& a, TWaveResult result) {
  a.Shell.MessageBox(WaveOpenFailureText(result, a.Run.MinRate, a.Run.MaxRate), "", MB_ICONHAND);
}

bool AllocateWaveHeader(TAnalyzer& a) {
  // The limit is checked first, and nothrow turns exhausted memory into false instead of an
  // exception.
  if (WaveHeaderBytes > a.AllocationLimit) return false;
  a.Run.WaveHeader.reset(new (std::nothrow) TWaveHeader{});
  return a.Run.WaveHeader != nullptr;
}
