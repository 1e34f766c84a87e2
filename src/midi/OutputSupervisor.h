// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Keeps the program's one MIDI output sounding, and changes it when the
// player chooses another. On each second it is given (secondPassed) it has
// the system looked at off the GUI thread (the ports there are, whether the
// built-in synthesizer's sound server still asks for sound), and from that:
//   - a port that went away: the output falls back by the device-choice
//     order (the built-in synthesizer, else silence);
//   - the chosen port back again: the output returns to it (Tastiva's own
//     port is "there" while an ALSA sequencer or a JACK server takes it);
//   - a synthesizer whose sound server went away: it is taken down and
//     brought up again until it answers;
//   - a JACK server's socket that comes or goes: the ports are listed on
//     that look, whatever plays, and the own JACK ports come with a server
//     started after the program;
//   - silence: the default output is tried again at once when a sound
//     server's socket comes (or comes anew), else 2 s after the first
//     failed try, then 4, 8, 16 and at most 30 s after the last: a silent
//     program costs next to nothing, and sounds as soon as a server starts;
//   - a synthesizer whose soundfont fails to load on its own thread (at
//     start-up): it is taken down and the default output tried again, as
//     for one lost, and the player is told.
// Every opening and closing that can block runs off the GUI thread, one at
// a time (platform::BackgroundWork); the keyboards keep playing (into
// silence) meanwhile. A second's look that comes while a job runs is made
// when the job ends, and a choice that a look has made already opens
// nothing. After each new output the keyboards' program changes
// are sent again, and so they are when a program connects to the own port
// while it plays. It says what happened as facts (FallBack, Playing), which
// the view puts into words (window/SoundWording.h). The player's choices
// are kept by the caller, in the settings the system's outputs read, before
// it hands them here.
#include <QString>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "midi/RecoverableOutputs.h"

namespace platform {
class BackgroundWork;
class TimerFactory;
}  // namespace platform

namespace midi {

class MidiOutput;

class OutputSupervisor {
 public:
  static constexpr int kSurveyIntervalMs = 1000;
  static constexpr int kRetryIntervalMs = 2000;  // after the first failed try
  static constexpr int kLongestRetryIntervalMs = 30000;
  // A job that takes longer is reported as a sound server that does not answer.
  static constexpr int kJobLimitMs = 3000;

  // Why the sound went to another output than the one playing.
  enum class FallBack { SoundWentAway, SoundfontDidNotLoad };
  // What sounds now, for the line that says so.
  struct Playing {
    OutputState output;
    bool serverNotAnswering = false;  // silent because a sound server keeps a job waiting past kJobLimitMs
  };

  struct Services {
    MidiOutput* output = nullptr;
    RecoverableOutputs* system = nullptr;
    platform::TimerFactory* timers = nullptr;
    platform::BackgroundWork* work = nullptr;
    // The output changed: the keyboards send their program changes again.
    std::function<void()> reopened;
    // The sound went elsewhere on its own, and why; playing() says where.
    std::function<void(FallBack why)> fellBack;
    // Off the GUI thread: the MIDI input connects to the source (empty:
    // none). False when the source was not there.
    std::function<bool(const std::string& source)> connectInput;
    // The source the input was connected to is found gone: what it held is let go.
    std::function<void()> sourceGone;
  };

  explicit OutputSupervisor(Services services);
  ~OutputSupervisor();
  OutputSupervisor(const OutputSupervisor&) = delete;
  OutputSupervisor& operator=(const OutputSupervisor&) = delete;

  // The first look, once the output is open; the next ones come from
  // secondPassed(), the program's second ticker (platform::SecondTicker),
  // which wakes the idle program once a second for the clock too.
  void start() { survey(); }
  void secondPassed() { survey(); }

  // ---- For the sound settings ----
  // The ports the last look found.
  const std::vector<MidiPort>& ports() const { return survey_.ports; }
  // The chosen port (empty: the built-in synthesizer; kOwnPortChoice: the own port), and the capture
  // file that overrides everything.
  const std::string& chosenPort() const { return survey_.chosenPort; }
  const std::string& capturePath() const { return survey_.capturePath; }
  // The MIDI sources the last look found, and the one the input connects to.
  const std::vector<MidiPort>& sources() const { return survey_.sources; }
  const std::string& chosenSource() const { return survey_.chosenSource; }
  // Each choice is in the settings already (the caller keeps it there):
  // the output opened next is the one they name.
  void chooseSource(const std::string& name);
  // At start: the input opens its own ports and connects to `source`, the
  // stored choice. A chosen source that is not there, or goes, is connected
  // by the first look that finds it (a keyboard plugged in later).
  void connectInput(const std::string& source);
  // What sounds, and how.
  Playing playing() const;
  void chooseBuiltInSynth();
  // kOwnPortChoice: Tastiva's own port, which other programs connect to.
  void choosePort(const std::string& name);
  // A soundfont that does not load is refused: `done` gets false, and the
  // old soundfont stays; true: it loads, and `done` keeps it in the settings
  // before the synthesizer comes up again with it.
  void chooseSoundfont(const QString& path, std::function<void(bool loads)> done);
  // "auto", "pulseaudio", "jack" or "alsa"; the synthesizer is brought up again with it.
  void chooseAudioSystem(const QString& name);
  void chooseJackAutoconnect(bool connect);

  // Called on every change of the ports or of the line.
  void setChangeListener(std::function<void()> listener) { changed_ = std::move(listener); }

  // While the sound settings show, every look lists the ports and sources;
  // otherwise only when a port plays or is chosen, or nothing sounds.
  // Looking at the synthesizer alone takes no thread and no client.
  void setLookingClosely(bool closely) { lookingClosely_ = closely; }

  // For tests: a look now instead of at the next second.
  void lookNow() { survey(); }
  bool busy() const { return busy_; }

 private:
  void survey();
  void surveyed(OutputSurvey survey, bool portsListed);
  void reopen(bool restartSynth);
  bool retryDue() const;
  void opened(bool answered);
  void runJob(std::function<void()> job, std::function<void()> done);
  // Runs `action` now, or once the job that runs has ended; a later action
  // replaces one still waiting (the last choice wins).
  void whenIdle(std::function<void()> action);
  void restartSynthIfPlaying();
  bool chosenPortThere() const;
  // What plays is that choice (empty: the built-in synthesizer).
  bool playingChoice(const std::string& choice) const;
  void reconnectSourceIfBack();
  void changed();

  Services services_;
  OutputSurvey survey_;
  // The source the input is connected to (empty: none, or it went).
  std::string inputConnectedTo_;
  bool busy_ = false;
  bool lookWaiting_ = false;  // a second's look came while a job ran
  bool lookingClosely_ = false;
  std::int64_t jobStartedUs_ = 0;
  std::int64_t lastAttemptUs_ = -1'000'000'000;
  int failedAttempts_ = 0;  // tries in a row that found nothing to sound
  std::string socketsAtAttempt_;  // the sound servers' sockets when the last try was made
  std::string jackSocketAtListing_;  // the JACK server's socket when the ports were last listed
  bool lost_ = false;  // the last output went away: the next one is told
  unsigned ownPortListenersHeard_ = 0;
  bool soundfontFailed_ = false;  // it was the synthesizer, whose soundfont did not load
  std::function<void()> pending_;
  std::function<void()> changed_;
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

}  // namespace midi
