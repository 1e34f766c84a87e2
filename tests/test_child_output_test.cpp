// SPDX-License-Identifier: GPL-3.0-or-later
// The tests' helper programs (a JACK server, jack_midi_dump, the program)
// write what they like while the test waits on something else: a jackd that
// logs every late client beside a loaded machine writes far more than a pipe
// holds. Their output goes to files, so it never stops them, and all of it
// can be read afterwards.
#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>
#include <chrono>

#include "support/JackTestServer.h"

namespace {

using namespace std::chrono_literals;

TEST(TestChildProcess, AChildThatWritesMoreThanAPipeHoldsIsNotStopped) {
  QTemporaryDir folder;
  const QString done = folder.filePath("done");
  TestChildProcess child("sh", {"-c", "head -c 1000000 /dev/zero | tr '\\0' e >&2; head -c 300000 /dev/zero | tr '\\0' o; : >'" +
                                          done + "'"});
  ASSERT_TRUE(child.started());
  // Waited for as the tests wait for a server's ports: nothing reads the child meanwhile.
  EXPECT_TRUE(waitFor([&] { return QFile::exists(done); }, 20s)) << "the child stopped in a write";
  EXPECT_TRUE(child.waitForExit(10s));
  EXPECT_EQ(child.errors(), QString(1000000, 'e'));
  EXPECT_EQ(child.output(), QString(300000, 'o'));
}

}  // namespace
