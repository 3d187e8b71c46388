// SPDX-License-Identifier: GPL-3.0-or-later
// Scaling Control, Markers, Trigger Setup and Device Selection, driven
// through their controls offscreen; the Help button of every dialog.

#include "dialog_fixture.h"

#include <QMessageBox>

#include <cmath>
#include <functional>

#include "platform/no_sound.h"
#include "platform/profile_file.h"
#include "sound/pulse_sound.h"
#include "dialogs/analysis_options_dialog.h"
#include "dialogs/device_dialog.h"
#include "dialogs/display_dialog.h"
#include "settings/display_options.h"
#include "dialogs/help_link.h"
#include "dialogs/markers_dialog.h"
#include "dialogs/overlap_dialog.h"
#include "dialogs/scaling_dialog.h"
#include "dialogs/settings_dialog.h"
#include "dialogs/smoothing_dialog.h"
#include "dialogs/speed_dialog.h"
#include "dialogs/spin_scroll_bar.h"
#include "dialogs/trigger_dialog.h"
#include "shell/help_window.h"
#include "support/scratch_dir.h"

namespace {

// Operates the option dialogs through their real controls and checks which values reach the
// analyzer's settings, the message boxes and the saved settings file. A typical test sets the
// settings, opens a dialog on them, types or clicks, and compares the settings after OK, Defaults
// or Cancel. Dialogs read the settings directly but get a handover built from the analyzer's read
// model and commands. Device tests replace the simulated sound system with a scripted device list,
// or with the PulseAudio backend pointed at a server that does not exist. Tests that loop over
// cases reset the shared settings and recorded boxes themselves, because the fixture lives for the
// whole test.
class ScalingDialogTest : public TDialogTest {};

TEST_F(ScalingDialogTest, SetupAndTheRadioButtonsEnableTheirControls) {
  Analyzer.Settings.AutoScale = 1;
  Analyzer.Settings.ScaleType = ScaleLinear;
  Analyzer.Settings.GainDB = 12;
  Analyzer.Settings.PlotRangeDB = 40;
  TScalingDialog dialog(nullptr, Analyzer.Settings, Handover());
  Open(dialog);
  EXPECT_TRUE(dialog.AutoButton->isChecked());
  EXPECT_TRUE(dialog.LinearButton->isChecked());
  EXPECT_EQ(dialog.GainField->text(), "12");
  EXPECT_EQ(dialog.RangeField->text(), "40");
  // The casts give the braced list one element type; a range-for cannot deduce it from a mix of
  // widget classes.
  for (QWidget* w : {static_cast<QWidget*>(dialog.GainField), static_cast<QWidget*>(dialog.GainFieldSpin),
                     static_cast<QWidget*>(dialog.GainLabel), static_cast<QWidget*>(dialog.RangeField),
                     static_cast<QWidget*>(dialog.RangeSpin), static_cast<QWidget*>(dialog.RangeLabel)})
    EXPECT_FALSE(w->isEnabled());

  // The two radio pairs work independently: Manual and Auto govern the gain controls, Log and
  // Linear the range controls.
  Click(dialog.ManualButton);
  EXPECT_TRUE(dialog.GainField->isEnabled());
  EXPECT_TRUE(dialog.GainFieldSpin->isEnabled());
  EXPECT_TRUE(dialog.GainLabel->isEnabled());
  Click(dialog.LogButton);
  EXPECT_TRUE(dialog.RangeField->isEnabled());
  EXPECT_TRUE(dialog.RangeLabel->isEnabled());
  Click(dialog.AutoButton);
  EXPECT_FALSE(dialog.GainField->isEnabled());
  Click(dialog.LinearButton);
  EXPECT_FALSE(dialog.RangeSpin->isEnabled());
}

TEST_F(ScalingDialogTest, LimitsFollowTheSampleSize) {
  // Gain may run from 0 to 48 dB at 8 bits and to 96 dB at 16 bits; the range runs from 6 to 48
  // and from 12 to 96. Most cases sit on a limit or one step beyond it. The gain 65536 would
  // become 0 if cut to 16 bits before the check, and so pass; it must be refused.
  struct {
    int Bits;
    const char* Gain;
    const char* Range;
    int Message;  // 0 accepted, 27 gain refused, 47 range refused
  } cases[] = {
      {8, "0", "6", 0},     {8, "48", "48", 0},   {8, "49", "48", 27}, {8, "-1", "48", 27},
      {8, "48", "5", 47},   {8, "48", "49", 47},  {16, "96", "96", 0}, {16, "97", "96", 27},
      {16, "0", "12", 0},   {16, "0", "11", 47},  {16, "0", "97", 47}, {8, "65536", "48", 27},
  };
  for (auto c : cases) {
    SCOPED_TRACE(std::string(c.Gain) + " / " + c.Range + " at " + std::to_string(c.Bits));
    // Boxes collects over the whole test, so without this the count of one box per refused case
    // would be wrong from the second refusal on.
    Boxes.clear();
    UseSampleSize(c.Bits);
    Analyzer.Settings.AutoScale = 0;
    // The logarithmic scale and manual gain keep both fields enabled; a disabled field would not
    // take the typed keys.
    Analyzer.Settings.ScaleType = ScaleLogarithmic;
    // Gain 3 and range 30 or 60 are valid but appear in no case, so a value that was left alone
    // can be told from one that was written.
    Analyzer.Settings.GainDB = 3;
    Analyzer.Settings.PlotRangeDB = static_cast<int16_t>(c.Bits == 8 ? 30 : 60);
    const int16_t rangeBefore = Analyzer.Settings.PlotRangeDB;
    TScalingDialog dialog(nullptr, Analyzer.Settings, Handover());
    Open(dialog);
    Type(dialog.GainField, c.Gain);
    Type(dialog.RangeField, c.Range);
    Click(dialog.Button(IdOk));
    // One 48 dB step per byte of sample: 8 / 8 * 48 = 48 and 16 / 8 * 48 = 96. The lower range
    // limit used further down is 6 dB per byte in the same way.
    const int maxDB = c.Bits / 8 * 48;
    if (c.Message == 0) {
      EXPECT_EQ(dialog.result(), QDialog::Accepted);
      EXPECT_TRUE(Boxes.empty());
      EXPECT_EQ(Analyzer.Settings.GainDB, std::atoi(c.Gain));
      // The factor is the amplitude ratio 10^(dB/20), so 0 dB gives 1 and 48 dB about 251. It has
      // to be updated together with GainDB.
      EXPECT_FLOAT_EQ(Analyzer.Settings.GainFactor(), static_cast<float>(std::pow(10.0, std::atoi(c.Gain) / 20.0)));
      EXPECT_EQ(Analyzer.Settings.PlotRangeDB, std::atoi(c.Range));
      continue;
    }
    // A refused OK leaves the dialog open, so the user can correct the entry.
    EXPECT_TRUE(dialog.isVisible());
    ASSERT_EQ(Boxes.size(), 1u);
    EXPECT_EQ(Boxes[0].Icon(), MB_ICONHAND);
    EXPECT_EQ(Boxes[0].Caption, DefaultMessageCaption);
    EXPECT_EQ(Analyzer.Settings.PlotRangeDB, rangeBefore);
    // The gain is checked and stored before the range. A refused gain therefore leaves both values
    // alone, while a refused range comes after the new gain has already been written.
    if (c.Message == 27) {
      EXPECT_EQ(Boxes[0].Text, FormatText(LoadResString(StrGainRange), maxDB));
      EXPECT_EQ(Analyzer.Settings.GainDB, 3);
    } else {
      EXPECT_EQ(Boxes[0].Text, FormatText(LoadResString(StrPlotRangeRange), c.Bits / 8 * 6, maxDB));
      EXPECT_EQ(Analyzer.Settings.GainDB, std::atoi(c.Gain));
    }
  }
}

TEST_F(ScalingDialogTest, GainIsCheckedEvenWhenAutoAndEarlyStepsStayAfterCancel) {
  Analyzer.Settings.AutoScale = 0;
  Analyzer.Settings.ScaleType = ScaleLinear;
  Analyzer.Settings.GainDB = 10;
  TScalingDialog dialog(nullptr, Analyzer.Settings, Handover());
  Open(dialog);
  // Typed before the click on Auto, because that click disables the field and the keys would no
  // longer arrive.
  Type(dialog.GainField, "200");
  Click(dialog.AutoButton);
  Click(dialog.Button(IdOk));
  ASSERT_EQ(Boxes.size(), 1u);
  // The limit of 48 dB is the 8-bit one; this test relies on the sample size the analyzer starts
  // with.
  EXPECT_EQ(Boxes[0].Text, FormatText(LoadResString(StrGainRange), 48));
  EXPECT_EQ(Analyzer.Settings.AutoScale, 1);  // written before the gain was refused

  // Now a refused range: AutoScale, ScaleType and the gain stay in force after Cancel.
  dialog.GainField->setText("30");  // the field is disabled now; only the program can write it
  // Log enables the range field, which the linear scale had kept disabled, so that the next line
  // can type into it.
  Click(dialog.LogButton);
  // A range of 2 dB lies below the lower limit of 6 dB, so OK stops there, after the gain of 30
  // has been stored.
  Type(dialog.RangeField, "2");
  Click(dialog.Button(IdOk));
  ASSERT_EQ(Boxes.size(), 2u);
  Click(dialog.Button(IdCancel));
  EXPECT_EQ(Analyzer.Settings.AutoScale, 1);
  EXPECT_EQ(Analyzer.Settings.ScaleType, ScaleLogarithmic);
  EXPECT_EQ(Analyzer.Settings.GainDB, 30);
  // 30 dB divided by 20 gives the exponent 1.5, a factor of about 31.6.
  EXPECT_FLOAT_EQ(Analyzer.Settings.GainFactor(), static_cast<float>(std::pow(10.0, 1.5)));
}

TEST_F(ScalingDialogTest, DefaultsDependOnTheSampleSizeAndKeepTheRange) {
  for (int bits : {8, 16}) {
    UseSampleSize(bits);
    Analyzer.Settings.AutoScale = 1;
    // Starts from the scale that is not the default for this sample size, so Defaults really has
    // to move the button: to linear at 8 bits, to logarithmic at 16.
    Analyzer.Settings.ScaleType = bits == 8 ? ScaleLogarithmic : ScaleLinear;
    Analyzer.Settings.PlotRangeDB = 42;
    TScalingDialog dialog(nullptr, Analyzer.Settings, Handover());
    Open(dialog);
    Click(dialog.Button(IdDefaults));
    EXPECT_TRUE(dialog.ManualButton->isChecked());
    EXPECT_FALSE(dialog.AutoButton->isChecked());
    EXPECT_EQ(dialog.GainField->text(), "20");
    EXPECT_TRUE(dialog.GainField->isEnabled());
    EXPECT_EQ(dialog.LogButton->isChecked(), bits == 16);
    EXPECT_EQ(dialog.RangeField->isEnabled(), bits == 16);
    // Defaults has no range of its own to offer; the 42 set above stays in the field for both
    // sample sizes.
    EXPECT_EQ(dialog.RangeField->text(), "42");
    Click(dialog.Button(IdCancel));
    EXPECT_EQ(Analyzer.Settings.AutoScale, 1);
  }
}

TEST_F(TDialogTest, MarkersSetupChecksOkAndDefaults) {
  Analyzer.Settings.MarkerEnable[0] = 1;
  Analyzer.Settings.MarkerEnable[1] = 0;
  // Any value other than 0 counts as enabled. The box shows as checked, and OK writes the flag
  // back as 1.
  Analyzer.Settings.MarkerEnable[2] = 5;
  Analyzer.Settings.MarkerFreq[0] = 440;
  Analyzer.Settings.MarkerFreq[1] = 880;
  Analyzer.Settings.MarkerFreq[2] = 1760;
  TMarkersDialog dialog(nullptr, Analyzer.Settings, Handover());
  Open(dialog);
  EXPECT_TRUE(dialog.MarkerChecks[0]->isChecked());
  EXPECT_FALSE(dialog.MarkerChecks[1]->isChecked());
  EXPECT_TRUE(dialog.MarkerChecks[2]->isChecked());
  EXPECT_FALSE(dialog.MarkerFields[1]->isEnabled());
  EXPECT_FALSE(dialog.MarkerSpins[1]->isEnabled());
  EXPECT_EQ(dialog.MarkerFields[1]->text(), "880");

  Click(dialog.MarkerChecks[1]);
  EXPECT_TRUE(dialog.MarkerFields[1]->isEnabled());
  Click(dialog.MarkerChecks[0]);
  EXPECT_FALSE(dialog.MarkerFields[0]->isEnabled());
  EXPECT_FALSE(dialog.MarkerSpins[0]->isEnabled());

  // No range check: beyond the spin's 22000 Hz is taken as typed; only what
  // the stored frequency cannot hold is kept within 0 .. 32767.
  Type(dialog.MarkerFields[1], "30000");
  // Cutting 70000 to 16 bits would store 4464; the result has to be the upper limit 32767 instead.
  Type(dialog.MarkerFields[2], "70000");
  Click(dialog.Button(IdOk));
  EXPECT_EQ(dialog.result(), QDialog::Accepted);
  EXPECT_TRUE(Boxes.empty());
  EXPECT_EQ(Analyzer.Settings.MarkerEnable[0], 0);
  EXPECT_EQ(Analyzer.Settings.MarkerEnable[1], 1);
  EXPECT_EQ(Analyzer.Settings.MarkerEnable[2], 1);
  // A switched-off marker keeps its frequency, so switching it on again brings back 440.
  EXPECT_EQ(Analyzer.Settings.MarkerFreq[0], 440);
  EXPECT_EQ(Analyzer.Settings.MarkerFreq[1], 30000);
  EXPECT_EQ(Analyzer.Settings.MarkerFreq[2], 32767);

  TMarkersDialog again(nullptr, Analyzer.Settings, Handover());
  Open(again);
  // Puts a value in the field that Defaults must overwrite; the frequencies 1000, 2000 and 3000
  // below replace whatever was typed.
  Type(again.MarkerFields[1], "-20");
  Click(again.Button(IdDefaults));
  for (int k = 0; k < 3; ++k) {
    EXPECT_TRUE(again.MarkerChecks[k]->isChecked());
    EXPECT_TRUE(again.MarkerFields[k]->isEnabled());
    EXPECT_TRUE(again.MarkerSpins[k]->isEnabled());
  }
  EXPECT_EQ(again.MarkerFields[0]->text(), "1000");
  EXPECT_EQ(again.MarkerFields[1]->text(), "2000");
  EXPECT_EQ(again.MarkerFields[2]->text(), "3000");
  Click(again.Button(IdCancel));
  EXPECT_EQ(Analyzer.Settings.MarkerEnable[0], 0);
  EXPECT_EQ(Analyzer.Settings.MarkerFreq[1], 30000);

  // Marker 1 is still enabled from the first OK, so its field takes the keys. A negative frequency
  // is stored as 0 without a message, the lower end of the range.
  TMarkersDialog negative(nullptr, Analyzer.Settings, Handover());
  Open(negative);
  Type(negative.MarkerFields[1], "-20");
  Click(negative.Button(IdOk));
  EXPECT_EQ(Analyzer.Settings.MarkerFreq[1], 0);
}

class TriggerDialogTest : public TDialogTest {};

TEST_F(TriggerDialogTest, ThresholdLimitsAreHalfTheFullScale) {
  // The accepted range is symmetric: -127 to 127 at 8 bits and -32767 to 32767 at 16, so -128 is
  // refused although a signed byte could hold it. The last case does not even fit in 32 bits and
  // must be refused too, not wrapped into the range.
  struct {
    int Bits;
    const char* Typed;
    bool Accepted;
  } cases[] = {{8, "127", true},      {8, "-127", true},  {8, "128", false},    {8, "-128", false},
               {16, "32767", true},   {16, "-32767", true}, {16, "32768", false}, {16, "999999999999", false}};
  for (auto c : cases) {
    SCOPED_TRACE(c.Typed);
    Boxes.clear();
    UseSampleSize(c.Bits);
    Analyzer.Settings.TriggerEnable = 0;
    Analyzer.Settings.TriggerAutoReset = 0;
    // No case types 5, so finding it afterwards proves that a refused threshold was not written.
    Analyzer.Settings.TriggerThreshold = 5;
    TTriggerDialog dialog(nullptr, Analyzer.Settings, Handover());
    Open(dialog);
    // The flag was set to 0 above, so this click turns the trigger on; OK then stores it even when
    // the threshold is refused.
    Click(dialog.EnableCheck);
    Type(dialog.ThresholdField, c.Typed);
    Click(dialog.Button(IdOk));
    EXPECT_EQ(dialog.result() == QDialog::Accepted, c.Accepted);
    EXPECT_EQ(Analyzer.Settings.TriggerEnable, 1);  // written before the threshold is checked
    if (c.Accepted) {
      EXPECT_EQ(Analyzer.Settings.TriggerThreshold, std::atoi(c.Typed));
    } else {
      EXPECT_EQ(Analyzer.Settings.TriggerThreshold, 5);
      ASSERT_EQ(Boxes.size(), 1u);
      const long half = c.Bits == 8 ? 127 : 32767;
      EXPECT_EQ(Boxes[0].Text, FormatText(LoadResString(StrThresholdRange), -half, half));
      EXPECT_EQ(Boxes[0].Icon(), MB_ICONHAND);
    }
  }
}

TEST_F(TriggerDialogTest, SetupDefaultsAndTheWideSpin) {
  UseSampleSize(8);
  Analyzer.Settings.TriggerEnable = 1;
  Analyzer.Settings.TriggerAutoReset = 0;
  Analyzer.Settings.TriggerThreshold = -40;
  TTriggerDialog dialog(nullptr, Analyzer.Settings, Handover());
  Open(dialog);
  EXPECT_TRUE(dialog.EnableCheck->isChecked());
  EXPECT_FALSE(dialog.ReArmCheck->isChecked());
  EXPECT_EQ(dialog.ThresholdField->text(), "-40");
  // The spin covers the full scale of 255 in both directions, twice what OK accepts as a threshold
  // at 8 bits.
  EXPECT_EQ(dialog.ThresholdSpin->MaxValue, 255);
  EXPECT_EQ(dialog.ThresholdSpin->MinValue, -255);
  EXPECT_EQ(dialog.ThresholdSpin->Step, 10);
  // One step up from 250 would be 260; the spin stops at its maximum of 255.
  Type(dialog.ThresholdField, "250");
  dialog.ThresholdSpin->SBLineUp();
  EXPECT_EQ(dialog.ThresholdField->text(), "255");

  Click(dialog.Button(IdDefaults));
  EXPECT_TRUE(dialog.EnableCheck->isChecked());
  EXPECT_TRUE(dialog.ReArmCheck->isChecked());
  EXPECT_EQ(dialog.ThresholdField->text(), "60");
  Click(dialog.Button(IdCancel));
  EXPECT_EQ(Analyzer.Settings.TriggerAutoReset, 0);
  EXPECT_EQ(Analyzer.Settings.TriggerThreshold, -40);

  // The default threshold depends on the sample size: 60 at 8 bits, 20000 at 16. The size must be
  // set before the dialog is built for it to show the matching value.
  UseSampleSize(16);
  TTriggerDialog wide(nullptr, Analyzer.Settings, Handover());
  Open(wide);
  Click(wide.Button(IdDefaults));
  EXPECT_EQ(wide.ThresholdField->text(), "20000");
}

// A sound system with a list of input devices, some of which may fail.
class TListedSound : public TNoSoundSystem {
 public:
  // One scripted device. CapsFail makes its capability query fail, as if the device could not be
  // read, while it still counts in the number of devices.
  struct TDevice {
    std::string Name;
    bool Offers16Bit;
    bool CapsFail = false;
  };
  std::vector<TDevice> Devices;
  int Generator = -1;   // the list position of the Signal Generator, -1: none listed
  bool Answers = true;  // a sound server answers

