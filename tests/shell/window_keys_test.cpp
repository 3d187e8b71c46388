// SPDX-License-Identifier: GPL-3.0-or-later
// The views as desktop windows: Cascade keeps usable sizes, a view saved
// beyond the client is brought where the user can reach it, and the MDI keys
// close and cycle the views.

#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QScreen>
#include <QSignalSpy>
#include <QTest>

#include "frame_fixture.h"
#include "resources/menu_table.h"
#include "shell/help_window.h"
#include "shell/status_bar.h"
#include "views/plot_base.h"

namespace {

using WindowKeysTest = TFrameTest;

void ShowActive(TMainFrame& frame) {
  frame.resize(800, 600);
  frame.show();
  frame.activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&frame));
  for (int i = 0; i < 3; ++i) QApplication::processEvents();
}

TEST_F(WindowKeysTest, CascadeAndSavedSizesKeepEveryViewUsable) {
  // A bare title bar, as an earlier Cascade saved it.
  WriteSettings("[ViewStatus]\nTimeSeries=1\nVelkorPlot=1\nSpectrogram=1\nSurfacePlot=1\n"
                "[Position]\nTSeriesX=0\nTSeriesY=0\nTSeriesW=120\nTSeriesH=28\n");
  TMainFrame& frame = StartFrame();
  ShowActive(frame);
  EXPECT_GE(frame.View(ViewTimeSeries)->width(), 160);
  EXPECT_GE(frame.View(ViewTimeSeries)->height(), 100);
  frame.Command(CM_CASCADECHILDREN);
  for (int kind = ViewTimeSeries; kind <= ViewSurface; ++kind) {
    SCOPED_TRACE(kind);
    EXPECT_EQ(frame.View(kind)->size(), QSize(400, 200)) << "every view gets the size of a new one";
  }
  EXPECT_LT(frame.ViewWindow(ViewTimeSeries)->y(), frame.ViewWindow(ViewSurface)->y());
  Frame.reset();
  EXPECT_GE(std::stoi(Setting("Position", "TSeriesW")), 160);
  EXPECT_GE(std::stoi(Setting("Position", "TSeriesH")), 100);
}

// Sizes no window could have (a title bar saved by an old Cascade, a hand-edited
// file) open as a whole window in reach, never as a bar or nothing at all.
TEST_F(WindowKeysTest, ASavedPlacementTooSmallToUseOpensAWholeWindow) {
  const char* const placements[] = {
      "SpectrumW=120\nSpectrumH=28\n",
      "SpectrumW=0\nSpectrumH=0\n",
      "SpectrumX=-40000\nSpectrumW=0\nSpectrumH=-100\n",
  };
  for (const char* placement : placements) {
    SCOPED_TRACE(placement);
    WriteSettings(std::string("[Position]\n") + placement);
    TMainFrame& frame = StartFrame();
    ShowActive(frame);
    const QMdiSubWindow* window = frame.ViewWindow(ViewSpectrum);
    const QRect inner = window->contentsRect();
    const QRect view = frame.View(ViewSpectrum)->geometry();
    EXPECT_TRUE(inner.contains(view)) << "the whole view inside its window";
    EXPECT_GE(view.width(), 160);
    EXPECT_GE(view.height(), 100);
    EXPECT_TRUE(frame.MdiClient->viewport()->rect().contains(window->geometry()));
    Frame.reset();
    EXPECT_GE(std::stoi(Setting("Position", "SpectrumW")), 160);
  }
}

