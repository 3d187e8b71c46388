// SPDX-License-Identifier: GPL-3.0-or-later
// Processing Settings, Window Selection and Overlap Processing, driven
// through their controls offscreen.

#include "dialog_fixture.h"

#include "dialogs/overlap_dialog.h"
#include "dialogs/settings_dialog.h"
#include "dialogs/smoothing_dialog.h"
#include "dialogs/spin_scroll_bar.h"

namespace {

// Drives the Settings, Smoothing and Overlap dialogs directly, without going through a menu
// command. A dialog is constructed with the analyzer's settings, shown with Open, worked through
// its controls and closed; the tests then compare the field texts, the stored settings and the
// message boxes collected in Boxes. The settings must be prepared before the dialog is
// constructed, since that is where it receives them. Loops therefore build a new dialog on each
// pass, and those that count messages clear Boxes first.
class SettingsDialogTest : public TDialogTest {
 protected:
  // Types a rate, presses OK, and tells whether the dialog closed.
  bool OkWithRate(TSettingsDialog& dialog, const QString& rate) {
    Type(dialog.RateEdit, rate);
    Click(dialog.Button(IdOk));
    // Checks the result as well as the visibility, so an OK that leaves the window open counts as
    // refused.
    return dialog.result() == QDialog::Accepted && !dialog.isVisible();
  }
};

TEST_F(SettingsDialogTest, SetupShowsTheStateAndTheResolution) {
  Analyzer.Settings.FFTSize = 1024;
  Analyzer.Settings.AverageBlocks = 1000;
  TSettingsDialog dialog(nullptr, Analyzer.Settings, Rates(), DocumentLoaded(), Handover());
  Open(dialog);
  EXPECT_TRUE(dialog.Button(IdSettingsSize1024)->isChecked());
  EXPECT_EQ(dialog.RateEdit->text(), "11025");
  // The resolution is the rate divided by the size: 11025 / 1024 = 10.77, shown as 10.8. With 512
  // points it becomes 21.5, and at 44100 Hz 86.1. The number is padded to five characters, hence
  // the leading space.
  EXPECT_EQ(dialog.ResolutionText->text(), " 10.8 Hz");
  EXPECT_EQ(dialog.AverageCombo->count(), 21);
  // 1000 blocks select the last of the 21 entries, which has a word in place of a number.
  EXPECT_EQ(dialog.AverageCombo->currentText(), "Infinite");
  EXPECT_TRUE(dialog.RateEdit->isEnabled());

  Click(dialog.Button(IdSettingsSize512));
  EXPECT_EQ(dialog.ResolutionText->text(), " 21.5 Hz");
  Type(dialog.RateEdit, "44100");
  EXPECT_EQ(dialog.ResolutionText->text(), " 86.1 Hz");
  // No number: the readout keeps what it showed.
  Type(dialog.RateEdit, "");
  EXPECT_EQ(dialog.ResolutionText->text(), " 86.1 Hz");
  Type(dialog.RateEdit, "abc");
  EXPECT_EQ(dialog.ResolutionText->text(), " 86.1 Hz");
}

TEST_F(SettingsDialogTest, UnknownSizeChecks512AndSmallAverageSelectsItsEntry) {
  // No button stands for 300 points, so the dialog falls back to 512. The average list counts from
  // 1, which puts 5 at entry 4.
  Analyzer.Settings.FFTSize = 300;
  Analyzer.Settings.AverageBlocks = 5;
  TSettingsDialog dialog(nullptr, Analyzer.Settings, Rates(), DocumentLoaded(), Handover());
  Open(dialog);
  EXPECT_TRUE(dialog.Button(IdSettingsSize512)->isChecked());
  EXPECT_EQ(dialog.AverageCombo->currentIndex(), 4);
}

// One row of the rate checks: what the device allows, what is typed and what comes of it. A
// refusal corrects the field but not the stored rate, so the two are listed separately.
struct TRateCase {
  const char* Name;
  int16_t StandardOnly;
  int16_t SB16;
  int32_t MinRate, MaxRate;
  const char* Typed;
  int Message;           // string shown, 0 = none
  const char* FieldAfter;
  int32_t RateAfter;     // SamplingRate after the first OK
};

TEST_F(SettingsDialogTest, RateValidationTable) {
  // Out of a continuous range, or empty, brings message 21 and the upper limit in the field, even
  // for a value that was too low. With standard rates the maximum picks the message: 43 for 22050,
  // 44 for 44100, otherwise 42; the field becomes 11025. Of 0000080001 only nine characters count,
  // giving 8000, yet the field keeps all ten. An SB16 rate that falls between the available ones
  // is replaced, 11113 by 11201.
  const TRateCase cases[] = {
      {"continuous below", 0, 0, 4000, 48000, "3999", 21, "48000", 11025},
      {"continuous above", 0, 0, 4000, 48000, "48001", 21, "48000", 11025},
      {"continuous empty", 0, 0, 4000, 48000, "", 21, "48000", 11025},
      {"continuous in range", 0, 0, 4000, 48000, "8000", 0, "8000", 8000},
      {"continuous 9 chars only", 0, 0, 4000, 48000, "0000080001", 0, "0000080001", 8000},
      {"standard up to 11025", 1, 0, 11025, 11025, "8000", 42, "11025", 11025},
      {"standard up to 22050", 1, 0, 11025, 22050, "16000", 43, "11025", 11025},
      {"standard up to 44100", 1, 0, 11025, 44100, "48000", 44, "11025", 11025},
      {"standard odd maximum", 1, 0, 11025, 30000, "16000", 42, "11025", 11025},
      {"standard accepted", 1, 0, 11025, 22050, "22050", 0, "22050", 22050},
      {"sb16 in table", 0, 1, 5000, 45000, "22050", 0, "22050", 22050},
      {"sb16 between rates", 0, 1, 5000, 45000, "11113", 45, "11201", 11025},
      {"sb16 out of range", 0, 1, 5000, 45000, "4999", 21, "45000", 11025},
  };
  for (const TRateCase& c : cases) {
    SCOPED_TRACE(c.Name);
    Boxes.clear();
    // An accepted row stores its rate, so the start value is put back for each row.
    Analyzer.Settings.SamplingRate = 11025;
    Analyzer.Run.StandardRatesOnly = c.StandardOnly;
    Analyzer.Run.IsSB16 = c.SB16;
    Analyzer.Run.MinRate = c.MinRate;
    Analyzer.Run.MaxRate = c.MaxRate;
    // Constructed after the limits are assigned, so that Rates() is called with this row's values
    // in place.
    TSettingsDialog dialog(nullptr, Analyzer.Settings, Rates(), DocumentLoaded(), Handover());
    Open(dialog);
    const bool closed = OkWithRate(dialog, c.Typed);
    EXPECT_EQ(closed, c.Message == 0);
    EXPECT_EQ(dialog.RateEdit->text(), c.FieldAfter);
    EXPECT_EQ(Analyzer.Settings.SamplingRate, c.RateAfter);
    if (c.Message == 0) {
      EXPECT_TRUE(Boxes.empty());
      continue;
    }
    // Ends the test at once if it fails, because the lines below index the first box.
    ASSERT_EQ(Boxes.size(), 1u);
    // Messages 21 and 45 contain numbers and are rebuilt here: the two limits for 21, the typed
    // and the offered rate for 45. The others are compared as plain strings.
    if (c.Message == 21) {
      EXPECT_EQ(Boxes[0].Text, FormatText(LoadResString(StrRateRange), static_cast<long>(c.MinRate), static_cast<long>(c.MaxRate)));
    } else if (c.Message == 45) {
      EXPECT_EQ(Boxes[0].Text, FormatText(LoadResString(StrNearestSB16Rate), 11113L, 11201L));
    } else {
      EXPECT_EQ(Boxes[0].Text, Text(c.Message));
    }
    if (c.Message == 45) {
      // The information box has an empty caption.
      EXPECT_EQ(Boxes[0].Caption, "");
      EXPECT_EQ(Boxes[0].Icon(), MB_ICONASTERISK);
    } else {
      EXPECT_EQ(Boxes[0].Caption, DefaultMessageCaption);
      EXPECT_EQ(Boxes[0].Icon(), MB_ICONHAND);
    }
  }
}

TEST_F(SettingsDialogTest, CorrectedFieldIsAcceptedByTheSecondOk) {
  Analyzer.Run.IsSB16 = 1;
  Analyzer.Run.MinRate = 5000;
  Analyzer.Run.MaxRate = 45000;
  Analyzer.Settings.FFTSize = 512;
  TSettingsDialog dialog(nullptr, Analyzer.Settings, Rates(), DocumentLoaded(), Handover());
  Open(dialog);
  Click(dialog.Button(IdSettingsSize1024));
  // The size was changed before this refusal to show that nothing is written until the rate
  // passes. The Scaling dialog differs: there a refused OK keeps the fields before the bad one.
  EXPECT_FALSE(OkWithRate(dialog, "11113"));
  // A stop leaves every setting as it was.
  EXPECT_EQ(Analyzer.Settings.FFTSize, 512);
  // The field now holds the corrected 11201, so the same button succeeds without any typing.
  Click(dialog.Button(IdOk));
  EXPECT_EQ(dialog.result(), QDialog::Accepted);
  EXPECT_EQ(Analyzer.Settings.SamplingRate, 11201);
  EXPECT_EQ(Analyzer.Settings.FFTSize, 1024);
}

TEST_F(SettingsDialogTest, CancelAfterTheSB16BoxKeepsTheRate) {
  Analyzer.Run.IsSB16 = 1;
  Analyzer.Run.MinRate = 5000;
  Analyzer.Run.MaxRate = 45000;
  TSettingsDialog dialog(nullptr, Analyzer.Settings, Rates(), DocumentLoaded(), Handover());
  Open(dialog);
  EXPECT_FALSE(OkWithRate(dialog, "11113"));
  // The offered 11201 is only in the field at this point, so Cancel leaves the stored 11025 alone.
  Click(dialog.Button(IdCancel));
  EXPECT_EQ(dialog.result(), QDialog::Rejected);
  EXPECT_EQ(Analyzer.Settings.SamplingRate, 11025);
}

TEST_F(SettingsDialogTest, LoadedDocumentFixesTheRateButNotSizeOrAveraging) {
  Analyzer.Document.DocLoaded = 1;
  Analyzer.Settings.SamplingRate = 8000;
  // These limits admit nothing but 11025, so the document's 8000 would be refused if OK checked
  // the rate. With a document loaded it must skip that check.
  Analyzer.Run.MinRate = Analyzer.Run.MaxRate = 11025;
  TSettingsDialog dialog(nullptr, Analyzer.Settings, Rates(), DocumentLoaded(), Handover());
  Open(dialog);
  EXPECT_FALSE(dialog.RateEdit->isEnabled());
  EXPECT_FALSE(dialog.RateSpin->isEnabled());
  dialog.RateEdit->setText("1");  // not reachable by typing; OK must ignore it anyway
  Click(dialog.Button(IdSettingsSize2048));
  dialog.AverageCombo->setCurrentIndex(9);
  Click(dialog.Button(IdDefaults));
  EXPECT_EQ(dialog.RateEdit->text(), "1");  // Defaults leaves a document's rate alone
  // Defaults has reset the size and the averages, so both are chosen again before OK.
  Click(dialog.Button(IdSettingsSize2048));
  dialog.AverageCombo->setCurrentIndex(9);
  Click(dialog.Button(IdOk));
  EXPECT_EQ(dialog.result(), QDialog::Accepted);
  EXPECT_TRUE(Boxes.empty());
  EXPECT_EQ(Analyzer.Settings.SamplingRate, 8000);
  EXPECT_EQ(Analyzer.Settings.FFTSize, 2048);
  EXPECT_EQ(Analyzer.Settings.AverageBlocks, 10);
}

// The larger sizes appear only while the analysis options offer them; then
// they join the exclusive group of the five and the dialog grows to hold them.
TEST_F(SettingsDialogTest, LargerSizesOnlyWhenOffered) {
  for (int16_t offered : {0, 1}) {
    SCOPED_TRACE(offered);
    // Must be set before the dialog is constructed, because it decides which layout is used and
    // whether the three extra buttons exist.
    Analyzer.Settings.LargeTransforms = offered;
    Analyzer.Settings.FFTSize = 2048;
    TSettingsDialog dialog(nullptr, Analyzer.Settings, Rates(), DocumentLoaded(), Handover());
    Open(dialog);
    EXPECT_EQ(dialog.objectName(), offered ? "DIALOG_SETTINGS_LARGE" : "DIALOG_SETTINGS");
    const int ids[] = {IdFFTSize4096, IdFFTSize8192, IdFFTSize16384};
    for (int id : ids) EXPECT_EQ(dialog.Button(id) != nullptr, offered != 0) << id;
    if (!offered) {
      // Units.Y converts the layout height for this dialog, so the test does not depend on a fixed
      // number of pixels.
      EXPECT_EQ(dialog.height(), dialog.Units.Y(132));
      continue;
    }
    EXPECT_EQ(dialog.height(), dialog.Units.Y(180));
    Click(dialog.Button(IdFFTSize16384));
    EXPECT_FALSE(dialog.Button(IdSettingsSize2048)->isChecked());
    // 11025 / 16384 = 0.67, shown as 0.7.
    EXPECT_EQ(dialog.ResolutionText->text(), "  0.7 Hz");
    // Checking 512 must also uncheck 16384, which shows that the old and the added sizes exclude
    // each other.
    Click(dialog.Button(IdDefaults));
    EXPECT_TRUE(dialog.Button(IdSettingsSize512)->isChecked());
    EXPECT_FALSE(dialog.Button(IdFFTSize16384)->isChecked());
    Click(dialog.Button(IdFFTSize8192));
    Click(dialog.Button(IdOk));
    EXPECT_EQ(Analyzer.Settings.FFTSize, 8192);
    // Reopened, the dialog shows the larger size it took.
    TSettingsDialog again(nullptr, Analyzer.Settings, Rates(), DocumentLoaded(), Handover());
    Open(again);
    EXPECT_TRUE(again.Button(IdFFTSize8192)->isChecked());
  }
}

TEST_F(SettingsDialogTest, DefaultsFillTheControlsOnlyAndCancelWritesNothing) {
  Analyzer.Settings.FFTSize = 2048;
  Analyzer.Settings.SamplingRate = 22050;
  Analyzer.Settings.AverageBlocks = 1000;
  TSettingsDialog dialog(nullptr, Analyzer.Settings, Rates(), DocumentLoaded(), Handover());
  Open(dialog);
  // Fills in 512 points, 11025 Hz and 5 averages and recalculates the resolution. All three
  // settings start at other values, so the checks after Cancel would show a write made by this
  // button.
  Click(dialog.Button(IdDefaults));
  EXPECT_TRUE(dialog.Button(IdSettingsSize512)->isChecked());
  EXPECT_FALSE(dialog.Button(IdSettingsSize2048)->isChecked());
  EXPECT_EQ(dialog.RateEdit->text(), "11025");
  EXPECT_EQ(dialog.AverageCombo->currentText(), "5");
  EXPECT_EQ(dialog.ResolutionText->text(), " 21.5 Hz");
  Click(dialog.Button(IdCancel));
  EXPECT_EQ(Analyzer.Settings.FFTSize, 2048);
  EXPECT_EQ(Analyzer.Settings.SamplingRate, 22050);
  EXPECT_EQ(Analyzer.Settings.AverageBlocks, 1000);
}

TEST_F(SettingsDialogTest, EnterCancels) {
  TSettingsDialog dialog(nullptr, Analyzer.Settings, Rates(), DocumentLoaded(), Handover());
  Open(dialog);
  dialog.RateEdit->setFocus();
  Type(dialog.RateEdit, "8000");
  // Return in the rate field closes the dialog as Cancel does, so the typed 8000 is dropped and
  // not stored.
  QTest::keyClick(dialog.RateEdit, Qt::Key_Return);
  EXPECT_EQ(dialog.result(), QDialog::Rejected);
  EXPECT_FALSE(dialog.isVisible());
  EXPECT_EQ(Analyzer.Settings.SamplingRate, 11025);
}

TEST_F(SettingsDialogTest, InfiniteAveragingIsStoredAs1000) {
  TSettingsDialog dialog(nullptr, Analyzer.Settings, Rates(), DocumentLoaded(), Handover());
  Open(dialog);
  // Entry 20 would be 21 averages by the list's usual count from 1. It is stored as 1000 instead,
  // the value that selects Infinite when the dialog opens again.
  dialog.AverageCombo->setCurrentIndex(20);
  Click(dialog.Button(IdOk));
  EXPECT_EQ(Analyzer.Settings.AverageBlocks, 1000);
}

// OK of the Settings dialog hands over its own copy of the settings; the
// window chosen in between must survive that as well as Cancel.
TEST_F(SettingsDialogTest, SmoothingChoiceHoldsWhenSettingsIsCancelledOrAccepted) {
  for (int closeWith : {IdCancel, IdOk}) {
    SCOPED_TRACE(closeWith);
    // The first pass leaves window 2 behind, so the start is restored for the second.
    Analyzer.Settings.SmoothingWindow = 0;
    Analyzer.Settings.FFTSize = 512;
    TSettingsDialog dialog(nullptr, Analyzer.Settings, Rates(), DocumentLoaded(), Handover());
    Open(dialog);
    bool sawSmoothing = false;
    // Set up before the click that opens the inner dialog, which blocks until that dialog is
    // closed.
    WhenModal([&](QWidget* modal) {
      auto* smoothing = dynamic_cast<TSmoothingDialog*>(modal);
      sawSmoothing = smoothing != nullptr;
      if (!smoothing) return;
      Click(smoothing->Button(IdSmoothingHanning));
      Click(smoothing->Button(IdOk));
    });
    Click(dialog.Button(IdSettingsSmoothing));
    EXPECT_TRUE(sawSmoothing);
    // The inner OK has already stored window 2. The Settings dialog's own copy is older, so its OK
    // must take over the new window and not write 0 back.
    Click(dialog.Button(closeWith));
    EXPECT_EQ(Analyzer.Settings.SmoothingWindow, 2);
    EXPECT_EQ(Analyzer.Settings.FFTSize, 512);
    // The window table was rebuilt for Hanning: zero at the edge, full in the middle.
    EXPECT_EQ(Analyzer.Pipeline.WindowTable[0], 0);
    // Entry 256 is the middle of the 512 points.
    EXPECT_GT(Analyzer.Pipeline.WindowTable[256], 1000);
  }
}

TEST_F(TDialogTest, SmoothingSetupOkAndDefaults) {
  struct {
    int16_t Window;
    int CheckedId;
  } setup[] = {{0, IdSmoothingUniform}, {1, IdSmoothingUniform}, {2, IdSmoothingHanning}, {3, IdSmoothingHamming},
               {4, IdSmoothingBlackman}, {9, IdSmoothingUniform}, {-1, IdSmoothingUniform}};
  // Window 1 has no button of its own and shows as Uniform, as do the out-of-range values 9 and
  // -1.
  for (auto c : setup) {
    Analyzer.Settings.SmoothingWindow = c.Window;
    TSmoothingDialog dialog(nullptr, Analyzer.Settings, Handover());
    Open(dialog);
    EXPECT_TRUE(dialog.Button(c.CheckedId)->isChecked()) << c.Window;
  }

  const int ids[] = {IdSmoothingUniform, IdSmoothingHanning, IdSmoothingHamming, IdSmoothingBlackman};
  // The stored numbers skip 1, so a button's position can't serve as its value.
  const int16_t values[] = {0, 2, 3, 4};
  for (int i = 0; i < 4; ++i) {
    TSmoothingDialog dialog(nullptr, Analyzer.Settings, Handover());
    Open(dialog);
    Click(dialog.Button(ids[i]));
    Click(dialog.Button(IdOk));
    EXPECT_EQ(Analyzer.Settings.SmoothingWindow, values[i]);
  }

  // Defaults depends on the scale: Uniform for a linear one, Hanning for a logarithmic one.
  // Starting from Blackman makes either a visible change, and Cancel must keep the stored 4.
  for (int16_t scale : {ScaleLinear, ScaleLogarithmic}) {
    Analyzer.Settings.ScaleType = scale;
    Analyzer.Settings.SmoothingWindow = 4;
    TSmoothingDialog dialog(nullptr, Analyzer.Settings, Handover());
    Open(dialog);
    Click(dialog.Button(IdDefaults));
    EXPECT_TRUE(dialog.Button(scale == ScaleLinear ? IdSmoothingUniform : IdSmoothingHanning)->isChecked());
    EXPECT_FALSE(dialog.Button(IdSmoothingBlackman)->isChecked());
    Click(dialog.Button(IdCancel));
    EXPECT_EQ(Analyzer.Settings.SmoothingWindow, 4);
  }
}

class OverlapDialogTest : public TDialogTest {};

TEST_F(OverlapDialogTest, TimeResolutionFollowsTheField) {
  Analyzer.Settings.OverlapPercent = 50;
  Analyzer.Settings.FFTSize = 1024;
  TOverlapDialog dialog(nullptr, Analyzer.Settings, Handover());
  Open(dialog);
  EXPECT_EQ(dialog.OverlapEdit->text(), "50");
  // A block of 1024 samples at 11025 Hz lasts 92.88 ms, and the time shown is the part that is not
  // overlapped: 50 percent leaves 46.44, and 1 percent leaves 91.95.
  EXPECT_EQ(dialog.TimeText->text(), "46.44 milliseconds");
  Type(dialog.OverlapEdit, "0");
  EXPECT_EQ(dialog.TimeText->text(), "92.88 milliseconds");
  dialog.OverlapSpin->SBLineUp();
  EXPECT_EQ(dialog.OverlapEdit->text(), "1");
  EXPECT_EQ(dialog.TimeText->text(), "91.95 milliseconds");
}

TEST_F(OverlapDialogTest, OkTable) {
  // Values from 0 to 99 pass. An empty field counts as 0, and 75% reads as 75 because what follows
  // the number is ignored. A refused value leaves the stored 25 alone and puts 50 into the field.
  struct {
    const char* Typed;
    bool Accepted;
    int16_t After;
  } cases[] = {{"0", true, 0},       {"99", true, 99},   {"100", false, 25}, {"-1", false, 25},
               {"12345", false, 25}, {"", true, 0},      {"75%", true, 75}};
  for (auto c : cases) {
    SCOPED_TRACE(c.Typed);
    Boxes.clear();
    Analyzer.Settings.OverlapPercent = 25;
    TOverlapDialog dialog(nullptr, Analyzer.Settings, Handover());
    Open(dialog);
    Type(dialog.OverlapEdit, c.Typed);
    Click(dialog.Button(IdOk));
    EXPECT_EQ(dialog.result() == QDialog::Accepted, c.Accepted);
    EXPECT_EQ(Analyzer.Settings.OverlapPercent, c.After);
    if (!c.Accepted) {
      ASSERT_EQ(Boxes.size(), 1u);
      EXPECT_EQ(Boxes[0].Text, Text(46));
      EXPECT_EQ(Boxes[0].Icon(), MB_ICONHAND);
      EXPECT_EQ(dialog.OverlapEdit->text(), "50");
    }
  }
}

TEST_F(OverlapDialogTest, OutsidePostProcessTheFieldIsDisabledAndOkChangesNothing) {
  for (int16_t mode : {ModeRealTime, ModeRecorder}) {
    Analyzer.Settings.OpMode = mode;
    Analyzer.Settings.OverlapPercent = 25;
    TOverlapDialog dialog(nullptr, Analyzer.Settings, Handover());
    Open(dialog);
    EXPECT_FALSE(dialog.OverlapEdit->isEnabled());
    EXPECT_FALSE(dialog.OverlapSpin->isEnabled());
    Click(dialog.Button(IdDefaults));
    // Defaults would otherwise fill in 50; with the field disabled it must leave the 25.
    EXPECT_EQ(dialog.OverlapEdit->text(), "25");
    // Unlike typing, setText also works on a disabled field, so a value that would normally be
    // refused can be placed there. OK must ignore it and close without a message.
    dialog.OverlapEdit->setText("100");
    Click(dialog.Button(IdOk));
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_TRUE(Boxes.empty());
    EXPECT_EQ(Analyzer.Settings.OverlapPercent, 25);
  }
}

// Gapless Real Time (an analysis option) overlaps its blocks too: the field is
// open there; in Recorder it stays closed.
TEST_F(OverlapDialogTest, GaplessRealTimeTakesTheOverlap) {
  Analyzer.Settings.GaplessRealTime = 1;
  for (int16_t mode : {ModeRealTime, ModeRecorder}) {
    SCOPED_TRACE(mode);
    Analyzer.Settings.OpMode = mode;
    Analyzer.Settings.OverlapPercent = 25;
    TOverlapDialog dialog(nullptr, Analyzer.Settings, Handover());
    Open(dialog);
    EXPECT_EQ(dialog.OverlapEdit->isEnabled(), mode == ModeRealTime);
    // In Real Time the 60 is stored. In Recorder the field is disabled, so the stored 25 must
    // survive the same steps.
    Type(dialog.OverlapEdit, "60");
    Click(dialog.Button(IdOk));
    EXPECT_EQ(Analyzer.Settings.OverlapPercent, mode == ModeRealTime ? 60 : 25);
  }
}

TEST_F(OverlapDialogTest, DefaultsAndCancel) {
  Analyzer.Settings.OverlapPercent = 10;
  TOverlapDialog dialog(nullptr, Analyzer.Settings, Handover());
  Open(dialog);
  // Changes the field only, so Cancel still finds the stored 10 in place.
  Click(dialog.Button(IdDefaults));
  EXPECT_EQ(dialog.OverlapEdit->text(), "50");
  Click(dialog.Button(IdCancel));
  EXPECT_EQ(Analyzer.Settings.OverlapPercent, 10);
}

}  // namespace
