// SPDX-License-Identifier: GPL-3.0-or-later
// Test programs run inside a QApplication (offscreen), so widget tests and
// Qt timers work; time-driven logic uses the manual clock instead.
#include <QApplication>
#include <QFileInfo>
#include <gtest/gtest.h>

int main(int argc, char** argv) {
  // What this program starts (a JACK server, the program) carries its name:
  // one left running after the tests says where it came from.
  if (qEnvironmentVariableIsEmpty("TASTIVA_TEST")) qputenv("TASTIVA_TEST", QFileInfo(argv[0]).fileName().toLocal8Bit());
  qputenv("QT_QPA_PLATFORM", qgetenv("QT_QPA_PLATFORM").isEmpty() ? "offscreen" : qgetenv("QT_QPA_PLATFORM"));
  QApplication app(argc, argv);
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
