// SPDX-License-Identifier: GPL-3.0-or-later
#include <QCoreApplication>

#include "instrument/PracticeResult.h"

namespace instrument {
namespace {

// Words a practice result for the display and for speech. Both functions take their time from
// wholeSeconds(), so the two agree on it, and this class only gives their texts a translation
// context.
class PracticeText {
  Q_DECLARE_TR_FUNCTIONS(PracticeText)
};

// Adds half a second before dividing, so it rounds to the nearest: 64,500,000 gives 65.
int wholeSeconds(const PracticeResult& result) { return int((result.microseconds + 500'000) / 1'000'000); }

}  // namespace

QString practiceResultLine(const PracticeResult& result) {
  const int seconds = wholeSeconds(result);
  // The seconds are padded to two digits: 65 gives "1:05".
  const QString time = QStringLiteral("%1:%2").arg(seconds / 60).arg(seconds % 60, 2, 10, QLatin1Char('0'));
  // Short: the display's line holds some 20 letters.
  return PracticeText::tr("%1 right · %2 wrong · %3").arg(result.right).arg(result.wrong).arg(time);
}

QString practiceResultSentence(const PracticeResult& result) {
  const int seconds = wholeSeconds(result);
  // From 60 on both parts are named, even when the seconds are 0; 59 gives seconds alone.
  const QString time = seconds >= 60 ? PracticeText::tr("%1 %2", "minutes and seconds")
                                           .arg(PracticeText::tr("%n minutes", nullptr, seconds / 60),
                                                PracticeText::tr("%n seconds", nullptr, seconds % 60))
                                     : PracticeText::tr("%n seconds", nullptr, seconds);
  return PracticeText::tr("Practice ended: %1, %2, in %3")
      .arg(PracticeText::tr("%n right notes", nullptr, result.right),
           PracticeText::tr("%n wrong notes", nullptr, result.wrong), time);
}

}  // namespace instrument
