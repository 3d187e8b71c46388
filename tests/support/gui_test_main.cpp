// SPDX-License-Identifier: GPL-3.0-or-later
// main() of every test that shows widgets: one QApplication for the whole
// run, offscreen unless the runner chose a platform (also while CTest lists
// the tests, which it does without their environment).
#include <gtest/gtest.h>

#include <clocale>

#include <QApplication>

int main(int argc, char** argv) {
  if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  // Never destroyed: tearing it down after Qt's own statics at exit crashes.
  static QApplication* app = new QApplication(argc, argv);
  (void)app;
  // As the program does: Qt took the locale from the environment, numbers keep a decimal point.
  std::setlocale(LC_NUMERIC, "C");
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
