// SPDX-License-Identifier: GPL-3.0-or-later
// main() of the tests that reach the sound layer: an event loop for the
// backends, and, after Qt's backend, an exit that skips its fragile static tear-down.
#include <gtest/gtest.h>

#include <clocale>

#include <QCoreApplication>

#include "sound/qt_sound.h"

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  // As the program does: Qt took the locale from the environment, numbers keep a decimal point.
  std::setlocale(LC_NUMERIC, "C");
  ::testing::InitGoogleTest(&argc, argv);
  const int status = RUN_ALL_TESTS();
  if (QtAudioWasUsed()) ExitWithoutAudioTeardown(status);
  return status;
}
