// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Dialog tests: an analyzer over the recording shell and the simulated board,
// offscreen widgets (support/gui_test_main.cpp makes the application), and every
// message box a dialog or the toolbar shows answered with OK and kept for the
// test to look at.

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QTest>
#include <QTimer>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "acquisition/analyzer.h"
#include "dialogs/device_dialog.h"
#include "dialogs/input_devices.h"
#include "dialogs/message_box.h"
#include "dialogs/options_commands.h"
#include "platform/sim_sound.h"
#include "resources/string_table.h"
#include "support/recording_shell.h"

inline std::string Text(int id) { return LoadResString(id); }

class TDialogTest : public ::testing::Test {
 protected:
  TDialogTest() {
    SetMessageBoxHook([this](QWidget*, const QString& text, const QString& caption, unsigned flags) {
      Boxes.push_back({text.toStdString(), caption.toStdString(), flags});
      return IDOK;
    });
    Analyzer.Settings.OpMode = ModePostProcess;
    Analyzer.Settings.SamplingRate = 11025;
    Analyzer.Run.MinRate = 4000;
    Analyzer.Run.MaxRate = 48000;
  }
  ~TDialogTest() override { SetMessageBoxHook({}); }

  void UseSampleSize(int bits) {
    Analyzer.Settings.SampleSize = static_cast<int16_t>(bits);
    Analyzer.Settings.ApplySampleSize(bits);
  }

  // Types into a field as a user would: select all, then the keys.
  static void Type(QLineEdit* field, const QString& text) {
    field->selectAll();
    if (text.isEmpty()) QTest::keyClick(field, Qt::Key_Delete);
    else QTest::keyClicks(field, text);
  }
  static void Click(QAbstractButton* button) { QTest::mouseClick(button, Qt::LeftButton); }

  // Shows `dialog` as its command would, without a modal loop of its own.
  template <class Dialog>
  static void Open(Dialog& dialog) {
    dialog.SetupWindow();
    dialog.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
  }

  // Runs `drive` on the next modal dialog once it is up (for dialogs opened by exec()).
  static void WhenModal(std::function<void(QWidget*)> drive) {
    QTimer::singleShot(0, [drive] {
      QWidget* modal = QApplication::activeModalWidget();
      if (!modal) return;
      drive(modal);
    });
  }

  // What the Options commands give a dialog, from the analyzer under test.
  TSettingsHandover Handover() { return SettingsHandover(Analyzer.ReadModel, Analyzer.Commands); }
  TRateLimits Rates() const { return RateLimits(Analyzer.ReadModel.Run()); }
  bool DocumentLoaded() const { return Analyzer.Document.DocLoaded != 0; }
  TInputDeviceList Devices() { return ListInputDevices(Sound, TDeviceDialog::MaxListedDevices); }

  std::string LastBoxText() const { return Boxes.empty() ? std::string() : Boxes.back().Text; }

  TRecordingShell Shell;
  TSimSoundSystem Sound{std::make_shared<TManualClock>()};
  TAnalyzer Analyzer{Shell, Sound};
  std::vector<TRecordedMessage> Boxes;
};
