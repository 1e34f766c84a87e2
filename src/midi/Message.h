// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// One MIDI short message, the one shape every part of the program hands on,
// from the input to the sinks: a status byte and two data bytes, made by
// name (noteOn, controlChange, pitchBend, ...) and read by name. bytes() is
// what a port carries (size() of them, as RtMidi's sendMessage takes them);
// a data byte the kind does not use is 0.
//
// The named makers keep the low 8 bits of what they are given, so a value
// the caller did not check goes out as it always did; callers that must not
// send a note number above 127 check it first (MidiOutput).
#include <array>
#include <cstddef>
#include <cstdint>
#include <span>

namespace midi {

// The controllers the program names.
namespace controller {
constexpr int kBankSelect = 0;
constexpr int kModulation = 1;
constexpr int kVolume = 7;
constexpr int kPan = 10;
constexpr int kExpression = 11;
constexpr int kSustain = 64;
constexpr int kSostenuto = 66;
constexpr int kSoft = 67;
constexpr int kAllSoundOff = 120;
constexpr int kResetAllControllers = 121;
constexpr int kAllNotesOff = 123;
}  // namespace controller

class Message {
 public:
  // The high nibble of a channel message's status; System for the rest.
  enum class Kind : std::uint8_t {
    NoteOff = 0x80,
    NoteOn = 0x90,
    PolyPressure = 0xA0,
    ControlChange = 0xB0,
    ProgramChange = 0xC0,
    ChannelPressure = 0xD0,
    PitchBend = 0xE0,
    System = 0xF0,
  };
  static constexpr int kPitchBendCentre = 8192;

  constexpr Message() = default;
  // The status and both data bytes as given (their low 8 bits).
  constexpr Message(int status, int data1, int data2)
      : bytes_{std::uint8_t(status), std::uint8_t(data1), std::uint8_t(data2)} {}
  static constexpr Message noteOn(int channel, int note, int velocity) { return {0x90 + channel, note, velocity}; }
  static constexpr Message noteOff(int channel, int note, int velocity = 0) { return {0x80 + channel, note, velocity}; }
  static constexpr Message polyPressure(int channel, int note, int pressure) {
    return {0xA0 + channel, note, pressure};
  }
  static constexpr Message controlChange(int channel, int controller, int value) {
    return {0xB0 + channel, controller, value};
  }
  static constexpr Message programChange(int channel, int program) { return {0xC0 + channel, program, 0}; }
  static constexpr Message channelPressure(int channel, int pressure) { return {0xD0 + channel, pressure, 0}; }
  // `value` 0..16383, kPitchBendCentre the wheel at rest; its low 7 bits first.
  static constexpr Message pitchBend(int channel, int value) {
    return {0xE0 + channel, value & 0x7F, (value >> 7) & 0x7F};
  }

  constexpr std::uint8_t status() const { return bytes_[0]; }
  constexpr std::uint8_t data1() const { return bytes_[1]; }
  constexpr std::uint8_t data2() const { return bytes_[2]; }
  constexpr bool isChannelMessage() const { return status() >= 0x80 && status() < 0xF0; }
  constexpr Kind kind() const { return isChannelMessage() ? Kind(status() & 0xF0) : Kind::System; }
  constexpr int channel() const { return status() & 0x0F; }
  constexpr int note() const { return data1(); }
  constexpr int velocity() const { return data2(); }
  constexpr int controller() const { return data1(); }
  constexpr int value() const { return data2(); }
  constexpr int program() const { return data1(); }
  constexpr int pitchBendValue() const { return (data1() & 0x7F) | (data2() & 0x7F) << 7; }
  // A note-on above velocity 0.
  constexpr bool startsNote() const { return kind() == Kind::NoteOn && velocity() > 0; }
  // A note-off, or a note-on at velocity 0.
  constexpr bool endsNote() const {
    return kind() == Kind::NoteOff || (kind() == Kind::NoteOn && velocity() == 0);
  }

  // Bytes on the wire for its status: 3 for most channel messages, 2 for
  // program change and channel pressure, 1..3 for system messages; 0 where
  // a short message cannot stand alone (a data byte, system exclusive).
  constexpr std::size_t size() const { return sizeForStatus(status()); }
  std::span<const std::uint8_t> bytes() const { return {bytes_.data(), size()}; }
  static constexpr std::size_t sizeForStatus(std::uint8_t status) {
    if (status < 0x80) return 0;
    switch (status & 0xF0) {
      case 0xC0:
      case 0xD0: return 2;
      case 0xF0: break;
      default: return 3;
    }
    switch (status) {
      case 0xF1:
      case 0xF3: return 2;
      case 0xF2: return 3;
      case 0xF0:
      case 0xF7: return 0;
      default: return 1;  // tune request, real-time messages; undefined ones too
    }
  }

  friend constexpr bool operator==(const Message&, const Message&) = default;

 private:
  std::array<std::uint8_t, 3> bytes_{};
};

}  // namespace midi
