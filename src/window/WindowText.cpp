// SPDX-License-Identifier: GPL-3.0-or-later
#include "window/WindowText.h"

#include <QCoreApplication>
#include <QLocale>
#include <QRegularExpression>
#include <iterator>

namespace window::windowtext {
namespace {

// Supplies the window's texts: two translated name lists and the clock's time format. The English
// names sit in constant tables, where QT_TRANSLATE_NOOP only marks them for extraction and leaves
// the text as it is. The actual lookup happens in translated(), which both list functions call
// with their own context and table, so the language installed at the time of the call decides the
// result. An entry's place in its table is its place in the returned list. The clock format takes
// no part in this: it comes from the system locale and is kept after the first call.
constexpr const char* kKeyNames[] = {
    QT_TRANSLATE_NOOP("KeyList", "C"),  QT_TRANSLATE_NOOP("KeyList", "C#"), QT_TRANSLATE_NOOP("KeyList", "D"),
    QT_TRANSLATE_NOOP("KeyList", "D#"), QT_TRANSLATE_NOOP("KeyList", "E"),  QT_TRANSLATE_NOOP("KeyList", "F"),
    QT_TRANSLATE_NOOP("KeyList", "F#"), QT_TRANSLATE_NOOP("KeyList", "G"),  QT_TRANSLATE_NOOP("KeyList", "G#"),
    QT_TRANSLATE_NOOP("KeyList", "A"),  QT_TRANSLATE_NOOP("KeyList", "A#"), QT_TRANSLATE_NOOP("KeyList", "B"),
};

// The General MIDI Level 1 sound set, program 1 to 128.
constexpr const char* kInstrumentNames[] = {
    QT_TRANSLATE_NOOP("InstrumentNames", "Acoustic Grand Piano"),
    QT_TRANSLATE_NOOP("InstrumentNames", "Bright Acoustic Piano"),
    QT_TRANSLATE_NOOP("InstrumentNames", "Electric Grand Piano"),
    QT_TRANSLATE_NOOP("InstrumentNames", "Honky-tonk Piano"),
    QT_TRANSLATE_NOOP("InstrumentNames", "Electric Piano 1"),
    QT_TRANSLATE_NOOP("InstrumentNames", "Electric Piano 2"),
    QT_TRANSLATE_NOOP("InstrumentNames", "Harpsichord"),
    QT_TRANSLATE_NOOP("InstrumentNames", "Clavi"),
    QT_TRANSLATE_NOOP("InstrumentNames", "Celesta"),
    QT_TRANSLATE_NOOP("InstrumentNames", "Glockenspiel"),
    QT_TRANSLATE_NOOP("InstrumentNames", "Music Box"),
    QT_TRANSLATE_NOOP("InstrumentNames", "Vibraphone"),
    QT_TRANSLATE_NOOP("InstrumentNames", "Marimba"),
    QT_TRANSLATE_NOOP("InstrumentNames", "Xylophone"),
    QT_TRANSLATE_NOOP("InstrumentNames", "Tubular Bells"),
    QT_TRANSLATE_NOOP("InstrumentNames", "Dulcimer"),
    QT_TRANSLATE_NOOP("InstrumentNames", "Drawbar Organ"),
    QT_TRANSLATE_NOOP("InstrumentNames", "Percussive Organ"),
    QT_TRANSLATE_NOOP("InstrumentNames", "Rock Organ"),
    QT_TRANSLATE_NOOP("InstrumentNames", "Church Organ"),
    QT_TRANSLATE_NOOP("InstrumentNames", "Reed Organ"),
    QT_TRANSLATE_NOOP("InstrumentNames", "Accordion"),
    QT_TRANSLATE_NOOP("InstrumentNames", "Harmonica"),
    QT_TRANSLATE_NOOP("InstrumentNames", "Tango Accordion"),
    QT_TRANSLATE_NOOP("InstrumentNames", "Acoustic Guitar (nylon)"),
    QT_TRANSLATE_NOOP("InstrumentNames", "Acoustic Guitar (steel)"),
    QT_TRANSLATE_NOOP("InstrumentNames", "Electric Guitar (jazz)"),
    QT_TRANSLATE_NOOP("InstrumentNames", "Electric Guitar (clean)"),
    QT_TRANSLATE_NOOP("InstrumentNames", "Electric Guitar (muted)"),
    QT_TRANSLATE_NOOP("InstrumentNames", "Overdriven Guitar"),
    QT_TRANSLATE_NOOP("InstrumentNames", "Distortion Guitar"),
    QT_TRANSLATE_NOOP("InstrumentNames", "Guitar harmonics"),
    QT_TRANSLATE_NOOP("InstrumentNames", "Acoustic Bass"),
    QT_TRANSLATE_NOOP("InstrumentNames", "Electric Bass (finger)"),
    QT_TRANSLATE_NOOP("InstrumentNames", "Electric Bass (pick)"),
    QT_TRANSLATE_NOOP("InstrumentNames", "Fretless Bass"),
    QT_TRANSLATE_NOOP("InstrumentNames", "Slap Bass 1"),
    QT_TRANSLATE_NOOP("InstrumentNames", "Slap Bass 2"),
    QT_TRANSLATE_NOOP("InstrumentNames", "Synth Bass 1"),
    QT_TRANSLATE_NOOP("InstrumentNames", "Synth Bass 2"),
    QT_TRANSLATE_NOOP("InstrumentNames", "Violin"),
    QT_TRANSLATE_NOOP("InstrumentNames", "Viola"),
    QT_TRANSLATE_NOOP("InstrumentNames", "Cello"),
    QT_TRANSLATE_NOOP("InstrumentNames", "Contrabass"),
    QT_TRANSLATE_NOOP("InstrumentNames", "Tremolo Strings"),
    QT_TRANSLATE_NOOP("InstrumentNames", "Pizzicato Strings"),
    QT_TRANSLATE_NOOP("InstrumentNames", "Orchestral Harp"),
    QT_TRANSLATE_NOOP("InstrumentNames", "Timpani"),
    QT_TRANSLATE_NOOP("InstrumentNames", "String Ensemble 1"),
    QT_TRANSLATE_NOOP("InstrumentNames", "String Ensemble 2"),
    QT_TRANSLATE_NOOP("InstrumentNames", "SynthStrings 1"),
    QT_TRANSLATE_NOOP("InstrumentNames", "SynthStrings 2"),
    QT_TRANSLATE_NOOP("InstrumentNames", "Choir Aahs"),
    QT_TRANSLATE_NOOP("InstrumentNames", "Voice Oohs"),
    QT_TRANSLATE_NOOP("InstrumentNames", "Synth Voice"),
    QT_TRANSLATE_NOOP("InstrumentNames", "Orchestra Hit"),
    QT_TRANSLATE_NOOP("InstrumentNames", "Trumpet"),
    QT_TRANSLATE_NOOP("InstrumentNames", "Trombone"),
    QT_TRANSLATE_NOOP("InstrumentNames", "Tuba"),
    QT_TRANSLATE_NOOP("InstrumentNames", "Muted Trumpet"),
    QT_TRANSLATE_NOOP("InstrumentNames", "French Horn"),
    QT_TRANSLATE_NOOP("InstrumentNames", "Brass Section"),
    QT_TRANSLATE_NOOP("InstrumentNames", "SynthBrass 1"),
    QT_TRANSLATE_NOOP("InstrumentNames", "SynthBrass 2"),
    QT_TRANSLATE_NOOP("InstrumentNames", "Soprano Sax"),
    QT_TRANSLATE_NOOP("InstrumentNames", "Alto Sax"),
    QT_TRANSLATE_NOOP("InstrumentNames", "Tenor Sax"),
    QT_TRANSLATE_NOOP("InstrumentNames", "Baritone Sax"),
    QT_TRANSLATE_NOOP("InstrumentNames", "Oboe"),
    QT_TRANSLATE_NOOP("InstrumentNames", "English Horn"),
    QT_TRANSLATE_NOOP("InstrumentNames", "Bassoon"),
    QT_TRANSLATE_NOOP("InstrumentNames", "Clarinet"),
    QT_TRANSLATE_NOOP("InstrumentNames", "Piccolo"),
    QT_TRANSLATE_NOOP("InstrumentNames", "Flute"),
    QT_TRANSLATE_NOOP("InstrumentNames", "Recorder"),
    QT_TRANSLATE_NOOP("InstrumentNames", "Pan Flute"),
    QT_TRANSLATE_NOOP("InstrumentNames", "Blown Bottle"),
    QT_TRANSLATE_NOOP("InstrumentNames", "Shakuhachi"),
    QT_TRANSLATE_NOOP("InstrumentNames", "Whistle"),
    QT_TRANSLATE_NOOP("InstrumentNames", "Ocarina"),
    QT_TRANSLATE_NOOP("InstrumentNames", "Lead 1 (square)"),
    QT_TRANSLATE_NOOP("InstrumentNames", "Lead 2 (sawtooth)"),
    QT_TRANSLATE_NOOP("InstrumentNames", "Lead 3 (calliope)"),
    QT_TRANSLATE_NOOP("InstrumentNames", "Lead 4 (chiff)"),
    QT_TRANSLATE_NOOP("InstrumentNames", "Lead 5 (charang)"),
    QT_TRANSLATE_NOOP("InstrumentNames", "Lead 6 (voice)"),
    QT_TRANSLATE_NOOP("InstrumentNames", "Lead 7 (fifths)"),
    QT_TRANSLATE_NOOP("InstrumentNames", "Lead 8 (bass + lead)"),
    QT_TRANSLATE_NOOP("InstrumentNames", "Pad 1 (new age)"),
    QT_TRANSLATE_NOOP("InstrumentNames", "Pad 2 (warm)"),
    QT_TRANSLATE_NOOP("InstrumentNames", "Pad 3 (polysynth)"),
    QT_TRANSLATE_NOOP("InstrumentNames", "Pad 4 (choir)"),
    QT_TRANSLATE_NOOP("InstrumentNames", "Pad 5 (bowed)"),
    QT_TRANSLATE_NOOP("InstrumentNames", "Pad 6 (metallic)"),
    QT_TRANSLATE_NOOP("InstrumentNames", "Pad 7 (halo)"),
    QT_TRANSLATE_NOOP("InstrumentNames", "Pad 8 (sweep)"),
    QT_TRANSLATE_NOOP("InstrumentNames", "FX 1 (rain)"),
    QT_TRANSLATE_NOOP("InstrumentNames", "FX 2 (soundtrack)"),
    QT_TRANSLATE_NOOP("InstrumentNames", "FX 3 (crystal)"),
    QT_TRANSLATE_NOOP("InstrumentNames", "FX 4 (atmosphere)"),
    QT_TRANSLATE_NOOP("InstrumentNames", "FX 5 (brightness)"),
    QT_TRANSLATE_NOOP("InstrumentNames", "FX 6 (goblins)"),
    QT_TRANSLATE_NOOP("InstrumentNames", "FX 7 (echoes)"),
    QT_TRANSLATE_NOOP("InstrumentNames", "FX 8 (sci-fi)"),
    QT_TRANSLATE_NOOP("InstrumentNames", "Sitar"),
    QT_TRANSLATE_NOOP("InstrumentNames", "Banjo"),
    QT_TRANSLATE_NOOP("InstrumentNames", "Shamisen"),
    QT_TRANSLATE_NOOP("InstrumentNames", "Koto"),
    QT_TRANSLATE_NOOP("InstrumentNames", "Kalimba"),
    QT_TRANSLATE_NOOP("InstrumentNames", "Bag pipe"),
    QT_TRANSLATE_NOOP("InstrumentNames", "Fiddle"),
    QT_TRANSLATE_NOOP("InstrumentNames", "Shanai"),
    QT_TRANSLATE_NOOP("InstrumentNames", "Tinkle Bell"),
    QT_TRANSLATE_NOOP("InstrumentNames", "Agogo"),
    QT_TRANSLATE_NOOP("InstrumentNames", "Steel Drums"),
    QT_TRANSLATE_NOOP("InstrumentNames", "Woodblock"),
    QT_TRANSLATE_NOOP("InstrumentNames", "Taiko Drum"),
    QT_TRANSLATE_NOOP("InstrumentNames", "Melodic Tom"),
    QT_TRANSLATE_NOOP("InstrumentNames", "Synth Drum"),
    QT_TRANSLATE_NOOP("InstrumentNames", "Reverse Cymbal"),
    QT_TRANSLATE_NOOP("InstrumentNames", "Guitar Fret Noise"),
    QT_TRANSLATE_NOOP("InstrumentNames", "Breath Noise"),
    QT_TRANSLATE_NOOP("InstrumentNames", "Seashore"),
    QT_TRANSLATE_NOOP("InstrumentNames", "Bird Tweet"),
    QT_TRANSLATE_NOOP("InstrumentNames", "Telephone Ring"),
    QT_TRANSLATE_NOOP("InstrumentNames", "Helicopter"),
    QT_TRANSLATE_NOOP("InstrumentNames", "Applause"),
    QT_TRANSLATE_NOOP("InstrumentNames", "Gunshot"),
};
// Position is the only link between a name and its program number: index 0 is program 1, and index
// 40, Violin, is program 41. A dropped or doubled line would shift every name after it by one, so
// a wrong count stops the build. Two names swapped would still pass, as only the number of entries
// is checked.
static_assert(std::size(kInstrumentNames) == 128);

// Turns one table into a list in the language installed now. The context has to be the same string
// as in the table's QT_TRANSLATE_NOOP entries, because Qt looks a text up by context and source
// together; with another context the lookup misses and the English text comes back. Taking the
// table by reference to auto keeps its array type, which std::size and the range loop both need; a
// plain pointer would not compile here.
QStringList translated(const char* context, const auto& sources) {
  QStringList names;
  // The final length is known beforehand, 12 or 128, so the list allocates once instead of growing
  // while it is filled.
  names.reserve(std::size(sources));
  // Appends exactly one name per source, in table order. A source without a translation yields its
  // own English text rather than being left out, so a partly translated language still gives a
  // full list and no index moves.
  for (const char* source : sources) names << QCoreApplication::translate(context, source);
  return names;
}

}  // namespace

// Gives 12 names whose index is the number of semitones above C: index 0 is C, index 9 is A.
// Nothing is cached, so after a change of language a caller has to ask again and refill whatever
// shows the old names.
QStringList transposeNames() { return translated("KeyList", kKeyNames); }

// Index plus one is the General MIDI program number, so index 127, Gunshot, is program 128. The
// list is built anew on each call, with 128 lookups, so a caller that needs it often does better
// to hold on to the result until the language changes.
QStringList instrumentNames() { return translated("InstrumentNames", kInstrumentNames); }

// Gives a Qt time format string, not a formatted time. The static inside is filled on the first
// call and lasts as long as the program, so a later change to the system's time settings does not
// show until a restart. It also follows the system locale and not the language installed for the
// window, which is why it can be kept while the name lists cannot.
QString clockFormat() {
  // Worked out once: building it compiles a regular expression, five times
  // the cost of the clock's whole tick.
  static const QString format = [] {
    // The long format is the starting point because it normally carries seconds, which the short
    // one tends to leave out. It also tends to carry the time zone, which the next step takes
    // away.
    QString f = QLocale::system().timeFormat(QLocale::LongFormat);
    // In Qt's format strings a run of t stands for the time zone. The blanks before it go too, so
    // that "h:mm:ss AP t" becomes "h:mm:ss AP" without a gap at its end. Every match is removed,
    // not just the first.
    f.remove(QRegularExpression(QStringLiteral("\\s*t+")));
    // Without an s the clock would show no seconds, so the whole format is replaced by a 24-hour
    // one rather than patched: "HH:mm" becomes "HH:mm:ss".
    if (!f.contains('s')) f = QStringLiteral("HH:mm:ss");
    // The pattern takes only the blanks in front of a zone. Where the zone comes first, as in
    // "tttt h:mm:ss", a leading blank is left over, and it is dropped here.
    return f.trimmed();
  }();
  return format;
}

}  // namespace window::windowtext
