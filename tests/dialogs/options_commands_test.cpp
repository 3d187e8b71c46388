// SPDX-License-Identifier: GPL-3.0-or-later
// The Options commands: a run stops first, the dialog runs modally, and only
// OK brings the apply steps.

#include <algorithm>

#include "dialog_fixture.h"

#include "dialogs/options_commands.h"
#include "dialogs/analysis_options_dialog.h"
#include "dialogs/device_dialog.h"
#include "dialogs/display_dialog.h"
#include "dialogs/markers_dialog.h"
#include "dialogs/overlap_dialog.h"
#include "dialogs/scaling_dialog.h"
#include "dialogs/settings_dialog.h"
#include "dialogs/smoothing_dialog.h"
#include "dialogs/speed_dialog.h"
#include "dialogs/trigger_dialog.h"
#include "shell/toolbar.h"
#include "views/drawing_objects.h"

namespace {

// Sends command ids to RunOptionsCommand and works the modal dialog that opens as a user would. A
// test prepares the analyzer, calls Run with a function that drives the controls, and once the
// dialog has closed compares the settings, the average count and the changes the shell recorded.
// Analyzer, shell and toolbar live for the whole test, so a second Run starts from what the first
// one left. Where a test must tell a restarted analysis from an untouched one, it sets AvgCount to
// 3 first: a restart brings it to 0.
class OptionsCommandTest : public TDialogTest {
 protected:
  OptionsCommandTest() {
    // The toolbar member is already built when this body runs, so it was constructed before these
    // values were assigned. Tests that look at its controls rely on a later UpdateControls.
    Analyzer.Settings.ShowSpectrum = 1;
    Analyzer.Settings.AverageBlocks = 4;
    Analyzer.Settings.GainDB = 20;
    Shell.AfterSettingsApplied = [this] { Toolbar->UpdateControls(); };  // as the frame does
  }

  // Runs `command`; `drive` works the dialog, then OK (or Cancel) closes it.
  template <class Dialog>
  void Run(int command, std::function<void(Dialog&)> drive, bool ok = true) {
    // Stays false if no dialog of the expected type turns up, so a test can't pass without having
    // driven anything.
    bool reached = false;
    // The handler must be registered before the command starts, because the command returns only
    // after the modal dialog has closed. The locals it captures by reference are alive for that
    // whole call.
    WhenModal([&](QWidget* modal) {
      auto* dialog = dynamic_cast<Dialog*>(modal);
      if (!dialog) return;
      reached = true;
      // Passing nullptr gives an empty function: the dialog is then closed without a control being
      // touched.
      if (drive) drive(*dialog);
      Click(dialog->Button(ok ? IdOk : IdCancel));
    });
    RunOptionsCommand(command, Analyzer.ReadModel, Analyzer.Commands, Sound, nullptr);
    EXPECT_TRUE(reached);
  }

