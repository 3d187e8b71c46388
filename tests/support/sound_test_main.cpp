// main() of the tests that reach Qt's sound layer: an event loop for the
// backend, and an exit that skips libpulse's fragile static tear-down.
#include <gtest/gtest.h>

#include <QCoreApplication>

#include "platform/qt_sound.h"

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  ::testing::InitGoogleTest(&argc, argv);
  ExitWithoutAudioTeardown(RUN_ALL_TESTS());
}
