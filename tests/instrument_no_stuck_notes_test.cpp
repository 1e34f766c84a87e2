// SPDX-License-Identifier: GPL-3.0-or-later
// No note is left sounding, whatever the user does: random sequences of
// strikes from every source (computer keyboard, mouse drags, Play, the random
// player, playbacks of what was recorded), focus losses, enabling and
// disabling, stops, setting changes and mute zones. After a sequence the
// release time runs (with a note length above 0: a length of 0 means no
// timed release at all), and then every note-on in the output has had its
// note-off.
//
// Sequences are seeded and reproducible: TASTIVA_STUCK_NOTES_SEED=n runs
// only sequence n, TASTIVA_STUCK_NOTES_SEQUENCES=n runs n of them.
#include <QLineEdit>
#include <gtest/gtest.h>
#include <algorithm>
#include <functional>
#include <random>

#include "support/SoundingNotes.h"
#include "support/InstrumentRig.h"
#include "window/PictureButton.h"
#include "window/SongNamePanel.h"

using keyboard::PianoKeyboard;
using instrument::Instrument;
using instrument::Button;

namespace {

using testsupport::SoundingNotes;

// Scan codes that play a key, from both blocks, and the space bar.
constexpr int kPlayingScanCodes[] = {2,  3,  4,  5,  6,  7,  8,  9,  10,  11,  16,  17,  18,  19,  20,  21,
                                     22, 23, 24, 25, 26, 27, 30, 31, 32,  33,  34,  35,  36,  37,  38,  39,
                                     40, 41, 44, 45, 46, 47, 48, 49, 50,  51,  52,  53,  55,  69,  70,  71,
                                     72, 73, 74, 75, 76, 77, 78, 79, 80,  81,  82,  83,  156, 181, 183, 197,
                                     199, 200, 201, 203, 205, 207, 208, 209, 210, 57};
const char* const kNoteLengths[] = {"0", "1", "7", "50", "100", "100", "250", "1200"};

class Sequence {
 public:
  Sequence(InstrumentRig& rig, std::uint32_t seed) : rig_(rig), w_(rig.instrument()), random_(seed) {}

  void run(int steps) {
    for (int i = 0; i < steps; ++i) step();
  }

  // Ends what runs (random player, recording, playback, held keys), gives
  // the keyboards a note length again and lets the release time pass.
  void finish() {
    log("finish");
    if (w_.randomPlayer().isOn()) w_.clickButton(Button::Random);
    if (w_.recording().isOn() && !w_.recording().recorder().fileOpen()) w_.recording().confirmSongName({});
    if (w_.recording().isOn()) w_.clickButton(Button::Stop);
    if (w_.playback().player().playing()) w_.clickButton(Button::Stop);
    rig_.keys.releaseAll();
    rig_.mouse.release();
    w_.lowerKeyboard().setEnabled(true);
    w_.upperKeyboard().setEnabled(true);
    w_.panel().noteLengthEdited("100");
    // Ten ticks of the countdown and the note-off on the eleventh, with room.
    rig_.advance(1500);
  }

  std::string lastSteps() const {
    std::string text;
    const std::size_t from = log_.size() > 40 ? log_.size() - 40 : 0;
    for (std::size_t i = from; i < log_.size(); ++i) text += "  " + log_[i] + "\n";
    return text;
  }

 private:
  int pick(int low, int high) { return std::uniform_int_distribution<int>(low, high)(random_); }
  bool chance(int percent) { return pick(1, 100) <= percent; }
  PianoKeyboard& someKeyboard() { return chance(50) ? w_.lowerKeyboard() : w_.upperKeyboard(); }
  void log(std::string what) { log_.push_back(std::to_string(rig_.clock.nowMilliseconds()) + " ms: " + what); }
  bool enabled(int button) { return w_.buttonState(Button(button)).enabled; }
  void wait(int ms) { rig_.advance(ms); }

