// SPDX-License-Identifier: GPL-3.0-or-later
// The help window from the keyboard: F1 in each Options dialog opens the
// dialog's own section, Esc closes the help and nothing else, and the page
// describes the program as it is.

#include <QFile>
#include <QScrollBar>
#include <QTest>
#include <QTextBrowser>
#include <QTimer>

#include <map>

#include "frame_fixture.h"
#include "resources/ids.h"
#include "resources/string_table.h"
#include "shell/help_window.h"

namespace {

class HelpWindowTest : public TFrameTest {
 protected:
  static QTextBrowser* HelpBrowser() {
    for (QWidget* w : QApplication::topLevelWidgets())
      if (w->objectName() == "HelpWindow" && w->isVisible()) return w->findChild<QTextBrowser*>();
    // While a dialog is up the help window is the dialog's child.
    if (QWidget* modal = QApplication::activeModalWidget())
      for (QWidget* w : modal->findChildren<QWidget*>("HelpWindow"))
        if (w->isVisible()) return w->findChild<QTextBrowser*>();
    return nullptr;
  }
  // Where the help page stands when shown at `keyword` (the window keeps its size).
  static int ScrollAt(TMainFrame& frame, const QString& keyword) {
    ShowHelpTopic(&frame, keyword);
    ProcessEvents();
    const int value = HelpBrowser() ? HelpBrowser()->verticalScrollBar()->value() : -1;
    CloseHelpWindow();
    ProcessEvents();
    return value;
  }
};

TEST_F(HelpWindowTest, F1InADialogOpensItsSectionAndEscClosesOnlyTheHelp) {
  WriteSettings("[Mode]\nOpMode=2\n");
  TMainFrame& frame = StartFrame();
  frame.show();
  ProcessEvents();
  const struct {
    int Command;
    int Keyword;  // string number of the dialog's help keyword
  } cases[] = {
      {CM_SETTINGS, 35}, {CM_OVERLAP, 37},  {CM_SCALING, 38}, {CM_MARKERS, 39},          {CM_TRIGGER, 40},
      {CM_DEVICE, 41},   {CM_DISPLAY, 285}, {CM_SPEED, 250},  {CM_ANALYSISOPTIONS, 270}, {CM_EXPORT, 260},
  };
  std::map<int, int> expected;
  for (const auto& c : cases) expected[c.Keyword] = ScrollAt(frame, QString::fromUtf8(EnglishResString(c.Keyword)));
  ASSERT_GT(expected[38], 0);

  for (const auto& c : cases) {
    SCOPED_TRACE(EnglishResString(c.Keyword));
    bool ran = false, helpShown = false, dialogStayed = false, helpClosed = false;
    int scroll = -1;
    QTimer::singleShot(0, [&] {
      ran = true;
      QWidget* dialog = QApplication::activeModalWidget();
      if (!dialog) return;
      // Keys reach the shortcuts of the active window, as a user's would.
      dialog->activateWindow();
      if (!QTest::qWaitForWindowActive(dialog)) return;
      QTest::keyClick(dialog, Qt::Key_F1);
      ProcessEvents();
      QTextBrowser* browser = HelpBrowser();
      helpShown = browser != nullptr;
      if (browser) {
        scroll = browser->verticalScrollBar()->value();
        (void)QTest::qWaitForWindowActive(browser->window());
        QTest::keyClick(browser, Qt::Key_Escape);
        ProcessEvents();
      }
      helpClosed = HelpBrowser() == nullptr;
      dialogStayed = QApplication::activeModalWidget() == dialog && dialog->isVisible();
      if (auto* modal = qobject_cast<QDialog*>(dialog)) modal->reject();
    });
    frame.Command(c.Command);
    ProcessEvents();
    ASSERT_TRUE(ran);
    EXPECT_TRUE(helpShown);
    EXPECT_EQ(scroll, expected[c.Keyword]) << "at the dialog's own section";
    EXPECT_TRUE(helpClosed) << "Esc closes the help";
    EXPECT_TRUE(dialogStayed) << "and leaves the dialog open";
    CloseHelpWindow();
  }
}

TEST_F(HelpWindowTest, EscClosesTheHelpWindowOpenedFromTheMenu) {
  TMainFrame& frame = StartFrame();
  frame.show();
  frame.Command(CM_HELPCONTENTS);
  ProcessEvents();
  QTextBrowser* browser = HelpBrowser();
  ASSERT_NE(browser, nullptr);
  QTest::keyClick(browser, Qt::Key_Escape);
  ProcessEvents();
  EXPECT_EQ(HelpBrowser(), nullptr);
  EXPECT_TRUE(frame.isVisible()) << "the main window stays";
}

// Each language's page tells of every sound file, not of 8- and 16-bit mono
// wave files alone, and of the keys and the first start's offer.
TEST(HelpPage, DescribesTheProgramAsItIs) {
  const struct {
    const char* Page;
    const char* Words[4];
  } pages[] = {
      {":/help/velkor_help.html", {"FLAC", "Ctrl+O", "F1", "Use Measuring Defaults"}},
      {":/help/velkor_help_de.html", {"FLAC", "Strg+O", "F1", "Voreinstellungen zum Messen verwenden"}},
      {":/help/velkor_help_fr.html", {"FLAC", "Ctrl+O", "F1", "Utiliser les réglages de mesure"}},
  };
  for (const auto& page : pages) {
    SCOPED_TRACE(page.Page);
    QFile file(page.Page);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QString html = QString::fromUtf8(file.readAll());
    EXPECT_FALSE(html.contains("8-bit or 16-bit mono"));
    for (const char* words : page.Words) EXPECT_TRUE(html.contains(QString::fromUtf8(words))) << words;
  }
}

}  // namespace
