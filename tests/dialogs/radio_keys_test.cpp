// SPDX-License-Identifier: GPL-3.0-or-later
// Radio groups in the dialogs as keyboard users meet them: Tab enters a group
// at its checked button and leaves it at the next control, the arrow keys move
// within the group and check the button they reach.

#include <QRadioButton>

#include <algorithm>

#include "dialog_fixture.h"
#include "dialogs/scaling_dialog.h"
#include "dialogs/settings_dialog.h"

namespace {

using RadioKeysTest = TDialogTest;

// The radio buttons Tab reaches, in order, going once round the dialog.
std::vector<int> RadiosTabReaches(QWidget& dialog) {
  std::vector<int> reached;
  QWidget* start = QApplication::focusWidget();
  for (int i = 0; i < 40; ++i) {
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    QWidget* focus = QApplication::focusWidget();
    if (qobject_cast<QRadioButton*>(focus)) reached.push_back(focus->objectName().toInt());
    if (focus == start || !dialog.isAncestorOf(focus)) break;
  }
  return reached;
}

TEST_F(RadioKeysTest, TabLandsOnTheCheckedButtonAndArrowsMoveAndCheck) {
  struct TCase {
    const char* Name;
    std::function<TTemplateDialog*(TAnalyzer&)> Make;
    std::vector<int> TabStops;  // the checked button of each group
    int Checked, Down, Up;      // a walk through the group of `Checked`
  };
  Analyzer.Settings.FFTSize = 512;
  Analyzer.Settings.AutoScale = 1;
  Analyzer.Settings.ScaleType = 1;
  const TCase cases[] = {
      {"processing settings",
       [](TAnalyzer& a) -> TTemplateDialog* {
         return new TSettingsDialog(nullptr, a.Settings, RateLimits(a.ReadModel.Run()), false, SettingsHandover(a.ReadModel, a.Commands));
       },
       {IdSettingsSize512}, IdSettingsSize512, IdSettingsSize1024, IdSettingsSize512},
      {"scaling",
       [](TAnalyzer& a) -> TTemplateDialog* { return new TScalingDialog(nullptr, a.Settings, SettingsHandover(a.ReadModel, a.Commands)); },
       {IdScalingLog, IdScalingAuto}, IdScalingAuto, IdScalingManual, IdScalingAuto},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    std::unique_ptr<TTemplateDialog> dialog(c.Make(Analyzer));
    Open(*dialog);
    dialog->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(dialog.get()));
    EXPECT_EQ(RadiosTabReaches(*dialog), c.TabStops);

    QAbstractButton* checked = dialog->Button(c.Checked);
    checked->setFocus(Qt::TabFocusReason);
    QTest::keyClick(checked, Qt::Key_Down);
    EXPECT_TRUE(dialog->Button(c.Down)->isChecked());
    EXPECT_EQ(QApplication::focusWidget(), dialog->Button(c.Down));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Up);
    EXPECT_TRUE(dialog->Button(c.Up)->isChecked());
    EXPECT_EQ(QApplication::focusWidget(), dialog->Button(c.Up));
    // Tab enters the group at the button checked last.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Down);
    std::vector<int> stops = c.TabStops;
    std::replace(stops.begin(), stops.end(), c.Checked, c.Down);
    EXPECT_EQ(RadiosTabReaches(*dialog), stops);
  }
}

}  // namespace