TEST_F(WindowKeysTest, AViewBeyondTheClientIsBroughtIntoReach) {
  WriteSettings("[ViewStatus]\nTimeSeries=1\nVelkorPlot=1\n"
                "[Position]\nTSeriesX=300\nTSeriesY=200\nTSeriesW=600\nTSeriesH=300\n"
                "SpectrumX=3000\nSpectrumY=2000\nSpectrumW=400\nSpectrumH=200\n");
  TMainFrame& frame = StartFrame();
  ShowActive(frame);
  const QRect area = frame.MdiClient->viewport()->rect();
  EXPECT_TRUE(area.contains(frame.ViewWindow(ViewSpectrum)->geometry())) << "shown at start-up";
  // Partly outside but reachable: the saved placement is kept as it is.
  EXPECT_EQ(frame.ViewWindow(ViewTimeSeries)->geometry(), QRect(300, 200, 600, 300));

  // Moved away (a smaller client now), then chosen in the Window menu.
  frame.ViewWindow(ViewSpectrum)->move(-2000, 5000);
  frame.MdiClient->setActiveSubWindow(frame.ViewWindow(ViewTimeSeries));
  QMenu* windowMenu = frame.menuBar()->actions().at(WindowMenuIndex)->menu();
  emit windowMenu->aboutToShow();
  QAction* entry = windowMenu->actions().constLast();
  ASSERT_TRUE(entry->text().endsWith("Spectrum"));
  entry->trigger();
  EXPECT_TRUE(area.contains(frame.ViewWindow(ViewSpectrum)->geometry())) << "activated from the menu";
  // Reopened through the View menu at a placement saved off the client.
  frame.ViewWindow(ViewSpectrum)->move(4000, 10);
  frame.Command(CM_SPECTRUM);
  frame.Command(CM_SPECTRUM);
  for (int i = 0; i < 3; ++i) QApplication::processEvents();
  EXPECT_TRUE(area.contains(frame.ViewWindow(ViewSpectrum)->geometry())) << "reopened";
}

TEST_F(WindowKeysTest, CtrlF6CyclesAndCtrlF4ClosesTheActiveView) {
  WriteSettings("[ViewStatus]\nTimeSeries=1\nVelkorPlot=1\nSpectrogram=1\n");
  TMainFrame& frame = StartFrame();
  ShowActive(frame);
  frame.MdiClient->setActiveSubWindow(frame.ViewWindow(ViewTimeSeries));

  QTest::keyClick(&frame, Qt::Key_F6, Qt::ControlModifier);
  QMdiSubWindow* next = frame.MdiClient->activeSubWindow();
  EXPECT_NE(next, frame.ViewWindow(ViewTimeSeries));
  QTest::keyClick(&frame, Qt::Key_F6, Qt::ControlModifier | Qt::ShiftModifier);
  EXPECT_EQ(frame.MdiClient->activeSubWindow(), frame.ViewWindow(ViewTimeSeries)) << "back again";
  for (int i = 0; i < 3; ++i) QTest::keyClick(&frame, Qt::Key_F6, Qt::ControlModifier);
  EXPECT_EQ(frame.MdiClient->activeSubWindow(), frame.ViewWindow(ViewTimeSeries)) << "round all three";

  // Ctrl+F4 is the view's View command: window, flag and menu check go together.
  QTest::keyClick(&frame, Qt::Key_F4, Qt::ControlModifier);
  for (int i = 0; i < 3; ++i) QApplication::processEvents();
  EXPECT_EQ(frame.View(ViewTimeSeries), nullptr);
  EXPECT_EQ(frame.Analyzer.Settings.ShowTimeSeries, 0);
  EXPECT_FALSE(frame.Action(CM_TIMESERIES)->isChecked());
  EXPECT_EQ(frame.MdiClient->subWindowList().size(), 2);
}

