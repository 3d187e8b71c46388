// SPDX-License-Identifier: GPL-3.0-or-later
// Display Options, driven through its controls offscreen.

#include "dialog_fixture.h"

#include <QTextBrowser>

#include "dialogs/display_dialog.h"
#include "dialogs/help_link.h"
#include "shell/help_window.h"
#include "settings/display_options.h"

namespace {

// Drives the display options dialog through its check boxes and band fields, then compares the
// analyzer's settings with what was clicked and typed. Each test sets Options, opens a dialog that
// reads them, and closes it with OK, Cancel or Help; only OK is expected to change the options.
// Options refers to the analyzer's own settings, so values written by one dialog are the starting
// values of the next one in the same test.
class DisplayDialogTest : public TDialogTest {
 protected:
  // On its box, where a user clicks a check box (its middle may lie past the text).
  static void ClickBox(QAbstractButton* check) { QTest::mouseClick(check, Qt::LeftButton, {}, QPoint(6, check->height() / 2)); }

  // Refills the member array from the given dialog and returns its start, so the pointers last
  // only as long as that dialog and the valid indexes are 0 to 5.
  QAbstractButton* const* Checks(TDisplayDialog& d) {
    ChecksOf = {d.LogCheck, d.FitCheck, d.MarkerLevelsCheck, d.BarReadoutCheck, d.PeakHoldCheck, d.ColourMapCheck};
    return ChecksOf.data();
  }
  std::array<QAbstractButton*, 6> ChecksOf{};
  TDisplayOptions& Options = Analyzer.Settings.Display;
};

TEST_F(DisplayDialogTest, ShowsTheOptionsAndOkWritesThem) {
  // Peak hold starts on and the other clicked boxes start off, so the three clicks below test
  // switching in both directions.
  Options.PeakHold = 1;
  Options.BandLowHz = 100;
  Options.BandHighHz = 2000;
  TDisplayDialog dialog(nullptr, Analyzer.Settings, Handover());
  Open(dialog);
  EXPECT_EQ(dialog.windowTitle(), "Display Options");
  EXPECT_TRUE(dialog.PeakHoldCheck->isChecked());
  EXPECT_FALSE(dialog.LogCheck->isChecked());
  EXPECT_EQ(dialog.BandLowField->text(), "100");
  EXPECT_EQ(dialog.BandHighField->text(), "2000");

  ClickBox(dialog.LogCheck);
  ClickBox(dialog.ColourMapCheck);
  ClickBox(dialog.PeakHoldCheck);
  Type(dialog.BandLowField, "50");
  Type(dialog.BandHighField, "8000");
  Click(dialog.Button(IdOk));
  EXPECT_EQ(dialog.result(), QDialog::Accepted);
  EXPECT_EQ(Options.LogFrequency, 1);
  EXPECT_EQ(Options.ColourMap, 1);
  EXPECT_EQ(Options.PeakHold, 0);
  EXPECT_EQ(Options.BandLowHz, 50);
  EXPECT_EQ(Options.BandHighHz, 8000);
}

TEST_F(DisplayDialogTest, ABandWithoutWidthIsTheWholeBand) {
  // The low edge must lie below the high one, or both are stored as 0: 3000 to 1000 and 500 to 500
  // both end that way. Before that, -20 becomes 0, text without a number becomes 0, and 99999999
  // is cut to 500000.
  const struct {
    const char *Low, *High;
    int32_t StoredLow, StoredHigh;
  } cases[] = {
      {"3000", "1000", 0, 0},
      {"500", "500", 0, 0},
      {"-20", "400", 0, 400},
      {"abc", "", 0, 0},
      {"10", "99999999", 10, 500000},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.Low) + " to " + c.High);
    TDisplayDialog dialog(nullptr, Analyzer.Settings, Handover());
    Open(dialog);
    Type(dialog.BandLowField, c.Low);
    Type(dialog.BandHighField, c.High);
    Click(dialog.Button(IdOk));
    EXPECT_EQ(Options.BandLowHz, c.StoredLow);
    EXPECT_EQ(Options.BandHighHz, c.StoredHigh);
    // Odd input is corrected silently; no message box may appear.
    EXPECT_TRUE(Boxes.empty());
  }
}

TEST_F(DisplayDialogTest, CancelKeepsAndDefaultsTurnEverythingOff) {
  Options.LogFrequency = Options.FitToWindow = Options.MarkerLevels = Options.BarReadout = Options.PeakHold =
      Options.ColourMap = 1;
  Options.BandLowHz = 10;
  Options.BandHighHz = 20;
  // A copy by value, because Options itself would follow any change the dialog makes.
  const TDisplayOptions before = Options;
  {
    TDisplayDialog dialog(nullptr, Analyzer.Settings, Handover());
    Open(dialog);
    Click(dialog.Button(IdDefaults));
    for (int i = 0; i < 6; ++i) EXPECT_FALSE(Checks(dialog)[i]->isChecked()) << i;
    EXPECT_EQ(dialog.BandLowField->text(), "0");
    Click(dialog.Button(IdCancel));
    EXPECT_EQ(Options.LogFrequency, before.LogFrequency);
    EXPECT_EQ(Options.BandHighHz, before.BandHighHz);
  }
  // The options are still all on here, as Cancel kept them, so the zeros below can only come from
  // Defaults followed by OK.
  TDisplayDialog dialog(nullptr, Analyzer.Settings, Handover());
  Open(dialog);
  Click(dialog.Button(IdDefaults));
  Click(dialog.Button(IdOk));
  EXPECT_FALSE(Options.MapsFrequencies());
  EXPECT_EQ(Options.PeakHold + Options.MarkerLevels + Options.BarReadout + Options.ColourMap, 0);
}

TEST_F(DisplayDialogTest, HelpOpensAtItsOwnSection) {
  SetHelpTopicFunction(&ShowHelpTopic);
  TDisplayDialog dialog(nullptr, Analyzer.Settings, Handover());
  Open(dialog);
  Click(dialog.Button(IdHelp));
  // The help window is looked up as a child of the dialog, so it has to be examined while the
  // dialog still exists.
  auto* help = dialog.findChild<QWidget*>("HelpWindow");
  ASSERT_TRUE(help && help->isVisible());
  auto* browser = help->findChild<QTextBrowser*>();
  ASSERT_NE(browser, nullptr);
  EXPECT_TRUE(browser->toHtml().contains("Fit all bins to the window"));
  dialog.close();
}

}  // namespace
