// SPDX-License-Identifier: GPL-3.0-or-later
// The main menu and the accelerators as the user meets them: titles, item
// texts and command numbers in order, and the commands they send.

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QKeySequence>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QShortcut>
#include <QTest>

#include <string>
#include <vector>

#include "shell/menu_builder.h"

namespace {

// The one application of the run (tests/support/gui_test_main.cpp).
QApplication& App() { return *qApp; }

// The text is compared exactly, with the & that marks the mnemonic. A separator's command is a
// filler 0 that is not looked at.
struct TExpectedItem {
  const char* Text;  // null: separator
  int Command;
};
// Separators take a place in Items, so an index here is the same index in the built menu's action
// list.
struct TExpectedMenu {
  const char* Title;
  std::vector<TExpectedItem> Items;
};

// The numbers are written out instead of taken from the command constants, so renumbering a
// command fails the test.
const std::vector<TExpectedMenu> ExpectedMenus = {
    {"&File",
     {{"&Open...", 24330},
      {"&Close", 141},
      {"&Save", 24333},
      {"Save &As...", 24334},
      {"&Export...", 1611},
      {nullptr, 0},
      {"&Print", 173},
      {"Printer Se&tup...", 174},
      {nullptr, 0},
      {"E&xit", 24340}}},
    {"Ed&it", {{"&Copy", 1612}}},
    {"&Mode", {{"&Real Time", 137}, {"R&ecorder", 139}, {"&Post Process", 138}}},
    {"&View",
     {{"&Time Series", 143}, {"&Spectrum", 144}, {"Spectro&gram", 130}, {"3&D Surface", 182}, {"File O&verview", 1610}, {nullptr, 0},
      {"&Clear All", 184}, {nullptr, 0}, {"Zoom &In", 1752}, {"Zoom &Out", 1753}, {"&Whole Band", 1754},
      {"Reset &Peak Hold", 1751}}},
    {"&Options",
     {{"&Settings...", 119},
      {"Sc&aling...", 117},
      {"&Markers...", 160},
      {"&Overlap...", 175},
      {"&Trigger...", 129},
      {"&Device...", 172},
      {"Dis&play...", 1750},
      {"Sp&eed...", 1600},
      {"A&nalysis...", 1700},
      {nullptr, 0},
      {"&Use Measuring Defaults", 2300}}},
    {"&Window", {{"&Cascade", 24337}, {"&Tile", 24336}, {"Arrange &Icons", 24335}}},
    {"&Help", {{"&Contents", 105}, {nullptr, 0}, {"&About", 118}}},
};

TEST(MainMenu, TreeTextsAndCommandsInOrder) {
  App();
  QMainWindow window;
  std::vector<int> sent;
  std::vector<QMenu*> menus;
  auto actions = BuildMainMenu(window.menuBar(), [&](int command) { sent.push_back(command); }, &menus);

  QList<QAction*> top = window.menuBar()->actions();
  // Separators on the bar itself have no counterpart in the expected table. Without them, top[m],
  // menus[m] and ExpectedMenus[m] all mean the same menu.
  top.removeIf([](const QAction* a) { return a->isSeparator(); });
  ASSERT_EQ(top.size(), static_cast<qsizetype>(ExpectedMenus.size()));
  ASSERT_EQ(menus.size(), ExpectedMenus.size());
  size_t itemCount = 0;
  for (size_t m = 0; m < ExpectedMenus.size(); ++m) {
    SCOPED_TRACE(ExpectedMenus[m].Title);
    EXPECT_EQ(top[m]->text().toStdString(), ExpectedMenus[m].Title);
    EXPECT_EQ(top[m]->menu(), menus[m]);
    const QList<QAction*> items = menus[m]->actions();
    // Fatal on a mismatch, because the loop below uses the same index in both lists.
    ASSERT_EQ(items.size(), static_cast<qsizetype>(ExpectedMenus[m].Items.size()));
    for (qsizetype i = 0; i < items.size(); ++i) {
      const TExpectedItem& expected = ExpectedMenus[m].Items[i];
      if (!expected.Text) {
        EXPECT_TRUE(items[i]->isSeparator()) << "item " << i;
        continue;
      }
      ++itemCount;
      EXPECT_EQ(items[i]->text().toStdString(), expected.Text);
      EXPECT_EQ(items[i]->data().toInt(), expected.Command);
      // The returned actions are looked up by command number, and at() throws if the command is
      // not there.
      EXPECT_EQ(actions.at(expected.Command), items[i]);
      // Emptied before each trigger, so the comparison holds only if the item sends its command
      // exactly once.
      sent.clear();
      items[i]->trigger();
      EXPECT_EQ(sent, std::vector<int>{expected.Command}) << expected.Text;
    }
  }
  // The table has 37 items that are not separators. Two items sharing a command would share one
  // entry and leave the size short, and an entry with no menu item would make it too large.
  EXPECT_EQ(actions.size(), itemCount);
}

// Help at the right end of the bar, the others from the left, at any width.
TEST(MainMenu, HelpSitsAtTheRightEndOfTheBar) {
  App();
  QMainWindow window;
  std::vector<QMenu*> menus;
  BuildMainMenu(window.menuBar(), [](int) {}, &menus);
  for (int width : {500, 900}) {
    SCOPED_TRACE(width);
    window.resize(width, 300);
    window.show();
    // Lets the resize and show events lay out the bar, as the positions read below depend on the
    // new width.
    QApplication::processEvents();
    QMenuBar* bar = window.menuBar();
    const QRect help = bar->actionGeometry(menus.back()->menuAction());
    // Window is the last menu but one, the nearest neighbour to the left of Help.
    const QRect windowMenu = bar->actionGeometry(menus[menus.size() - 2]->menuAction());
    // At a width of 900 the right edge of Help must reach at least 888, which allows for a small
    // margin of the style.
    EXPECT_GE(help.right(), bar->width() - 12);
    EXPECT_GT(help.left(), windowMenu.right() + 40) << "a gap between Window and Help";
    EXPECT_LE(bar->actionGeometry(menus.front()->menuAction()).left(), 12);
  }
}

// Typed keys, as the shortcut map sees them: Alt with the letter in either
// case (Shift held or not) sends the command, also beside the main menu,
// whose mnemonics must leave these letters to the accelerators.
TEST(MainMenu, AcceleratorsAnswerBothLetterCases) {
  App();
  QMainWindow window;
  std::vector<int> sent;
  // The menu's commands go nowhere. If a menu mnemonic took one of the letters, sent would stay
  // empty and the comparison below would fail. That is why Edit is marked at its i and not at its
  // E.
  BuildMainMenu(window.menuBar(), [](int) {});
  BuildAccelerators(&window, [&](int command) { sent.push_back(command); });
  window.show();
  window.activateWindow();
  // Shortcuts answer only in an active window, so without this wait the keys could be lost.
  ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
  const struct {
    Qt::Key Key;
    int Command;
  } keys[] = {{Qt::Key_R, 901}, {Qt::Key_S, 902}, {Qt::Key_P, 903}, {Qt::Key_E, 904}, {Qt::Key_D, 905}};
  for (const auto& entry : keys) {
    // Five letters with two modifier sets make ten key presses, each of which must send one
    // command.
    for (Qt::KeyboardModifiers modifiers : {Qt::KeyboardModifiers(Qt::AltModifier), Qt::AltModifier | Qt::ShiftModifier}) {
      sent.clear();
      QTest::keyClick(&window, entry.Key, modifiers);
      EXPECT_EQ(sent, std::vector<int>{entry.Command}) << entry.Command << (modifiers & Qt::ShiftModifier ? " with Shift" : "");
    }
  }
}

TEST(MainMenu, AcceleratorsAreAltLettersForTheKeyCommands) {
  App();
  QMainWindow window;
  std::vector<int> sent;
  BuildAccelerators(&window, [&](int command) { sent.push_back(command); });
  const struct {
    QKeyCombination Keys;
    int Command;
  } expected[] = {
      {Qt::ALT | Qt::Key_R, 901}, {Qt::ALT | Qt::Key_S, 902}, {Qt::ALT | Qt::Key_P, 903},
      {Qt::ALT | Qt::Key_E, 904}, {Qt::ALT | Qt::Key_D, 905},
  };
  const QList<QShortcut*> shortcuts = window.findChildren<QShortcut*>();
  // The exact count catches an extra shortcut, which the search by key below would pass over.
  ASSERT_EQ(shortcuts.size(), 5);
  for (const auto& entry : expected) {
    QShortcut* found = nullptr;
    // Found by key and not by position, so the order in which the shortcuts are created does not
    // matter.
    for (QShortcut* shortcut : shortcuts)
      if (shortcut->key() == QKeySequence(entry.Keys)) found = shortcut;
    ASSERT_NE(found, nullptr) << QKeySequence(entry.Keys).toString().toStdString();
    sent.clear();
    // Raising the signal directly checks the link from shortcut to command without a shown or
    // active window. Real key presses are covered by the test before this one.
    emit found->activated();
    EXPECT_EQ(sent, std::vector<int>{entry.Command});
  }
}

}  // namespace