  int SignalGeneratorDevice() const override { return Generator; }
  bool ServerAnswers() const override { return Answers; }
  int WaveInGetNumDevs() override { return static_cast<int>(Devices.size()); }
  // The index is checked before Devices is read, so an id outside the list fails instead of
  // reaching past the vector. On failure caps is left as the caller passed it.
  bool WaveInGetDevCaps(int id, TWaveCaps& caps) override {
    if (id < 0 || id >= static_cast<int>(Devices.size()) || Devices[id].CapsFail) return false;
    caps.Name = Devices[id].Name;
    // Each device offers an 8-bit format; the single 16-bit stereo flag is what tells the dialog
    // that 16 bits are possible. The explicit uint32_t gives both branches of the choice the same
    // type.
    caps.Formats = WAVE_FORMAT_1M08 | (Devices[id].Offers16Bit ? uint32_t{WAVE_FORMAT_2S16} : 0u);
    return true;
  }
  // Accepts each format asked for, so what a device offers is decided by its capability flags
  // alone.
  TWaveResult WaveInQuery(int, const TWaveFormat&) override { return TWaveResult::Ok; }
};

class DeviceDialogTest : public TDialogTest {
 protected:
  // Must be declared before Device, which is built on it: members are constructed in this order
  // and destroyed in reverse.
  TListedSound Listed;
  TAnalyzer Device{Shell, Listed};
  // Reads the devices anew on each call, so a change to Listed shows only in dialogs created after
  // it.
  TInputDeviceList ListedDevices() { return ListInputDevices(Listed, TDeviceDialog::MaxListedDevices); }
  QStringList Names(const TDeviceDialog& dialog) const {
    QStringList names;
    for (int i = 0; i < dialog.DeviceCombo->count(); ++i) names << dialog.DeviceCombo->itemText(i);
    return names;
  }
};

TEST_F(DeviceDialogTest, ListsTheDevicesAndFollowsTheirPrecision) {
  Listed.Devices = {{"Board A", true}, {"Old Board", false}, {"Board C", true}};
  // The saved settings ask for 16 bits on a device without them; the dialog has to open with 8
  // bits checked instead.
  Device.Settings.DeviceID = 1;
  Device.Settings.SampleSize = 16;
  TDeviceDialog dialog(nullptr, Device.Settings, ListedDevices(), SettingsHandover(Device.ReadModel, Device.Commands));
  Open(dialog);
  EXPECT_EQ(Names(dialog), QStringList({"Board A", "Old Board", "Board C"}));
  EXPECT_EQ(dialog.DeviceCombo->currentIndex(), 1);
  // The selected device has no 16-bit format.
  EXPECT_TRUE(dialog.Bits8Button->isChecked());
  EXPECT_FALSE(dialog.Bits16Button->isChecked());
  EXPECT_FALSE(dialog.Bits16Button->isEnabled());

  dialog.DeviceCombo->setCurrentIndex(2);
  EXPECT_TRUE(dialog.Bits16Button->isEnabled());
  EXPECT_FALSE(dialog.Bits16Button->isChecked());  // enabled again, not checked
  Click(dialog.Bits16Button);
  // With 16 bits checked, moving to a device that lacks them falls back to 8 bits. The fallback is
  // not undone by choosing a capable device later, which is why 16 bits is clicked again below.
  dialog.DeviceCombo->setCurrentIndex(1);
  EXPECT_TRUE(dialog.Bits8Button->isChecked());
  EXPECT_FALSE(dialog.Bits16Button->isEnabled());
  dialog.DeviceCombo->setCurrentIndex(0);
  Click(dialog.Bits16Button);
  Click(dialog.Button(IdOk));
  EXPECT_EQ(dialog.result(), QDialog::Accepted);
  EXPECT_EQ(Device.Settings.DeviceID, 0);
  EXPECT_EQ(Device.Settings.SampleSize, 16);
}

TEST_F(DeviceDialogTest, CancelWritesNothing) {
  Listed.Devices = {{"Board A", true}, {"Board B", true}};
  Device.Settings.DeviceID = 1;
  Device.Settings.SampleSize = 16;
  TDeviceDialog dialog(nullptr, Device.Settings, ListedDevices(), SettingsHandover(Device.ReadModel, Device.Commands));
  Open(dialog);
  EXPECT_TRUE(dialog.Bits16Button->isChecked());
  // Both controls are moved away from the saved values, so either one being written by Cancel
  // would show.
  dialog.DeviceCombo->setCurrentIndex(0);
  Click(dialog.Bits8Button);
  Click(dialog.Button(IdCancel));
  EXPECT_EQ(Device.Settings.DeviceID, 1);
  EXPECT_EQ(Device.Settings.SampleSize, 16);
}

// The list keeps 31 characters of a name; two outputs' monitors that differ
// only further on would look the same, so a cut name carries its whole text
// as the entry's tooltip.
TEST_F(DeviceDialogTest, ACutNameShowsWholeInItsTooltip) {
  // The first two names agree in their first 31 characters and differ only near the end, so both
  // list entries read the same and only the tooltips tell them apart.
  Listed.Devices = {{"Monitor of Built-in Audio Digital Stereo (HDMI)", true},
                    {"Monitor of Built-in Audio Digital Stereo (HDMI 2)", true},
                    {"Short Board", true}};
  TDeviceDialog dialog(nullptr, Device.Settings, ListedDevices(), SettingsHandover(Device.ReadModel, Device.Commands));
  Open(dialog);
  for (int i = 0; i < 2; ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(dialog.DeviceCombo->itemText(i), "Monitor of Built-in Audio Digit");
    EXPECT_EQ(dialog.DeviceCombo->itemData(i, Qt::ToolTipRole).toString().toStdString(), Listed.Devices[i].Name);
  }
  EXPECT_FALSE(dialog.DeviceCombo->itemData(2, Qt::ToolTipRole).isValid()) << "a whole name needs none";
}

TEST_F(DeviceDialogTest, AtMostEightDevicesAndTheListEndsAtAnUnreadableOne) {
  // Two more devices than the dialog lists, all of them readable, so the count of 8 comes from the
  // limit alone.
  for (int i = 0; i < 10; ++i) Listed.Devices.push_back({"Board " + std::to_string(i), true});
  {
    TDeviceDialog dialog(nullptr, Device.Settings, ListedDevices(), SettingsHandover(Device.ReadModel, Device.Commands));
    Open(dialog);
    EXPECT_EQ(dialog.DeviceCombo->count(), 8);
  }
  // The listing stops at index 3 rather than skipping it: entries 0 to 2 remain, and the readable
  // devices after it are not offered.
  Listed.Devices[3].CapsFail = true;
  Device.Settings.DeviceID = 5;  // beyond the shortened list: nothing selected, OK keeps it
  TDeviceDialog dialog(nullptr, Device.Settings, ListedDevices(), SettingsHandover(Device.ReadModel, Device.Commands));
  Open(dialog);
  EXPECT_EQ(dialog.DeviceCombo->count(), 3);
  EXPECT_EQ(dialog.DeviceCombo->currentIndex(), -1);
  Click(dialog.Button(IdOk));
  EXPECT_EQ(Device.Settings.DeviceID, 5);
}

TEST_F(DeviceDialogTest, NoDeviceWarnsAndStillOpens) {
  Device.Settings.DeviceID = 2;
  Device.Settings.SampleSize = 16;
  TDeviceDialog dialog(nullptr, Device.Settings, ListedDevices(), SettingsHandover(Device.ReadModel, Device.Commands));
  Open(dialog);
  // The warning appears while the dialog is being set up, before any button is pressed.
  ASSERT_EQ(Boxes.size(), 1u);
  EXPECT_EQ(Boxes[0].Text, Text(49));
  EXPECT_EQ(Boxes[0].Caption, "");
  EXPECT_EQ(Boxes[0].Icon(), MB_ICONHAND);
  EXPECT_EQ(dialog.DeviceCombo->count(), 0);
  // The sample size can still be chosen without a device: OK stores 8 bits and leaves the saved
  // device number at 2.
  Click(dialog.Bits8Button);
  Click(dialog.Button(IdOk));
  EXPECT_EQ(Device.Settings.DeviceID, 2);
  EXPECT_EQ(Device.Settings.SampleSize, 8);
}

TEST_F(DeviceDialogTest, OneDeviceIsDeviceZero) {
  Listed.Devices = {{"Only Board", true}};
  Device.Settings.DeviceID = 3;
  TDeviceDialog dialog(nullptr, Device.Settings, ListedDevices(), SettingsHandover(Device.ReadModel, Device.Commands));
  Open(dialog);
  // The device number is corrected from 3 to 0 as the dialog opens, without waiting for OK.
  EXPECT_EQ(Device.Settings.DeviceID, 0);
  EXPECT_EQ(dialog.DeviceCombo->currentText(), "Only Board");
}

TEST_F(TDialogTest, DeviceListShowsTheSimulatedGenerator) {
  TDeviceDialog dialog(nullptr, Analyzer.Settings, Devices(), Handover());
  Open(dialog);
  ASSERT_GE(dialog.DeviceCombo->count(), 1);
  EXPECT_EQ(dialog.DeviceCombo->itemText(0), "Signal Generator");
}

}  // namespace