// Shrunk as far as it goes, the frame still shows each of its bars whole:
// menu bar, toolbar strip, client and status bar one below the other.
TEST_F(WindowKeysTest, TheSmallestFrameOverlapsNothing) {
  WriteSettings("[Position]\nMainW=120\nMainH=60\n");
  TMainFrame& frame = StartFrame();
  ShowActive(frame);
  frame.resize(120, 60);
  for (int i = 0; i < 3; ++i) QApplication::processEvents();
  const QWidget* client = frame.centralWidget();
  EXPECT_GE(client->y(), frame.menuBar()->geometry().bottom() + 1);
  EXPECT_EQ(frame.ToolbarWidget->geometry().bottom() + 1, frame.MdiClient->y());
  EXPECT_GE(frame.MdiClient->height(), 40);
  EXPECT_EQ(frame.MdiClient->geometry().bottom() + 1, frame.StatusBar->y());
  EXPECT_EQ(frame.StatusBar->geometry().bottom() + 1, client->height());
  EXPECT_GE(client->width(), 320);
  EXPECT_EQ(frame.menuBar()->height(), frame.menuBar()->sizeHint().height()) << "one row of menus";
}

// The frame opens at its saved size (500 x 400 by default): the smallest
// width is what the menus need in one row, not the width the frame had when
// it was built.
TEST_F(WindowKeysTest, TheSavedFrameSizeIsKeptWhileTheMenusFitInOneRow) {
  const struct {
    const char* Position;
    QSize Size;
  } cases[] = {
      {"", QSize(500, 400)},
      {"MainW=420\nMainH=300\n", QSize(420, 300)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Position);
    WriteSettings(std::string("[Position]\n") + c.Position);
    TMainFrame& frame = StartFrame();
    frame.show();
    for (int i = 0; i < 3; ++i) QApplication::processEvents();
    EXPECT_EQ(frame.size(), c.Size);
    const QMenuBar* bar = frame.menuBar();
    int right = 0;
    for (QAction* menu : bar->actions()) {
      if (menu->isSeparator()) continue;
      SCOPED_TRACE(menu->text().toStdString());
      const QRect item = bar->actionGeometry(menu);
      EXPECT_EQ(item.y(), 0) << "one row";
      EXPECT_GE(item.x(), right) << "no overlap";
      EXPECT_LE(item.right(), bar->width()) << "whole";
      right = item.right() + 1;
    }
    Frame.reset();
    EXPECT_EQ(Setting("Position", "MainW"), std::to_string(c.Size.width()));
  }
}

// A placement saved on a larger screen or edited by hand opens the frame and
// its views within the screen's available area, at most as large as it.
TEST_F(WindowKeysTest, ASavedPlacementOffTheScreenOpensOnIt) {
  const char* const placements[] = {
      "MainX=-30000\nMainY=-30000\n",
      "MainW=32767\nMainH=32767\n",
      "MainX=32767\nMainY=32767\nMainW=32767\nMainH=32767\n",
      "MainX=-30000\nMainY=20\nMainW=32767\nMainH=400\n",
      "SpectrumX=-30000\nSpectrumY=-30000\nSpectrumW=32767\nSpectrumH=32767\n",
  };
  for (const char* placement : placements) {
    SCOPED_TRACE(placement);
    WriteSettings(std::string("[Position]\n") + placement);
    TMainFrame& frame = StartFrame();
    frame.show();
    for (int i = 0; i < 3; ++i) QApplication::processEvents();
    const QRect screen = frame.screen()->availableGeometry();
    // Placed at pos() with its size: the desktop's decorations are the window manager's to fit.
    EXPECT_TRUE(screen.contains(QRect(frame.pos(), frame.size()))) << "frame at " << frame.x() << "," << frame.y() << " "
                                                   << frame.width() << "x" << frame.height();
    const QMdiSubWindow* window = frame.ViewWindow(ViewSpectrum);
    ASSERT_TRUE(window);
    // A view saved off the client or larger than it comes wholly inside (the
    // default placement, partly outside a small client but reachable, stays).
    if (std::string(placement).find("Spectrum") != std::string::npos) {
      EXPECT_TRUE(frame.MdiClient->viewport()->rect().contains(window->geometry()))
          << "view " << window->width() << "x" << window->height();
    }
    EXPECT_GE(frame.View(ViewSpectrum)->width(), 160);
    Frame.reset();
    EXPECT_LE(std::stoi(Setting("Position", "MainW")), screen.width()) << "what is saved fits too";
  }
}