  void step() {
    switch (pick(0, 19)) {
      case 0:
      case 1:
      case 2: {  // a key of the computer keyboard goes down or up
        const int code = kPlayingScanCodes[pick(0, std::size(kPlayingScanCodes) - 1)];
        const bool down = !rig_.keys.isDown(code);
        log((down ? "key down " : "key up ") + std::to_string(code));
        if (down)
          rig_.keys.press(code);
        else
          rig_.keys.release(code);
        wait(pick(1, 30));
        break;
      }
      case 3:
        log("focus lost: all keys up");
        rig_.keys.releaseAll();
        wait(pick(1, 20));
        break;
      case 4: {  // a glissando with the left button held
        PianoKeyboard& m = someKeyboard();
        int key = pick(0, 64);
        log(m.name().toStdString() + " drag from " + std::to_string(key));
        rig_.mouse.press();
        m.dragOver(static_cast<std::int16_t>(key), keyboard::DragState::Enter);
        for (int n = pick(0, 8); n > 0; --n) {
          wait(pick(1, 40));
          m.dragOver(static_cast<std::int16_t>(key), keyboard::DragState::Leave);
          key = std::clamp(key + pick(-3, 3), 0, 64);
          m.dragOver(static_cast<std::int16_t>(key), keyboard::DragState::Enter);
          m.dragOver(static_cast<std::int16_t>(key), keyboard::DragState::Over);
        }
        if (chance(70)) m.dropOn(static_cast<std::int16_t>(key));
        if (chance(80)) rig_.mouse.release();
        wait(pick(1, 20));
        break;
      }
      case 5: {
        PianoKeyboard& m = someKeyboard();
        const int key = pick(-3, 70);
        const int holdTicks = pick(-2, 40);
        log(m.name().toStdString() + " Play " + std::to_string(key) + ", " + std::to_string(holdTicks));
        m.playKey(static_cast<std::int16_t>(key), static_cast<std::int16_t>(holdTicks));
        break;
      }
      case 6:
        if (!enabled(9)) break;
        log("random player switched");
        for (int n = 0; n < 64; ++n) rig_.random.draws.push_back(std::uniform_real_distribution<float>(0, 1)(random_));
        w_.clickButton(Button::Random);
        break;
      case 7: {
        PianoKeyboard& m = someKeyboard();
        log(m.name().toStdString() + (m.isEnabled() ? " disabled" : " enabled"));
        m.setEnabled(!m.isEnabled());
        break;
      }
      case 8:  // record, OK, record again
        if (w_.recording().isOn() && !w_.recording().recorder().fileOpen()) {
          log("OK");
          w_.recording().confirmSongName({});
        } else if (enabled(1)) {
          log("record button");
          w_.clickButton(Button::Record);
        }
        break;
      case 9:
        if (!enabled(2)) break;
        log("play button");
        w_.clickButton(Button::Play);
        break;
      case 10:
        if (!enabled(7)) break;
        log("stop button");
        w_.clickButton(Button::Stop);
        break;
      case 11: {
        const int tone = pick(0, 11);
        log("key list " + std::to_string(tone));
        w_.panel().selectTranspose(tone);
        break;
      }
      case 12: {
        const int baseNote = chance(50) ? 12 * pick(0, 4) : pick(0, 63);
        log("base note " + std::to_string(baseNote));
        w_.panel().applyBaseNote(static_cast<std::int16_t>(baseNote));
        break;
      }
      case 13: {
        const int value = pick(0, 127);
        if (chance(50)) {
          log("volume " + std::to_string(value));
          w_.panel().applyVelocity(static_cast<std::int16_t>(value));
        } else {
          log("instrument " + std::to_string(value));
          w_.panel().selectInstrument(value);
        }
        break;
      }
      case 14:
        if (!enabled(6)) break;
        log("auto-mute button");
        w_.clickButton(Button::AutoMute);
        break;
      case 15: {
        const char* length = kNoteLengths[pick(0, std::size(kNoteLengths) - 1)];
        log(std::string("note length ") + length);
        w_.panel().noteLengthEdited(length);
        break;
      }
      case 16: {
        PianoKeyboard& m = someKeyboard();
        const int channel = chance(70) ? pick(0, 1) : pick(0, 15);
        log(m.name().toStdString() + " channel " + std::to_string(channel));
        m.setChannel(static_cast<std::int16_t>(channel));
        break;
      }
      case 17:
        log(chance(50) ? "lower mute zone" : "upper mute zone");
        if (log_.back().find("lower") != std::string::npos)
          w_.lowerKeyboard().allNotesOff();
        else
          w_.upperKeyboard().allNotesOff();
        break;
      default: {
        const int ms = chance(90) ? pick(1, 300) : pick(300, 4000);
        log("wait " + std::to_string(ms));
        wait(ms);
        break;
      }
    }
  }