namespace {

// Takes ownership of the dialog and repeats the steps of the fixture's Open, which is protected
// and out of reach for a free function. The help window is found as a child of the dialog, yet
// isWindow demands that it be a top-level window of its own. The result is taken before the dialog
// closes and is destroyed on return.
bool HelpOpensFrom(std::unique_ptr<TTemplateDialog> dialog) {
  SetHelpTopicFunction(&ShowHelpTopic);  // as the shell does when it starts
  dialog->SetupWindow();
  dialog->show();
  QTest::mouseClick(dialog->Button(IdHelp), Qt::LeftButton);
  auto* help = dialog->findChild<QWidget*>("HelpWindow");
  const bool shown = help && help->isVisible() && help->isWindow();
  dialog->close();
  return shown;
}

TEST_F(TDialogTest, EveryHelpButtonOpensTheHelpWindowOverItsDialog) {
  const TAnalyzerSettings& s = Analyzer.Settings;
  // Each dialog is built, used and destroyed within its own line, so a help window found by one
  // check cannot belong to an earlier dialog.
  EXPECT_TRUE(HelpOpensFrom(std::make_unique<TSettingsDialog>(nullptr, s, RateLimits(Analyzer.ReadModel.Run()), false, Handover())));
  EXPECT_TRUE(HelpOpensFrom(std::make_unique<TSmoothingDialog>(nullptr, s, Handover())));
  EXPECT_TRUE(HelpOpensFrom(std::make_unique<TOverlapDialog>(nullptr, s, Handover())));
  EXPECT_TRUE(HelpOpensFrom(std::make_unique<TScalingDialog>(nullptr, s, Handover())));
  EXPECT_TRUE(HelpOpensFrom(std::make_unique<TMarkersDialog>(nullptr, s, Handover())));
  EXPECT_TRUE(HelpOpensFrom(std::make_unique<TTriggerDialog>(nullptr, s, Handover())));
  EXPECT_TRUE(HelpOpensFrom(std::make_unique<TDeviceDialog>(nullptr, s, Devices(), Handover())));
  EXPECT_TRUE(HelpOpensFrom(std::make_unique<TSpeedDialog>(nullptr, s, Handover())));
}

TEST_F(TDialogTest, SpeedListsTheCountsAndKeepsAHandSetOne) {
  // A stored count outside the standard list gets an entry at its place in the order: 7 between 5
  // and 10, 1000 after 100. A stored 0 selects the last entry, which stays last in each case.
  const struct {
    int16_t Stored;
    std::vector<std::string> Entries;
    std::string Current;
  } cases[] = {
      {1, {"1", "2", "5", "10", "20", "50", "100", "As fast as possible"}, "1"},
      {0, {"1", "2", "5", "10", "20", "50", "100", "As fast as possible"}, "As fast as possible"},
      {7, {"1", "2", "5", "7", "10", "20", "50", "100", "As fast as possible"}, "7"},
      {1000, {"1", "2", "5", "10", "20", "50", "100", "1000", "As fast as possible"}, "1000"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Stored);
    Analyzer.Settings.BlocksPerTick = c.Stored;
    TSpeedDialog dialog(nullptr, Analyzer.Settings, Handover());
    Open(dialog);
    EXPECT_EQ(dialog.windowTitle(), "Post Process Speed");
    std::vector<std::string> entries;
    for (int i = 0; i < dialog.SpeedList->count(); ++i) entries.push_back(dialog.SpeedList->itemText(i).toStdString());
    EXPECT_EQ(entries, c.Entries);
    EXPECT_EQ(dialog.SpeedList->currentText().toStdString(), c.Current);
  }
}

TEST_F(TDialogTest, SpeedOkWritesDefaultsChooseOneCancelKeeps) {
  Analyzer.Settings.BlocksPerTick = 1;
  {
    TSpeedDialog dialog(nullptr, Analyzer.Settings, Handover());
    Open(dialog);
    // The last entry is the fastest setting, so its index follows from the count and does not
    // depend on how many numbers are listed.
    dialog.SpeedList->setCurrentIndex(dialog.SpeedList->count() - 1);
    Click(dialog.Button(IdOk));
    EXPECT_EQ(Analyzer.Settings.BlocksPerTick, BlocksAsFastAsPossible);
  }
  {
    TSpeedDialog dialog(nullptr, Analyzer.Settings, Handover());
    Open(dialog);
    // Defaults selects 1 in the list only; Cancel then leaves the fastest setting from the block
    // above in force.
    Click(dialog.Button(IdDefaults));
    EXPECT_EQ(dialog.SpeedList->currentText(), "1");
    Click(dialog.Button(IdCancel));
    EXPECT_EQ(Analyzer.Settings.BlocksPerTick, BlocksAsFastAsPossible) << "Cancel writes nothing";
  }
  TSpeedDialog dialog(nullptr, Analyzer.Settings, Handover());
  Open(dialog);
  // findText gives -1 for a missing entry, which would clear the selection, so this also relies on
  // 20 being listed.
  dialog.SpeedList->setCurrentIndex(dialog.SpeedList->findText("20"));
  Click(dialog.Button(IdOk));
  EXPECT_EQ(Analyzer.Settings.BlocksPerTick, 20);
}

// Enter in a field is Ok in our own dialogs; the others keep Cancel as the
// default (their Enter writes nothing).
TEST_F(TDialogTest, EnterIsOkInOurDialogsAndCancelInTheOthers) {
  Analyzer.Settings.BlocksPerTick = 1;
  {
    TSpeedDialog dialog(nullptr, Analyzer.Settings, Handover());
    Open(dialog);
    // Focus is set first because the dialog has to handle Return as it arrives from a control, not
    // from a focused button.
    dialog.SpeedList->setFocus();
    dialog.SpeedList->setCurrentIndex(dialog.SpeedList->findText("20"));
    QTest::keyClick(dialog.SpeedList, Qt::Key_Return);
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_EQ(Analyzer.Settings.BlocksPerTick, 20);
  }
  {
    TAnalysisOptionsDialog dialog(nullptr, Analyzer.Settings, Handover());
    Open(dialog);
    dialog.PrecisePeakCheck->setFocus();
    dialog.PrecisePeakCheck->setChecked(true);
    QTest::keyClick(dialog.PrecisePeakCheck, Qt::Key_Return);
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_EQ(Analyzer.Settings.PrecisePeak, 1);
  }
  {
    // A reference, so the check after Return sees what the dialog wrote.
    const TDisplayOptions& options = Analyzer.Settings.Display;
    TDisplayDialog dialog(nullptr, Analyzer.Settings, Handover());
    Open(dialog);
    dialog.BandHighField->setFocus();
    Type(dialog.BandHighField, "3000");
    QTest::keyClick(dialog.BandHighField, Qt::Key_Return);
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_EQ(options.BandHighHz, 3000);
  }
  {
    // Copied by value before the dialog opens. Return triggers Cancel here, so the typed 7 must
    // not replace it.
    const int32_t threshold = Analyzer.Settings.TriggerThreshold;
    TTriggerDialog dialog(nullptr, Analyzer.Settings, Handover());
    Open(dialog);
    dialog.ThresholdField->setFocus();
    Type(dialog.ThresholdField, "7");
    QTest::keyClick(dialog.ThresholdField, Qt::Key_Return);
    EXPECT_EQ(dialog.result(), QDialog::Rejected);
    EXPECT_EQ(Analyzer.Settings.TriggerThreshold, threshold);
  }
}

// The real boxes, as the user sees them: a validation error is titled "Error";
// a box with no caption of its own shows the program's name, never a bare title.
TEST(MessageBoxTitles, ValidationErrorAndEmptyCaption) {
  // Removes any hook that would answer the boxes itself, as this test needs the real QMessageBox
  // to appear.
  SetMessageBoxHook({});
  struct TSeen {
    QString Title, Text;
    QMessageBox::Icon Icon = QMessageBox::NoIcon;
  };
  // The call to show blocks until the box closes, so the reading is done by a timer that fires
  // inside the box's own event loop. Accepting the box lets show return, and only then is seen
  // handed back; that makes capturing the local by reference valid.
  auto showAndRead = [](const std::function<void()>& show) {
    TSeen seen;
    QTimer::singleShot(50, [&seen] {
      if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
        // Title, text and icon are read before the box is accepted, while it is still the active
        // modal widget.
        seen = {box->windowTitle(), box->text(), box->icon()};
        box->accept();
      }
    });
    show();
    return seen;
  };
  TSeen error = showAndRead([] { ShowValidationError(nullptr, "Gain must be between 0 dB and 48 dB"); });
  EXPECT_EQ(error.Title, "Error");
  EXPECT_EQ(error.Text, "Gain must be between 0 dB and 48 dB");
  EXPECT_EQ(error.Icon, QMessageBox::Critical);
  TSeen plain = showAndRead([] { ShowMessageBox(nullptr, "Failure accessing sound device.", QString(), MB_OK | MB_ICONHAND); });
  EXPECT_EQ(plain.Title, "Velkor");
  EXPECT_EQ(plain.Text, "Failure accessing sound device.");
}

