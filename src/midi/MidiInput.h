// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The program's MIDI input. It offers a port of its own that any source can
// connect to (the ALSA sequencer's "Tastiva"/"Tastiva input", JACK's
// "Tastiva:midi_in", see JackOwnPorts), and connects to the source the player
// chose, when that source is there. Messages arrive on RtMidi's threads and
// the own JACK ports' relay thread; the channel messages
// among them reach the receiver on the GUI thread, in order, a batch for
// each wake-up, each with the way it came in. System exclusive, clock and
// active sensing are dropped. A source that goes is told in the same order:
// a disconnection from Tastiva:midi_in at once, the chosen source when it is
// replaced or found gone (sourceGone).
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "midi/InputEvent.h"
#include "midi/MidiPorts.h"

namespace midi {

class MidiInput {
 public:
  using Receiver = std::function<void(const std::vector<InputEvent>& batch)>;

  explicit MidiInput(Receiver receiver);
  ~MidiInput();
  MidiInput(const MidiInput&) = delete;
  MidiInput& operator=(const MidiInput&) = delete;

  // Any thread but the GUI's (a JACK server may keep it waiting): opens the
  // own ports and connects to `source` (empty: none). Opening again closes
  // what was open first. False when `source` was not there to connect to.
  bool open(const std::string& source);
  // Whether any MIDI system (ALSA sequencer, JACK) took the own port (or a source).
  bool available() const;
  // The sources there are now (other programs' and devices' outputs).
  static std::vector<MidiPort> listSources();

  // RtMidi's threads and the own JACK ports' relay: one message.
  void take(InputSource source, const unsigned char* bytes, std::size_t size);
  // Any thread: the source's notes and pedals are to be let go.
  void sourceGone(InputSource source);

 private:
  void queue(const InputEvent& event);
  void deliver();

  Receiver receiver_;
  struct Clients;
  std::unique_ptr<Clients> clients_;
  mutable std::mutex mutex_;  // guards the queue and the clients' list
  std::vector<InputEvent> queue_;
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

}  // namespace midi