  InstrumentRig& rig_;
  Instrument& w_;
  std::mt19937 random_;
  std::vector<std::string> log_;
};

int environmentNumber(const char* name, int fallback) {
  const QByteArray value = qgetenv(name);
  bool ok = false;
  const int n = value.toInt(&ok);
  return ok ? n : fallback;
}

// Runs the seeded sequences (TASTIVA_STUCK_NOTES_SEQUENCES of them, else
// `count`; only TASTIVA_STUCK_NOTES_SEED when set), each ended by `end`, and
// stops at the first that leaves a note sounding. Returns their note-ons.
std::int64_t runSequences(int count, const std::function<void(InstrumentRig&, Sequence&, std::uint32_t seed)>& end) {
  const int onlySeed = environmentNumber("TASTIVA_STUCK_NOTES_SEED", -1);
  const int sequences = onlySeed >= 0 ? 1 : environmentNumber("TASTIVA_STUCK_NOTES_SEQUENCES", count);
  std::int64_t noteOns = 0;
  int run = 0;
  for (int i = 0; i < sequences && !::testing::Test::HasFailure(); ++i, ++run) {
    const auto seed = static_cast<std::uint32_t>(onlySeed >= 0 ? onlySeed : i + 1);
    InstrumentRig rig;
    rig.show();
    Sequence sequence(rig, seed);
    sequence.run(250);
    end(rig, sequence, seed);
    SoundingNotes sounding;
    sounding.feed(rig.midi.sent);
    noteOns += sounding.noteOns();
    EXPECT_FALSE(sounding.any()) << "sequence " << seed << " (rerun with TASTIVA_STUCK_NOTES_SEED=" << seed
                                 << ") leaves sounding: " << sounding.describe() << "\nits last steps:\n"
                                 << sequence.lastSteps();
  }
  std::printf("%d sequences, %lld note-ons\n", run, static_cast<long long>(noteOns));
  return noteOns;
}

TEST(NoStuckNotes, AfterAnySequenceAndTheReleaseTimeEveryNoteHasEnded) {
  runSequences(150, [](InstrumentRig&, Sequence& sequence, std::uint32_t) { sequence.finish(); });
}

// The window closes in the middle of whatever runs, at whatever note length
// (0 among them: no timed release): nothing is left sounding, and every
// channel a message went out on gets All Notes Off, last.
TEST(NoStuckNotes, ClosingAfterAnySequenceLeavesNothingSounding) {
  runSequences(50, [](InstrumentRig& rig, Sequence&, std::uint32_t seed) {
    std::vector<std::string> allNotesOff;
    for (int channel = 0; channel < 16; ++channel)
      if (std::any_of(rig.midi.sent.begin(), rig.midi.sent.end(),
                      [&](const midi::Message& m) { return (m.status() & 0x80) != 0 && m.channel() == channel; }))
        allNotesOff.push_back(QString::asprintf("B%X 7B 00", channel).toStdString());
    const std::size_t before = rig.midi.sent.size();
    rig.instrument().shutDown();
    rig.output.silenceAndClose();  // as the program's closing does, after the keyboards
    const std::vector<std::string> sent = rig.midi.sentBytes();
    ASSERT_GE(sent.size() - before, allNotesOff.size()) << "sequence " << seed;
    EXPECT_EQ(std::vector<std::string>(sent.end() - std::ptrdiff_t(allNotesOff.size()), sent.end()), allNotesOff)
        << "sequence " << seed;
    EXPECT_EQ(rig.output.handle(), 0u) << "closed";
  });
}

}  // namespace
