// SPDX-License-Identifier: GPL-3.0-or-later
// The render's loudness as EBU Tech 3341 measures its test signals: a 1 kHz
// stereo sine reads its level in LUFS, the gates leave out silence and
// passages more than 10 LU below the rest, and the sample peak.
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <vector>

#include "export/Loudness.h"

namespace {

using songexport::LoudnessMeter;

// `seconds` of a 1 kHz sine in both channels, `dbfs` its peak.
void addSine(LoudnessMeter& meter, int rate, double seconds, double dbfs) {
  const double amplitude = std::pow(10.0, dbfs / 20.0);
  std::vector<float> samples;
  for (int i = 0; i < int(seconds * rate); ++i) {
    const float x = float(amplitude * std::sin(2 * std::numbers::pi * 1000.0 * i / rate));
    samples.push_back(x);
    samples.push_back(x);
  }
  meter.add(samples.data(), samples.size() / 2);
}

void addSilence(LoudnessMeter& meter, int rate, double seconds) {
  const std::vector<float> samples(std::size_t(seconds * rate) * 2, 0.0f);
  meter.add(samples.data(), samples.size() / 2);
}

TEST(Loudness, AStereoSineReadsItsLevelAtEitherSampleRate) {
  for (int rate : {44100, 48000}) {
    for (double level : {-23.0, -33.0}) {
      SCOPED_TRACE(testing::Message() << rate << " Hz, " << level << " dBFS");
      LoudnessMeter meter(rate);
      addSine(meter, rate, 5, level);
      ASSERT_TRUE(meter.integratedLufs());
      EXPECT_NEAR(*meter.integratedLufs(), level, 0.1);
      EXPECT_NEAR(songexport::decibels(meter.peak()), level, 0.01);
    }
  }
}

TEST(Loudness, TheGatesLeaveOutSilenceAndPassagesFarBelowTheRest) {
  const int rate = 48000;
  LoudnessMeter meter(rate);
  addSilence(meter, rate, 10);    // below the absolute gate
  addSine(meter, rate, 10, -36);  // more than 10 LU below the -23 passage
  addSine(meter, rate, 60, -23);
  addSine(meter, rate, 10, -36);
  ASSERT_TRUE(meter.integratedLufs());
  EXPECT_NEAR(*meter.integratedLufs(), -23.0, 0.1);
}

TEST(Loudness, SilenceAndASoundShorterThanABlockHaveNoLoudness) {
  const int rate = 44100;
  LoudnessMeter silent(rate);
  addSilence(silent, rate, 2);
  EXPECT_FALSE(silent.integratedLufs());
  EXPECT_EQ(silent.peak(), 0.0);
  EXPECT_TRUE(std::isinf(songexport::decibels(silent.peak())));

  LoudnessMeter brief(rate);
  addSine(brief, rate, 0.3, -10);
  EXPECT_FALSE(brief.integratedLufs());
  EXPECT_GT(brief.peak(), 0.3);
}

}  // namespace