// What the settings file holds as [section] key once the settings in force are saved.
std::string SavedKey(const TAnalyzer& analyzer, const TScratchDir& dir, const char* section, const char* key) {
  const std::string ini = dir / "velkor.ini";
  // The variable directs the save to the scratch file and is set only around that call. The read
  // below therefore names the file itself.
  setenv("VELKOR_INI", ini.c_str(), 1);
  // Saves from a copy, since the analyzer is passed as const.
  TAnalyzerSettings settings = analyzer.Settings;
  const bool saved = settings.SaveSettings().Ok();
  unsetenv("VELKOR_INI");
  // The two bracketed texts keep a key that is absent apart from a save that failed, so a mismatch
  // in a test tells which of them happened.
  return saved ? ReadProfileString(section, key, "(missing)", 80, ini) : "(not saved)";
}

// Chooses entry `entry` of a closed list from the keyboard, as a user tabbing through the dialog does.
void Choose(QComboBox* list, int entry) {
  // Home goes to the first entry whatever was selected, even when nothing was, and each Down moves
  // one further: entry 2 takes Home and two Downs. Keys also make the combo box report a user's
  // choice, which setCurrentIndex alone would not do through its activated signal.
  list->setFocus();
  QTest::keyClick(list, Qt::Key_Home);
  for (int i = 0; i < entry; ++i) QTest::keyClick(list, Qt::Key_Down);
}

