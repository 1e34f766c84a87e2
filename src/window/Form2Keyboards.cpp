// Which keyboard is active: the one last played. A strike on the other one
// makes it active and brings the settings panel in line with it.
#include <QComboBox>

#include "window/Form2.h"

void Form2::keyPlayed(MIDi& t, MIDi& o, std::int16_t& note) {
  if (recorder_->lastNoteMarker() == -1 || active_->Name() != t.Name()) {
    active_ = &t;
    if (recordingFlag()) appendRecord(song::keyboardSwitchRecord(&t == midi1_.get() ? 1 : 2));
    // The panel shows the other keyboard's settings until now: only what
    // differs between the two needs to change.
    if (o.Instrument() != t.Instrument()) setComSoundsIndex(t.Instrument());
    if (o.Intensity() != t.Intensity()) SetIntensity(t.Intensity());
    if (o.Pitch() != t.Pitch()) SetPitch(t.Pitch());
    if (o.Silencer() != t.Silencer()) ShowSilencerState();
    if (o.Tone() != t.Tone()) setComDeviesIndex(t.Tone());
  }
  RecordNote(note);
}

void Form2::Image1MouseMove() { midi1_->Mute(); }

void Form2::LABEL1MouseMove() { midi2_->Mute(); }

