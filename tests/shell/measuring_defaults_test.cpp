// SPDX-License-Identifier: GPL-3.0-or-later
// Options > Use Measuring Defaults in a real window: the measuring options on
// together and back off, each still its own, kept in [Measuring], and Enter
// as Ok in the dialogs that otherwise cancel with it.

#include <QAction>
#include <QLineEdit>
#include <QTest>
#include <QTimer>

#include "frame_fixture.h"
#include "resources/ids.h"
#include "dialogs/options_commands.h"
#include "dialogs/trigger_dialog.h"

namespace {

// Runs the measuring switch through a real main frame, first by menu command and settings
// snapshots, then through the trigger dialog's Enter key. The first test compares seven settings
// after each step, then starts a second frame to see that they survived. Both tests depend on the
// fixture's settings outliving a frame.
class MeasuringDefaultsTest : public TFrameTest {};

// The field order is the order of the numbers in the expected lists. Smoothing is the one option
// switched to 2 instead of 1.
struct TMeasuringState {
  int16_t Window, Precise, Fit, DBFS, Hover, ColourMap, Switch;
  bool operator==(const TMeasuringState&) const = default;
};
TMeasuringState StateOf(const TAnalyzerSettings& s) {
  return {s.SmoothingWindow, s.PrecisePeak, s.Display.FitToWindow, s.Display.LevelsDBFS, s.Display.HoverReadout, s.Display.ColourMap,
          s.MeasuringDefaults};
}

TEST_F(MeasuringDefaultsTest, OneSwitchTurnsTheMeasuringOptionsOnAndOff) {
  TMainFrame& frame = StartFrame();
  QAction* item = frame.Action(CM_MEASURINGDEFAULTS);
  ASSERT_NE(item, nullptr);
  EXPECT_TRUE(item->isCheckable());
  EXPECT_FALSE(item->isChecked());
  EXPECT_EQ(StateOf(frame.Analyzer.Settings), (TMeasuringState{0, 0, 0, 0, 0, 0, 0})) << "off by default";

  frame.Command(CM_MEASURINGDEFAULTS);
  EXPECT_TRUE(item->isChecked());
  EXPECT_EQ(StateOf(frame.Analyzer.Settings), (TMeasuringState{2, 1, 1, 1, 1, 1, 1}));

  // Each stays its own: one turned off leaves the rest and the switch.
  TAnalyzerSettings next = frame.Analyzer.Settings;
  next.Display.ColourMap = 0;
  frame.Analyzer.ApplySettingsChange(next);
  EXPECT_EQ(StateOf(frame.Analyzer.Settings), (TMeasuringState{2, 1, 1, 1, 1, 0, 1}));

  // The references to the first frame and its menu item are dead from here on.
  Frame.reset();
  EXPECT_EQ(Setting("Measuring", "Enabled"), "1");
  EXPECT_EQ(Setting("Display", "LevelsDBFS"), "1");
  TMainFrame& again = StartFrame();
  EXPECT_TRUE(again.Action(CM_MEASURINGDEFAULTS)->isChecked());
  // Switching off sets values rather than flipping them: the colour map, already 0, stays 0.
  again.Command(CM_MEASURINGDEFAULTS);
  EXPECT_EQ(StateOf(again.Analyzer.Settings), (TMeasuringState{0, 0, 0, 0, 0, 0, 0}));
  EXPECT_FALSE(again.Action(CM_MEASURINGDEFAULTS)->isChecked());
}

TEST_F(MeasuringDefaultsTest, EnterIsOkInEveryDialogWithTheSwitchOn) {
  // Off has to come first: the command toggles a saved switch, so the reverse order would start
  // the off pass with it on.
  for (bool on : {false, true}) {
    SCOPED_TRACE(on ? "on" : "off");
    Frame.reset();
    TMainFrame& frame = StartFrame();
    if (on) frame.Command(CM_MEASURINGDEFAULTS);
    const int32_t before = frame.Analyzer.Settings.TriggerThreshold;
    TTriggerDialog dialog(&frame, frame.Analyzer.Settings, SettingsHandover(frame.Analyzer.ReadModel, frame.Analyzer.Commands));
    // Execute blocks, so the keys are queued beforehand and typed from the dialog's own event
    // loop.
    QTimer::singleShot(0, &dialog, [&dialog] {
      dialog.ThresholdField->setFocus();
      // With the old number selected, the typed 9 replaces it instead of joining its digits.
      dialog.ThresholdField->selectAll();
      QTest::keyClicks(dialog.ThresholdField, QStringLiteral("9"));
      QTest::keyClick(dialog.ThresholdField, Qt::Key_Return);
    });
    const int result = dialog.Execute();
    EXPECT_EQ(result != 0, on);
    EXPECT_EQ(frame.Analyzer.Settings.TriggerThreshold, on ? 9 : before);
  }
}

}  // namespace