// A device chosen in the dialog is kept with what it is: a server input, or
// the generator (listed after the server's inputs), whatever was saved before.
TEST_F(DeviceDialogTest, TheChosenDeviceIsSavedWithItsKind) {
  Listed.Devices = {{"Microphone", true}, {"Monitor of Speakers", true}, {"Signal Generator", true}};
  // Has to match the position of the generator in the list above, because the kind of an entry is
  // told by its index.
  Listed.Generator = 2;
  struct TCase {
    const char* Name;
    int16_t SavedKind;
    int16_t SavedDevice;
    int Chosen;
    const char* Kind;  // [Input] Kind saved
  };
  // The cases cover no earlier kind, a change in each direction between server and generator, and
  // a move between two server inputs. The saved kind is 1 for a server input and 2 for the
  // generator.
  const TCase cases[] = {
      {"a server input, nothing chosen before", InputKindUnknown, 0, 1, "1"},
      {"the generator instead of a server input", InputKindServer, 0, 2, "2"},
      {"a server input instead of the generator", InputKindGenerator, 2, 0, "1"},
      {"another server input", InputKindServer, 1, 0, "1"},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    // A new directory for each case, so a key saved by the case before cannot satisfy the checks.
    TScratchDir dir;
    Device.Settings.InputKind = c.SavedKind;
    Device.Settings.DeviceID = c.SavedDevice;
    TDeviceDialog dialog(nullptr, Device.Settings, ListedDevices(), SettingsHandover(Device.ReadModel, Device.Commands));
    Open(dialog);
    EXPECT_EQ(dialog.DeviceCombo->currentIndex(), c.SavedDevice);
    Choose(dialog.DeviceCombo, c.Chosen);
    // Stops here if the keys did not reach the entry; the saved values would then say nothing
    // about the dialog.
    ASSERT_EQ(dialog.DeviceCombo->currentIndex(), c.Chosen);
    Click(dialog.Button(IdOk));
    ASSERT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_EQ(SavedKey(Device, dir, "Device", "DeviceID"), std::to_string(c.Chosen));
    EXPECT_EQ(SavedKey(Device, dir, "Input", "Kind"), c.Kind);
  }
}

