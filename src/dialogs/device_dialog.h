// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Device Selection: the wave-input device and the sampling precision; a
// device that offers no 16-bit format allows 8 bits only.

#include <array>
#include <cstdint>

#include "dialogs/dialog_builder.h"
#include "dialogs/input_devices.h"

class TDeviceDialog : public TTemplateDialog {
 public:
  static constexpr int MaxListedDevices = 8;

  // `devices` as ListInputDevices read them (at most MaxListedDevices are shown).
  TDeviceDialog(QWidget* parent, const TAnalyzerSettings& settings, TInputDeviceList devices,
                TSettingsHandover handover);

  void SetupWindow() override;
  void HandleDeviceList(int entry);

  QAbstractButton* Bits16Button;
  QAbstractButton* Bits8Button;
  QComboBox* DeviceCombo;
  QLabel* ServerNote = nullptr;  // shown only while no sound server answers
  std::array<int16_t, MaxListedDevices> DeviceBits{};  // precision of each listed device

 protected:
  void Ok() override;

 private:
  void ShowServerNote();
  const TInputDeviceList Devices;
  int ListedDevices = 0;
};