  // Declared ahead of Toolbar because members are initialised in this order and the toolbar's
  // constructor takes it.
  TDrawingObjects Drawing = TDrawingObjects::Create();
  std::unique_ptr<TToolbar> Toolbar = std::make_unique<TToolbar>(Analyzer.ReadModel, Analyzer.Commands, Drawing, ModePostProcess, nullptr);
  QComboBox* AverageList() { return qobject_cast<QComboBox*>(Toolbar->Control(ToolAverageList)); }
  QLineEdit* GainEdit() { return qobject_cast<QLineEdit*>(Toolbar->Control(ToolGainEdit)); }
};

TEST_F(OptionsCommandTest, AnalysisOptionsSetTheirFlagsAndDefaultsClearThem) {
  Run<TAnalysisOptionsDialog>(CM_ANALYSISOPTIONS, [](TAnalysisOptionsDialog& d) {
    EXPECT_FALSE(d.LargeTransformsCheck->isChecked() || d.PrecisePeakCheck->isChecked() || d.GaplessCheck->isChecked());
    Click(d.LargeTransformsCheck);
    Click(d.GaplessCheck);
  });
  EXPECT_EQ(Analyzer.Settings.LargeTransforms, 1);
  EXPECT_EQ(Analyzer.Settings.PrecisePeak, 0);
  EXPECT_EQ(Analyzer.Settings.GaplessRealTime, 1);
  Run<TAnalysisOptionsDialog>(CM_ANALYSISOPTIONS, [](TAnalysisOptionsDialog& d) {
    EXPECT_TRUE(d.LargeTransformsCheck->isChecked());
    Click(d.PrecisePeakCheck);
  }, false);
  EXPECT_EQ(Analyzer.Settings.PrecisePeak, 0);  // Cancel writes nothing
  Run<TAnalysisOptionsDialog>(CM_ANALYSISOPTIONS, [](TAnalysisOptionsDialog& d) {
    Click(d.PrecisePeakCheck);
    // Defaults has something to undo in all three boxes: two flags are stored from the first
    // round, and the third was ticked just above.
    Click(d.Button(IdDefaults));
    EXPECT_FALSE(d.LargeTransformsCheck->isChecked() || d.PrecisePeakCheck->isChecked() || d.GaplessCheck->isChecked());
  });
  EXPECT_EQ(Analyzer.Settings.LargeTransforms + Analyzer.Settings.PrecisePeak + Analyzer.Settings.GaplessRealTime, 0);
}

// No longer offered, a larger size gives way to the largest standard one, and
// the analysis starts over at that size.
TEST_F(OptionsCommandTest, WithdrawingTheLargerSizesFallsBackTo2048) {
  // 8192 is above the limit and must fall to 2048 and clear the averages; 1024 is below it and
  // must keep both its size and the count of 3.
  for (int16_t size : {8192, 1024}) {
    SCOPED_TRACE(size);
    // The flag starts on so that the single click below switches it off.
    Analyzer.Settings.LargeTransforms = 1;
    Analyzer.Settings.FFTSize = size;
    Analyzer.Pipeline.AvgCount = 3;
    Run<TAnalysisOptionsDialog>(CM_ANALYSISOPTIONS, [](TAnalysisOptionsDialog& d) { Click(d.LargeTransformsCheck); });
    EXPECT_EQ(Analyzer.Settings.LargeTransforms, 0);
    EXPECT_EQ(Analyzer.Settings.FFTSize, size > 2048 ? 2048 : size);
    EXPECT_EQ(Analyzer.Pipeline.AvgCount, size > 2048 ? 0 : 3);  // ApplySettings (a new start) only for a changed size
  }
}

TEST_F(OptionsCommandTest, StopsARunFirst) {
  Analyzer.Run.RunState = StateRunning;
  // Closed with Cancel, so the stop can't be the effect of something an OK applied.
  Run<TTriggerDialog>(CM_TRIGGER, nullptr, false);
  EXPECT_EQ(Analyzer.Run.RunState, StateStopped);
}

TEST_F(OptionsCommandTest, SettingsWithoutSizeOrRateChangeKeepsTheAveragesButRefreshesTheToolbar) {
  Analyzer.Pipeline.AvgCount = 3;
  // The list counts from 1, so entry 9 stands for 10 averages. The toolbar shows it because
  // AfterSettingsApplied runs UpdateControls, while the unchanged count of 3 shows that the
  // analysis went on.
  Run<TSettingsDialog>(CM_SETTINGS, [](TSettingsDialog& d) { d.AverageCombo->setCurrentIndex(9); });
  EXPECT_EQ(Analyzer.Settings.AverageBlocks, 10);
  EXPECT_EQ(AverageList()->currentIndex(), 9);
  EXPECT_EQ(Analyzer.Pipeline.AvgCount, 3) << "no apply step";
}

TEST_F(OptionsCommandTest, SettingsWithANewRateAppliesAndNotesTheRate) {
  // The saved rate starts out different from both the current and the new rate, so the 22050 found
  // there afterwards was written by this OK.
  Analyzer.Document.SavedSamplingRate = 8000;
  Analyzer.Pipeline.AvgCount = 3;
  Run<TSettingsDialog>(CM_SETTINGS, [this](TSettingsDialog& d) { Type(d.RateEdit, "22050"); });
  EXPECT_EQ(Analyzer.Settings.SamplingRate, 22050);
  EXPECT_EQ(Analyzer.Document.SavedSamplingRate, 22050);
  EXPECT_EQ(Analyzer.Pipeline.AvgCount, 0) << "applied: the averages start again";
}

TEST_F(OptionsCommandTest, SettingsOkWithALoadedFileNotesTheFileRate) {
  Analyzer.Document.DocLoaded = 1;
  Analyzer.Settings.SamplingRate = 8000;
  Analyzer.Document.SavedSamplingRate = 44100;
  Analyzer.Pipeline.AvgCount = 3;
  // No control is touched, yet this OK must copy the current 8000 over the saved 44100 without
  // restarting the analysis.
  Run<TSettingsDialog>(CM_SETTINGS, nullptr);
  EXPECT_EQ(Analyzer.Document.SavedSamplingRate, 8000);
  EXPECT_EQ(Analyzer.Pipeline.AvgCount, 3) << "no apply step";
}

// Only the first dialog is altered, the other two are cancelled untouched. The record of changes
// is checked once for all three.
TEST_F(OptionsCommandTest, CancelRunsNoApplyStep) {
  Run<TSettingsDialog>(CM_SETTINGS, [this](TSettingsDialog& d) { Type(d.RateEdit, "22050"); }, false);
  Run<TMarkersDialog>(CM_MARKERS, nullptr, false);
  Run<TScalingDialog>(CM_SCALING, nullptr, false);
  EXPECT_EQ(Analyzer.Settings.SamplingRate, 11025);
  EXPECT_TRUE(Shell.SettingsChanges.empty());
}

TEST_F(OptionsCommandTest, ScalingRefreshesToolbarAndViews) {
  // Automatic scaling puts a word in place of the toolbar's gain figure and locks the field, so
  // the checks below show that the toolbar was refreshed after the dialog closed.
  Run<TScalingDialog>(CM_SCALING, [](TScalingDialog& d) { d.AutoButton->click(); });
  EXPECT_EQ(GainEdit()->text(), "Auto");
  EXPECT_FALSE(GainEdit()->isEnabled());
  EXPECT_EQ(Shell.SettingsChanges, std::vector<TSettingsChange>{TSettingsChange::Scaling}) << "the views redraw";
}

TEST_F(OptionsCommandTest, MarkersRecomputeTheBins) {
  Run<TMarkersDialog>(CM_MARKERS, [this](TMarkersDialog& d) {
    d.MarkerChecks[0]->click();  // its field takes typing once the marker is on
    Type(d.MarkerFields[0], "2000");
  });
  // One bin is 11025 / 512 = 21.53 Hz wide, and 2000 / 21.53 = 92.9, which rounds to 93.
  EXPECT_EQ(Analyzer.Settings.MarkerBin(0), 93);  // 2000 Hz at 11025 Hz and 512 points
  EXPECT_EQ(Shell.SettingsChanges, std::vector<TSettingsChange>{TSettingsChange::Scaling}) << "the views redraw";
}

TEST_F(OptionsCommandTest, OverlapRecomputesTheHop) {
  Run<TOverlapDialog>(CM_OVERLAP, [this](TOverlapDialog& d) { Type(d.OverlapEdit, "50"); });
  // Half of each 512-point block is shared with the next, so the analysis advances by 256 samples.
  EXPECT_EQ(Analyzer.Settings.HopSamples(), 256);
}

TEST_F(OptionsCommandTest, DeviceProbesOnlyWhenSomethingChanged) {
  UseSampleSize(8);
  Analyzer.Settings.PlotRangeDB = 40;
  Analyzer.Pipeline.AvgCount = 3;
  Run<TDeviceDialog>(CM_DEVICE, nullptr);
  EXPECT_EQ(Analyzer.Pipeline.AvgCount, 3) << "nothing changed, nothing applied";

  Run<TDeviceDialog>(CM_DEVICE, [](TDeviceDialog& d) { d.Bits16Button->click(); });
  EXPECT_EQ(Analyzer.Settings.SampleSize, 16);
  EXPECT_EQ(Analyzer.Settings.BytesPerSample(), 2);  // the probe applied the new precision
  // The plot range follows the sample size at 6 dB a bit: 96 for 16 bits, 48 for 8. The 40 set at
  // the start is neither, so both values must come from the device step.
  EXPECT_EQ(Analyzer.Settings.PlotRangeDB, 96);
  EXPECT_EQ(Analyzer.Pipeline.AvgCount, 0) << "applied";

  Run<TDeviceDialog>(CM_DEVICE, [](TDeviceDialog& d) { d.Bits8Button->click(); });
  EXPECT_EQ(Analyzer.Settings.BytesPerSample(), 1);
  EXPECT_EQ(Analyzer.Settings.PlotRangeDB, 48);
}

// Every change the user makes raises one event, which says how far it
// reaches; an OK that changed nothing raises none.
TEST_F(OptionsCommandTest, EachChangeRaisesOneEventThatSaysWhatItReaches) {
  using C = TSettingsChange;
  // A row holds an action and the exact list of changes it must record; an empty list means that
  // nobody is told.
  struct TChangeCase {
    const char* Name;
    std::function<void()> Change;
    std::vector<TSettingsChange> Events;
  };
  const TChangeCase cases[] = {
      {"a new FFT size", [this] {
         Run<TSettingsDialog>(CM_SETTINGS, [](TSettingsDialog& d) { Click(d.FFTSizeButtons[4]); });
       }, {C::Analysis}},
      {"a new rate", [this] {
         Run<TSettingsDialog>(CM_SETTINGS, [](TSettingsDialog& d) { Type(d.RateEdit, "22050"); });
       }, {C::Analysis}},
      {"a new averaging depth in Settings", [this] {
         Run<TSettingsDialog>(CM_SETTINGS, [](TSettingsDialog& d) { d.AverageCombo->setCurrentIndex(9); });
       }, {C::Readouts}},
      {"Settings OK with nothing changed", [this] { Run<TSettingsDialog>(CM_SETTINGS, nullptr); }, {}},
      {"a new gain in Scaling", [this] {
         Run<TScalingDialog>(CM_SCALING, [](TScalingDialog& d) { Type(d.GainField, "30"); });
       }, {C::Scaling}},
      {"Scaling OK with nothing changed", [this] { Run<TScalingDialog>(CM_SCALING, nullptr); }, {}},
      {"a new overlap", [this] {
         // A new overlap is expected to raise no change, and so no toolbar refresh either. The
         // same holds for an average chosen in the toolbar itself.
         Run<TOverlapDialog>(CM_OVERLAP, [](TOverlapDialog& d) { Type(d.OverlapEdit, "50"); });
       }, {}},
      {"peak hold in Display", [this] {
         Run<TDisplayDialog>(CM_DISPLAY, [](TDisplayDialog& d) { d.PeakHoldCheck->click(); });
       }, {C::Display}},
      {"16-bit in Device", [this] {
         Run<TDeviceDialog>(CM_DEVICE, [](TDeviceDialog& d) { d.Bits16Button->click(); });
       }, {C::Analysis}},
      {"a gain written into the toolbar", [this] { GainEdit()->setText("30"); }, {C::Gain}},
      {"an average chosen in the toolbar", [this] { AverageList()->setCurrentIndex(9); }, {}},
  };
  for (const TChangeCase& c : cases) {
    SCOPED_TRACE(c.Name);
    // Each row starts from fresh settings, so none sees what an earlier one changed. It also means
    // that the 10 averages checked after the loop come from the last row, where entry 9 is picked
    // in the toolbar.
    Analyzer.Settings = TAnalyzerSettings();
    Analyzer.Settings.OpMode = ModePostProcess;
    Analyzer.Settings.ShowSpectrum = 1;
    UseSampleSize(8);
    // The toolbar is matched to the fresh settings before the record is cleared, so a change
    // raised by this refresh would not be counted for the row.
    Toolbar->UpdateControls();
    Shell.SettingsChanges.clear();
    int toolbarRefreshes = 0;
    // Takes the place of the fixture's callback: it counts the calls and still refreshes the
    // toolbar.
    Shell.AfterSettingsApplied = [&] {
      ++toolbarRefreshes;
      Toolbar->UpdateControls();
    };
    c.Change();
    EXPECT_EQ(Shell.SettingsChanges, c.Events);
    // The callback must run once per recorded change, and not at all where the list is empty.
    EXPECT_EQ(toolbarRefreshes, static_cast<int>(c.Events.size()));
  }
  // What the last OK of each kind handed over is in force.
  EXPECT_EQ(Analyzer.Settings.AverageBlocks, 10);
}

// Whatever the controls were set to, Cancel hands nothing over: the
// configuration stays as it was and nobody is told.
TEST_F(OptionsCommandTest, CancelHandsOverNothingInAnyDialog) {
  struct TCancelCase {
    const char* Name;
    std::function<void()> Cancelled;
  };
  const TCancelCase cases[] = {
      {"Settings", [this] {
         Run<TSettingsDialog>(CM_SETTINGS, [](TSettingsDialog& d) {
           Click(d.FFTSizeButtons[4]);
           Type(d.RateEdit, "22050");
           d.AverageCombo->setCurrentIndex(9);
         }, false);
       }},
      {"Scaling", [this] {
         Run<TScalingDialog>(CM_SCALING, [](TScalingDialog& d) {
           Click(d.LogButton);
           Type(d.GainField, "30");
           Type(d.RangeField, "40");
         }, false);
       }},
      {"Markers", [this] {
         Run<TMarkersDialog>(CM_MARKERS, [](TMarkersDialog& d) {
           d.MarkerChecks[1]->click();
           Type(d.MarkerFields[1], "2500");
         }, false);
       }},
      {"Overlap", [this] {
         Run<TOverlapDialog>(CM_OVERLAP, [](TOverlapDialog& d) { Type(d.OverlapEdit, "75"); }, false);
       }},
      {"Trigger", [this] {
         Run<TTriggerDialog>(CM_TRIGGER, [](TTriggerDialog& d) {
           d.EnableCheck->click();
           Type(d.ThresholdField, "40");
         }, false);
       }},
      {"Device", [this] {
         Run<TDeviceDialog>(CM_DEVICE, [](TDeviceDialog& d) { d.Bits16Button->click(); }, false);
       }},
      {"Speed", [this] {
         Run<TSpeedDialog>(CM_SPEED, [](TSpeedDialog& d) { d.SpeedList->setCurrentIndex(3); }, false);
       }},
      {"Analysis options", [this] {
         Run<TAnalysisOptionsDialog>(CM_ANALYSISOPTIONS, [](TAnalysisOptionsDialog& d) {
           Click(d.LargeTransformsCheck);
           Click(d.PrecisePeakCheck);
         }, false);
       }},
      {"Display", [this] {
         Run<TDisplayDialog>(CM_DISPLAY, [](TDisplayDialog& d) {
           d.PeakHoldCheck->click();
           Type(d.BandHighField, "4000");
         }, false);
       }},
  };
  // Starting at 8 bits makes the 16-bit choice in the Device row a real change.
  UseSampleSize(8);
  for (const TCancelCase& c : cases) {
    SCOPED_TRACE(c.Name);
    Shell.SettingsChanges.clear();
    // The whole settings object is compared, so a write to a field the row never touched is
    // noticed too. A new copy for each row keeps one failing row from failing the rest.
    const TAnalyzerSettings before = Analyzer.Settings;
    c.Cancelled();
    EXPECT_TRUE(Analyzer.Settings == before);
    EXPECT_TRUE(Shell.SettingsChanges.empty());
  }
}

// Window Selection, opened from Processing Settings, hands its window over
// with its own OK: with the Settings OK both are one change; a Settings
// Cancel after it keeps the window, which is a change of its own. Either way
// the window table is the one for the window and size then in force (its
// entries past the size are not read).
TEST_F(OptionsCommandTest, AWindowChosenInsideSettingsJoinsItsOneChange) {
  using C = TSettingsChange;
  struct TCase {
    const char* Name;
    bool SettingsOk;
    int16_t FFTSize;
    std::vector<TSettingsChange> Events;
  };
  const TCase cases[] = {
      {"Settings OK with a new size", true, 1024, {C::Analysis}},
      {"Settings cancelled", false, 512, {C::Readouts}},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    // Both rows start at 512 points with window 0 and a table built to match, so a table that was
    // not rebuilt would differ from the reference below.
    Analyzer.Settings.FFTSize = 512;
    Analyzer.Settings.SmoothingWindow = 0;
    Analyzer.BuildWindowTable();
    Shell.SettingsChanges.clear();
    bool chosen = false;
    Run<TSettingsDialog>(CM_SETTINGS, [&chosen](TSettingsDialog& d) {
      Click(d.FFTSizeButtons[3]);  // 1024 points
      // Registered before the click that opens the inner dialog, because that click does not
      // return until the inner dialog has closed.
      WhenModal([&chosen](QWidget* modal) {
        auto* smoothing = dynamic_cast<TSmoothingDialog*>(modal);
        if (!smoothing) return;
        chosen = true;
        Click(smoothing->WindowButtons[3]);  // Blackman
        Click(smoothing->Button(IdOk));
      });
      Click(d.Button(IdSettingsSmoothing));
    }, c.SettingsOk);
    EXPECT_TRUE(chosen);
    EXPECT_EQ(Analyzer.Settings.SmoothingWindow, 4);
    EXPECT_EQ(Analyzer.Settings.FFTSize, c.FFTSize);
    EXPECT_EQ(Shell.SettingsChanges, c.Events);

    // A second analyzer builds the reference table from the same settings. It has a shell of its
    // own, so nothing it reports can land in the record being tested.
    TRecordingShell quiet;
    auto fresh = std::make_unique<TAnalyzer>(quiet, Sound);
    fresh->Settings = Analyzer.Settings;
    fresh->BuildWindowTable();
    const auto& table = Analyzer.Pipeline.WindowTable;
    EXPECT_TRUE(std::equal(table.begin(), table.begin() + c.FFTSize, fresh->Pipeline.WindowTable.begin()));
  }
}

// An OK refused at a later field keeps what it wrote before it; whether the
// dialog then closes with OK or Cancel, all of it is one change.
TEST_F(OptionsCommandTest, ARefusedOkAndWhatFollowsAreOneChange) {
  for (bool thenOk : {true, false}) {
    SCOPED_TRACE(thenOk ? "then OK" : "then Cancel");
    Analyzer.Settings = TAnalyzerSettings();
    Analyzer.Settings.OpMode = ModePostProcess;
    UseSampleSize(8);
    Analyzer.Settings.AutoScale = 1;
    Analyzer.Settings.ScaleType = ScaleLogarithmic;
    Analyzer.Settings.PlotRangeDB = 24;
    Shell.SettingsChanges.clear();
    // Emptied on each pass because exactly one message, that of the refusal, is expected.
    Boxes.clear();
    Run<TScalingDialog>(CM_SCALING, [](TScalingDialog& d) {
      Click(d.ManualButton);
      Type(d.GainField, "30");
      Type(d.RangeField, "1");  // below the least range of 8 bits
      // This OK is refused; Run then presses the closing OK or Cancel on the same dialog. By now
      // manual scaling and the gain of 30 are already written, but the range is not.
      Click(d.Button(IdOk));
      EXPECT_TRUE(d.isVisible()) << "refused";
      Type(d.RangeField, "40");
    }, thenOk);
    EXPECT_EQ(Boxes.size(), 1u);
    EXPECT_EQ(Analyzer.Settings.AutoScale, 0);
    EXPECT_EQ(Analyzer.Settings.GainDB, 30);
    // The closing OK stores the corrected 40. Cancel leaves the old 24, because the refused 1
    // never reached the settings.
    EXPECT_EQ(Analyzer.Settings.PlotRangeDB, thenOk ? 40 : 24);
    EXPECT_EQ(Shell.SettingsChanges, std::vector<TSettingsChange>{TSettingsChange::Scaling});
  }
}

// The display options go into the settings file when they change, and the
// analysis is left alone.
TEST_F(OptionsCommandTest, DisplayOkSavesTheOptionsAndKeepsTheAnalysis) {
  Analyzer.Pipeline.AvgCount = 3;
  Run<TDisplayDialog>(CM_DISPLAY, [](TDisplayDialog& d) { d.ColourMapCheck->click(); });
  EXPECT_EQ(Analyzer.Settings.Display.ColourMap, 1);
  // Reads the options back from where they were saved, so the check covers more than the settings
  // in memory.
  EXPECT_EQ(LoadDisplayOptions().ColourMap, 1);
  EXPECT_EQ(Analyzer.Pipeline.AvgCount, 3);
}

TEST_F(OptionsCommandTest, OtherCommandsDoNothing) {
  Analyzer.Run.RunState = StateRunning;
  // Sent directly and not through Run, which fails when no dialog appears. A command that is not
  // handled here must leave a run going, so the stop may not come before the command is
  // recognised.
  RunOptionsCommand(CM_ABOUT, Analyzer.ReadModel, Analyzer.Commands, Sound, nullptr);
  EXPECT_EQ(Analyzer.Run.RunState, StateRunning);
}

}  // namespace