// With the real backend and no server answering, the generator is the only
// entry: choosing it is meant (a run then analyses it), while OK with a saved
// server input left unchosen keeps that input and its kind.
TEST_F(DeviceDialogTest, WithoutAServerTheGeneratorIsSavedOnlyWhenChosen) {
  // Kept so that the end of the test can put the variable back; it belongs to the whole process,
  // and later tests would otherwise look for the missing server too.
  const std::string saved = qEnvironmentVariable("PULSE_SERVER").toStdString();
  // The socket path does not exist, so a connection fails even on a machine where a sound server
  // is running.
  setenv("PULSE_SERVER", "unix:/nonexistent/velkor-no-server", 1);
  TPulseSoundSystem nowhere(CreateSignalGeneratorSystem({}));
  TAnalyzer a(Shell, nowhere);
  // The clock stands still at 0, so the run started at the end does not depend on real time.
  a.Run.TimeSource = [] { return int32_t{0}; };
  a.Settings.OpMode = ModeRealTime;
  a.Settings.InputKind = InputKindServer;
  a.Settings.DeviceID = 1;
  TScratchDir dir;
  {
    TDeviceDialog dialog(nullptr, a.Settings, ListInputDevices(a.Sound, TDeviceDialog::MaxListedDevices),
                       SettingsHandover(a.ReadModel, a.Commands));
    Open(dialog);
    EXPECT_EQ(dialog.DeviceCombo->currentIndex(), -1) << "the saved server input is not the generator";
    // OK with no entry selected must not turn the saved server input into the generator: device 1
    // and kind 1 are both still saved.
    Click(dialog.Button(IdOk));
    EXPECT_EQ(SavedKey(a, dir, "Device", "DeviceID"), "1");
    EXPECT_EQ(SavedKey(a, dir, "Input", "Kind"), "1");
  }
  TDeviceDialog dialog(nullptr, a.Settings, ListInputDevices(a.Sound, TDeviceDialog::MaxListedDevices),
                       SettingsHandover(a.ReadModel, a.Commands));
  Open(dialog);
  // Picks the only entry from an empty selection. Unlike the plain OK above, this counts as a
  // choice and changes the saved device to 0 and the kind to 2.
  Choose(dialog.DeviceCombo, 0);
  ASSERT_EQ(dialog.DeviceCombo->currentText(), "Signal Generator");
  Click(dialog.Button(IdOk));
  EXPECT_EQ(SavedKey(a, dir, "Device", "DeviceID"), "0");
  EXPECT_EQ(SavedKey(a, dir, "Input", "Kind"), "2");
  // Drops earlier messages, so that the first one printed on a failure comes from this run.
  Shell.Clear();
  a.Run.ActionRun();
  EXPECT_EQ(a.Run.RunState, StateRunning) << (Shell.Messages.empty() ? "" : Shell.Messages[0].Text);
  // Ends the run before the local analyzer and its sound system go out of scope.
  a.Run.ActionStop();
  // An empty value is treated like an unset one, since the saved string cannot tell the two apart.
  if (saved.empty()) unsetenv("PULSE_SERVER");
  else setenv("PULSE_SERVER", saved.c_str(), 1);
}