// The desktop's file and help keys reach their menu items from anywhere in the
// frame, only while the item is enabled, and leave the menus' texts alone.
TEST_F(WindowKeysTest, DesktopKeysRunTheirEnabledMenuItems) {
  TMainFrame& frame = StartFrame();
  ShowActive(frame);
  struct TCase {
    int Command;
    QKeySequence Key;
  };
  const TCase cases[] = {
      {CM_FILEOPEN, QKeySequence(Qt::CTRL | Qt::Key_O)},
      {CM_FILESAVE, QKeySequence(Qt::CTRL | Qt::Key_S)},
      {CM_HELPCONTENTS, QKeySequence(Qt::Key_F1)},
      {CM_EXIT, QKeySequence(Qt::CTRL | Qt::Key_Q)},
  };
  for (const TCase& entry : cases) {
    SCOPED_TRACE(entry.Key.toString().toStdString());
    QAction* action = frame.Action(entry.Command);
    ASSERT_NE(action, nullptr);
    EXPECT_TRUE(action->shortcuts().isEmpty()) << "the menu item shows no new key";
    QSignalSpy triggered(action, &QAction::triggered);
    QWidget* target = frame.View(ViewSpectrum) ? static_cast<QWidget*>(frame.View(ViewSpectrum)) : &frame;
    target->setFocus();
    QTest::keyClick(target, entry.Key[0].key(), entry.Key[0].keyboardModifiers());
    QApplication::processEvents();
    // Save has nothing to save without a document: its item is disabled.
    if (entry.Command == CM_FILESAVE) {
      EXPECT_FALSE(action->isEnabled());
    }
    EXPECT_EQ(triggered.count(), action->isEnabled() ? 1 : 0);
    if (entry.Command == CM_HELPCONTENTS) {
      CloseHelpWindow();
      frame.activateWindow();
      ASSERT_TRUE(QTest::qWaitForWindowActive(&frame));
    }
  }
  EXPECT_FALSE(frame.isVisible()) << "Ctrl+Q closes the frame";
}

// The File menu lists the files opened, newest first, at most eight, and
// opens one when chosen; without any it reads exactly as before.
TEST_F(WindowKeysTest, TheFileMenuOffersTheLastEightFilesOpened) {
  TMainFrame& frame = StartFrame();
  ShowActive(frame);
  QMenu* fileMenu = frame.menuBar()->actions().constFirst()->menu();
  ASSERT_NE(fileMenu, nullptr);
  const int writtenItems = static_cast<int>(fileMenu->actions().size());
  emit fileMenu->aboutToShow();
  EXPECT_EQ(fileMenu->actions().size(), writtenItems) << "no recent file, no new item";

  std::vector<std::string> waves;
  for (int i = 0; i < 9; ++i) waves.push_back(MakeWave("take" + std::to_string(i) + ".wav"));
  for (const std::string& wave : waves) {
    Prompts.OpenAnswers.push_back(wave);
    frame.Command(CM_FILEOPEN);
  }
  emit fileMenu->aboutToShow();
  EXPECT_EQ(fileMenu->actions().size(), writtenItems + 8 + 1) << "eight files and a separator";
  QAction* newest = fileMenu->actions()[writtenItems - 1];
  EXPECT_EQ(newest->text(), "&1 take8.wav");
  EXPECT_EQ(Setting("RecentFiles", "File8"), waves[1]);

  // Choosing the oldest listed opens it and moves it to the top.
  QAction* oldest = fileMenu->actions()[writtenItems - 1 + 7];
  EXPECT_EQ(oldest->text(), "&8 take1.wav");
  oldest->trigger();
  EXPECT_EQ(frame.Analyzer.Document.FileName, waves[1]);
  EXPECT_EQ(Setting("RecentFiles", "File1"), waves[1]);
}

}  // namespace
