// SPDX-License-Identifier: GPL-3.0-or-later
#include "dialogs/device_dialog.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QLabel>

#include <utility>

#include "dialogs/message_box.h"
#include "platform/analyzer_shell.h"
#include "resources/string_table.h"

namespace {
constexpr uint32_t SixteenBitFormats = WAVE_FORMAT_1M16 | WAVE_FORMAT_1S16 | WAVE_FORMAT_2M16 | WAVE_FORMAT_2S16 |
                                       WAVE_FORMAT_4M16 | WAVE_FORMAT_4S16;
constexpr size_t ProductNameChars = 31;
}

TDeviceDialog::TDeviceDialog(QWidget* parent, const TAnalyzerSettings& settings, TInputDeviceList devices,
                             TSettingsHandover handover)
    : TTemplateDialog(parent, "DIALOG_DEVICE", settings, std::move(handover)),
      Bits16Button(Button(IdDevice16Bit)),
      Bits8Button(Button(IdDevice8Bit)),
      DeviceCombo(Combo(IdDeviceList)),
      Devices(std::move(devices)) {
  connect(DeviceCombo, &QComboBox::currentIndexChanged, this, [this](int entry) { HandleDeviceList(entry); });
}

void TDeviceDialog::SetupWindow() {
  int count = Devices.Count;
  if (count <= 0) ShowMessageBox(this, QString::fromUtf8(LoadResString(StrNoSoundDriver)), QString(), MB_OK | MB_ICONHAND);
  const int generator = Devices.Generator;
  // A saved server input is not shown as the generator now at its number.
  const bool serverInputSaved = generator >= 0 && Settings.InputKind == InputKindServer;
  // The only device is the one used, even if the dialog is then cancelled;
  // but a saved server input stays chosen while only the generator is listed.
  if (count == 1 && Settings.DeviceID != 0 && !(serverInputSaved && generator == 0)) {
    Edited.DeviceID = 0;
    HandOver(Edited);
  }
  if (count > MaxListedDevices) count = MaxListedDevices;

  // Filling the list must not look like the user choosing a device.
  QSignalBlocker blocker(DeviceCombo);
  DeviceCombo->clear();
  ListedDevices = 0;
  for (int i = 0; i < count && i < static_cast<int>(Devices.Devices.size()); ++i) {
    const TWaveCaps& caps = Devices.Devices[i];
    // The product name field holds 31 characters and its terminator; a name
    // cut there (a long output's monitor) shows whole as the entry's tooltip.
    DeviceCombo->addItem(QString::fromStdString(caps.Name.substr(0, ProductNameChars)));
    if (caps.Name.size() > ProductNameChars)
      DeviceCombo->setItemData(DeviceCombo->count() - 1, QString::fromStdString(caps.Name), Qt::ToolTipRole);
    DeviceBits[i] = (caps.Formats & SixteenBitFormats) ? 16 : 8;
    ++ListedDevices;
  }
  int shown = Settings.DeviceID;
  if (generator >= 0 && Settings.InputKind == InputKindGenerator) shown = generator;
  if (serverInputSaved && shown == generator) shown = -1;
  DeviceCombo->setCurrentIndex(shown >= 0 && shown < ListedDevices ? shown : -1);

  if (!Devices.ServerAnswers) ShowServerNote();

  SetChecked(Settings.SampleSize == 16 ? Bits16Button : Bits8Button, true);
  int selected = DeviceCombo->currentIndex();
  if (selected >= 0 && DeviceBits[selected] < 16) {
    SetChecked(Bits8Button, true);
    SetChecked(Bits16Button, false);
    Bits16Button->setEnabled(false);
  }
}

// A line under the controls, and the room for it, only while no server answers.
void TDeviceDialog::ShowServerNote() {
  if (ServerNote) return;
  const int margin = Units.X(11);
  ServerNote = new QLabel(QString::fromUtf8(LoadResString(StrNoSoundServerNote)), this);
  ServerNote->setObjectName("ServerNote");
  ServerNote->setWordWrap(true);
  const int w = width() - 2 * margin;
  const int h = ServerNote->heightForWidth(w);
  const int top = height() - Units.Y(2);
  ServerNote->setGeometry(margin, top, w, h);
  setFixedSize(width(), top + h + Units.Y(6));
  ServerNote->show();
}

void TDeviceDialog::HandleDeviceList(int entry) {
  if (entry < 0 || entry >= ListedDevices) return;
  if (DeviceBits[entry] < 16) {
    SetChecked(Bits8Button, true);
    SetChecked(Bits16Button, false);
    Bits16Button->setEnabled(false);
  } else {
    Bits16Button->setEnabled(true);
  }
}

void TDeviceDialog::Ok() {
  Edited.SampleSize = Bits16Button->isChecked() ? 16 : 8;
  // With nothing selected (no device listed) the previous device number stays.
  const int entry = DeviceCombo->currentIndex();
  if (entry >= 0) {
    Edited.DeviceID = static_cast<int16_t>(entry);
    // Chosen here, the generator is meant even with no server; so is a server input.
    const int generator = Devices.Generator;
    if (generator >= 0) Edited.InputKind = entry == generator ? InputKindGenerator : InputKindServer;
  }
  accept();
}