// With the real backend and no server answering: the generator alone is
// listed, and a line under the controls says why.
TEST_F(DeviceDialogTest, SaysWhenNoSoundServerAnswers) {
  Listed.Devices = {{"Board A", true}};
  // This dialog on an answering sound system has no note; it stays open as the measure for the
  // height comparison below.
  TDeviceDialog answering(nullptr, Device.Settings, ListedDevices(), SettingsHandover(Device.ReadModel, Device.Commands));
  Open(answering);
  EXPECT_EQ(answering.ServerNote, nullptr);

  const std::string saved = qEnvironmentVariable("PULSE_SERVER").toStdString();
  setenv("PULSE_SERVER", "unix:/nonexistent/velkor-no-server", 1);
  TPulseSoundSystem nowhere(CreateSignalGeneratorSystem({}));
  TAnalyzer a(Shell, nowhere);
  TDeviceDialog dialog(nullptr, a.Settings, ListInputDevices(a.Sound, TDeviceDialog::MaxListedDevices),
                       SettingsHandover(a.ReadModel, a.Commands));
  Open(dialog);
  EXPECT_EQ(Names(dialog), QStringList({"Signal Generator"}));
  ASSERT_NE(dialog.ServerNote, nullptr);
  EXPECT_TRUE(dialog.ServerNote->isVisible());
  EXPECT_EQ(dialog.ServerNote->text().toStdString(), Text(StrNoSoundServerNote));
  // The dialog must be taller than the one without a note by at least the height of the note, and
  // the note must end inside the dialog. Otherwise the line would cover the controls or be cut
  // off.
  EXPECT_GE(dialog.height(), answering.height() + dialog.ServerNote->height()) << "room made for the line";
  EXPECT_LE(dialog.ServerNote->geometry().bottom(), dialog.height());
  // Puts the process-wide variable back as it was, so later tests find the server setting they
  // started with.
  if (saved.empty()) unsetenv("PULSE_SERVER");
  else setenv("PULSE_SERVER", saved.c_str(), 1);
}

}  // namespace
