// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The sound panel of the instrument: key and instrument lists, octave and
// volume knobs, note-length box, key-names and auto-mute buttons. It always
// acts on the active keyboard, keeps what it shows as values (PanelState) and
// tells of each setting it changes as the record a song keeps of it; the
// recording part listens and writes it while recording.
#include <QString>
#include <cstdint>
#include <functional>

#include "instrument/Controls.h"
#include "instrument/Keyboards.h"
#include "instrument/PanelState.h"
#include "song/SongRecord.h"

namespace instrument {

class InstrumentObserver;
class ModeKeeper;

class PanelPart {
 public:
  static constexpr int kTransposeCount = 12;    // C to B
  static constexpr int kInstrumentCount = 128;  // the General MIDI programs

  using SettingChanged = std::function<void(const song::RecordBytes& record)>;

  // `view` is the instrument's own pointer to its view (it may change).
  PanelPart(Keyboards keyboards, InstrumentObserver* const& view, ModeKeeper& modes);

  void setSettingChangedHandler(SettingChanged handler) { settingChanged_ = std::move(handler); }
  const PanelState& state() const { return state_; }

  // Both lists take their first entries, as they do when the panel is first shown.
  void startOnFirstEntries();
  // Choosing an entry, as the user does in a list. False when the list has no such entry.
  bool selectTranspose(int index);
  bool selectInstrument(int index);
  // The note-length box's text: a number of ms per release step, 0..32767.
  void noteLengthEdited(const QString& text);
  // The octave knob sets the base note, the volume knob the velocity.
  void applyBaseNote(std::int16_t baseNote);
  void applyVelocity(std::int16_t velocity);
  void toggleKeyNames();
  void toggleAutoMute();

  // The active keyboard became `now` after `before`, whose settings the panel
  // showed until now: only what differs between the two changes.
  void follow(const keyboard::PianoKeyboard& before, const keyboard::PianoKeyboard& now);
  // A song's setting record: the active keyboard takes it and the panel shows
  // it. False when a list has no such entry.
  bool applySongSetting(const song::SongRecord& record);

 private:
  // Shows the active keyboard's auto-mute on its button (and tells of it).
  void showAutoMute();
  void showKnobValue(Knob knob, std::int16_t value);
  void showAutoMuteAs(bool on);
  void changed(const song::RecordBytes& record);

  Keyboards keyboards_;
  InstrumentObserver* const& view_;
  ModeKeeper& modes_;
  PanelState state_;
  SettingChanged settingChanged_;
};

}  // namespace instrument
