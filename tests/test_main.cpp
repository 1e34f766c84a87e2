// SPDX-License-Identifier: GPL-3.0-or-later
// Test programs run inside a QApplication (offscreen), so widget tests and
// Qt timers work; time-driven logic uses the manual clock instead.
#include <QApplication>
#include <QFileInfo>
#include <gtest/gtest.h>

#include "support/PrivateDevShm.h"

int main(int argc, char** argv) {
  // While this is the only thread: a /dev/shm of its own, for a JACK test
  // server's sake (support/JackTestServer.h). Where that cannot be had, the
  // tests that need it say why and skip.
  testsupport::enterPrivateDevShm();
  // What this program starts (a JACK server, the program) carries its name:
  // one left running after the tests says where it came from.
  if (qEnvironmentVariableIsEmpty("TASTIVA_TEST")) qputenv("TASTIVA_TEST", QFileInfo(argv[0]).fileName().toLocal8Bit());
  // No session bus, unless a test starts one: libdbus would start one of its
  // own (dbus-launch --autolaunch) for the program, and it would outlive the test.
  qputenv("DBUS_SESSION_BUS_ADDRESS", "disabled:");
  qputenv("QT_QPA_PLATFORM", qgetenv("QT_QPA_PLATFORM").isEmpty() ? "offscreen" : qgetenv("QT_QPA_PLATFORM"));
  QApplication app(argc, argv);
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
