// SPDX-License-Identifier: GPL-3.0-or-later
// The first start's offer of the measuring defaults in a real window: when it
// comes, that it blocks nothing, and that any answer sends it away for good
// while an ignored offer leaves the settings as they were.

#include <QAction>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QTest>

#include "frame_fixture.h"
#include "resources/ids.h"
#include "shell/measuring_offer.h"

namespace {

class MeasuringOfferTest : public TFrameTest {
 protected:
  ~MeasuringOfferTest() override {
    qunsetenv("VELKOR_MEASURING_OFFER");
    qunsetenv("VELKOR_EXIT_AFTER_MS");
  }
  // A frame shown as at a real start, with the offer asked for.
  TMeasuringOffer* StartWithOffer() {
    qputenv("VELKOR_MEASURING_OFFER", "1");
    TMainFrame& frame = StartFrame();
    frame.resize(800, 600);
    frame.show();
    ProcessEvents();
    return TMeasuringOffer::OfferOnce(frame);
  }
};

TEST_F(MeasuringOfferTest, ComesOnlyAtAFirstStartAndNotInScriptedRuns) {
  const struct {
    const char* Name;
    const char* Settings;  // null: no settings file
    const char* Asked;     // VELKOR_MEASURING_OFFER; null: unset
    const char* ExitAfter;
    bool Due;
  } cases[] = {
      {"first start, asked for", nullptr, "1", nullptr, true},
      {"a file that never recorded the offer", "[Settings]\nFFTSize=1024\n", "1", nullptr, true},
      {"answered before", "[Measuring]\nOffered=1\n", "1", nullptr, false},
      {"the switch already on", "[Measuring]\nEnabled=1\n", "1", nullptr, false},
      {"refused by the environment", nullptr, "0", nullptr, false},
      // The tests run offscreen, which counts as scripted, as does a run that exits by itself.
      {"offscreen, not asked for", nullptr, nullptr, nullptr, false},
      {"a scripted run", nullptr, nullptr, "1500", false},
      {"a scripted run that asks for it", nullptr, "1", "1500", true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    Frame.reset();
    std::remove(SettingsFilePath().c_str());
    if (c.Settings) WriteSettings(c.Settings);
    if (c.Asked) qputenv("VELKOR_MEASURING_OFFER", c.Asked);
    else qunsetenv("VELKOR_MEASURING_OFFER");
    if (c.ExitAfter) qputenv("VELKOR_EXIT_AFTER_MS", c.ExitAfter);
    else qunsetenv("VELKOR_EXIT_AFTER_MS");
    TMainFrame& frame = StartFrame();
    TMeasuringOffer* offer = TMeasuringOffer::OfferOnce(frame);
    EXPECT_EQ(offer != nullptr, c.Due);
    EXPECT_EQ(frame.findChild<QWidget*>("MeasuringOffer") != nullptr, c.Due);
  }
}

TEST_F(MeasuringOfferTest, BlocksNothingWhileShown) {
  TMeasuringOffer* offer = StartWithOffer();
  ASSERT_NE(offer, nullptr);
  TMainFrame& frame = *Frame;
  EXPECT_TRUE(offer->isVisible());
  EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
  EXPECT_FALSE(offer->isAncestorOf(QApplication::focusWidget())) << "it takes no focus";
  EXPECT_EQ(offer->UseButton()->text(), "Use Measuring Defaults");
  EXPECT_EQ(offer->NotNowButton()->text(), "Not now");

  // A strip across the bottom of the views' area, following its size.
  const QMdiArea* area = frame.MdiClient;
  EXPECT_EQ(offer->geometry().bottom(), area->height() - 1);
  EXPECT_EQ(offer->width(), area->width());
  EXPECT_LT(offer->height(), area->height() / 3);
  frame.resize(1000, 700);
  ProcessEvents();
  EXPECT_EQ(offer->width(), area->width());
  EXPECT_EQ(offer->geometry().bottom(), area->height() - 1);

  // The program goes on working under it: a view opens, a file loads.
  frame.Command(CM_SPECTROGRAM);
  EXPECT_EQ(frame.Analyzer.Settings.ShowSpectrogram, 1);
  frame.Analyzer.Document.FileName = MakeWave("tone.wav");
  frame.Analyzer.Document.LoadWaveFile();
  EXPECT_EQ(frame.Analyzer.Document.DocLoaded, 1);
  EXPECT_TRUE(offer->isVisible());
}

// Each answer: what it turns on, and that the offer is gone and recorded.
TEST_F(MeasuringOfferTest, AnyAnswerSendsItAwayForGood) {
  enum class TAnswer { Use, NotNow, MenuSwitch };
  const struct {
    const char* Name;
    TAnswer Answer;
    int16_t SwitchOn;
  } cases[] = {
      {"Use Measuring Defaults", TAnswer::Use, 1},
      {"Not now", TAnswer::NotNow, 0},
      {"the switch from the Options menu", TAnswer::MenuSwitch, 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    Frame.reset();
    std::remove(SettingsFilePath().c_str());
    QPointer<TMeasuringOffer> offer = StartWithOffer();
    ASSERT_FALSE(offer.isNull());
    const TAnalyzerSettings before = Frame->Analyzer.Settings;
    switch (c.Answer) {
      case TAnswer::Use: QTest::mouseClick(offer->UseButton(), Qt::LeftButton); break;
      case TAnswer::NotNow: QTest::mouseClick(offer->NotNowButton(), Qt::LeftButton); break;
      case TAnswer::MenuSwitch: Frame->Action(CM_MEASURINGDEFAULTS)->trigger(); break;
    }
    EXPECT_TRUE(offer.isNull() || !offer->isVisible());
    ProcessEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(offer.isNull());
    EXPECT_EQ(Frame->Analyzer.Settings.MeasuringDefaults, c.SwitchOn);
    EXPECT_EQ(Frame->Action(CM_MEASURINGDEFAULTS)->isChecked(), c.SwitchOn != 0);
    if (!c.SwitchOn) {
      EXPECT_TRUE(Frame->Analyzer.Settings == before) << "declined: everything as it was";
    }
    EXPECT_EQ(Setting("Measuring", "Offered"), "1") << "recorded at once";

    Frame.reset();
    EXPECT_EQ(Setting("Measuring", "Offered"), "1");
    EXPECT_EQ(Setting("Measuring", "Enabled"), c.SwitchOn ? "1" : "0");
    EXPECT_EQ(StartWithOffer(), nullptr) << "never again";
  }
}

TEST_F(MeasuringOfferTest, IgnoredItWritesNothingAndComesAgain) {
  ASSERT_NE(StartWithOffer(), nullptr);
  Frame.reset();
  EXPECT_EQ(Setting("Measuring", "Offered"), "<missing>");
  EXPECT_EQ(Setting("Measuring", "Enabled"), "0");
  TMeasuringOffer* again = StartWithOffer();
  EXPECT_NE(again, nullptr);
  EXPECT_EQ(Frame->Analyzer.Settings.MeasuringDefaults, 0);
  EXPECT_EQ(Frame->Analyzer.Settings.SmoothingWindow, 0);
}

}  // namespace
