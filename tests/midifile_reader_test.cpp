// SPDX-License-Identifier: GPL-3.0-or-later
// Reading Standard MIDI Files: what mido reads from the files it wrote (type 0
// and 1, several tempos in several tracks, SMPTE, gzip, names in UTF-8), the
// damaged and foreign files as typed errors in the user's words, and the
// time and memory a file of a million notes takes.
#include <gtest/gtest.h>
#include <time.h>

#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <zlib.h>

#include "midifile/MidiFileReader.h"
#include "support/AddressSanitizer.h"
#include "support/MidiFiles.h"
#include "support/ScopedLanguage.h"

namespace {

using namespace midifile;

// Big-endian, as the format stores its numbers: the loop takes the highest wanted byte first, so
// be(6, 4) gives 00 00 00 06. Bits above the wanted bytes are dropped.
QByteArray be(std::uint32_t value, int bytes) {
  QByteArray out;
  for (int i = bytes - 1; i >= 0; --i) out += char((value >> (8 * i)) & 0xFF);
  return out;
}
// The 6 is the length of the three 16-bit fields after it. The track count is what the header
// claims, not what follows it, so a case can claim two tracks and bring one. The division goes in
// raw: with its top bit set it means SMPTE time, the high byte being the negated frame rate (0xE9
// is -23) and the low byte the ticks per frame.
QByteArray header(int format, int tracks, std::uint16_t division) {
  return "MThd" + be(6, 4) + be(format, 2) + be(tracks, 2) + be(division, 2);
}
// The length is taken from the data and so is right; a case that needs a wrong one spells out
// "MTrk" and its length by hand.
QByteArray chunk(const char* kind, const QByteArray& data) { return kind + be(data.size(), 4) + data; }
QByteArray track(const QByteArray& events) { return chunk("MTrk", events); }
// Takes ints so that bytes above 127, such as 0xFF, need no cast at the place of use.
QByteArray bytes(std::initializer_list<int> values) {
  QByteArray out;
  for (int v : values) out += char(v);
  return out;
}
// Delta time 0, then the End of Track meta event with its length of 0.
const QByteArray kEnd = bytes({0x00, 0xFF, 0x2F, 0x00});
// Note 60 struck at tick 0 and released 0x60 = 96 ticks later, a quarter at the division of 96
// used with it. It must stay below kEnd: constants of one source file are initialised in the order
// they are written.
const QByteArray kOneNote = bytes({0x00, 0x90, 60, 100, 0x60, 0x80, 60, 0}) + kEnd;

using MidiFileReader = testsupport::MidiFilesSuite;

TEST_F(MidiFileReader, ReadsWhatMidoReads) {
  for (const char* name : {"type0_two_channels.mid", "type1_hands.mid", "type1_hands.mid.gz", "chinese_hands.mid",
                           "no_hand_names.mid", "smpte.mid"}) {
    SCOPED_TRACE(name);
    const MidiFileReading reading = readMidiFile(path(name));
    ASSERT_TRUE(reading.file) << midiFileProblemSentence(reading.error, name).toStdString();
    const auto expected = testsupport::midoEvents(path(QString(name) + ".events"));
    // Guards the comparison below: an expected list that came back empty would match a reading
    // with no events.
    ASSERT_GE(expected.size(), 8u);
    const std::vector<ChannelEvent>& events = reading.file->events;
    ASSERT_EQ(events.size(), expected.size());
    for (std::size_t i = 0; i < events.size(); ++i) {
      SCOPED_TRACE(i);
      EXPECT_EQ(events[i].message, midi::Message(expected[i].status, expected[i].data1, expected[i].data2));
      // mido adds up seconds in floating point; ours are whole microseconds, cut.
      EXPECT_NEAR(double(events[i].microseconds), double(expected[i].microseconds), 2.0);
    }
    EXPECT_EQ(QStringList(reading.file->trackNames.begin(), reading.file->trackNames.end()),
              testsupport::midoTrackNames(path(QString(name) + ".names")));
  }
}

TEST_F(MidiFileReader, KeepsWhatTheMetaEventsSay) {
  const MidiFileReading hands = readMidiFile(path("type1_hands.mid"));
  ASSERT_TRUE(hands.file);
  EXPECT_EQ(hands.file->format, 1);
  EXPECT_EQ(hands.file->division.ticksPerQuarter, 96);
  ASSERT_EQ(hands.file->timeSignatures.size(), 1u);
  EXPECT_EQ(hands.file->timeSignatures[0].numerator, 3);
  EXPECT_EQ(hands.file->timeSignatures[0].denominator, 4);
  // The conductor's two tempos and the left hand's, in tick order.
  ASSERT_EQ(hands.file->tempoMap.size(), 3u);
  EXPECT_EQ(hands.file->tempoMap[0].microsecondsPerQuarter, 500000u);
  EXPECT_EQ(hands.file->tempoMap[1].microsecondsPerQuarter, 700000u);
  // Tick 384 is four quarters of 96 ticks, later than the two tempos before it.
  EXPECT_EQ(hands.file->tempoMap[2].tick, 384);
  // The length may go beyond the last channel event, as an end of track can come later, but it may
  // not fall short of it.
  EXPECT_GE(hands.file->lengthMicroseconds, hands.file->events.back().microseconds);

  const MidiFileReading smpte = readMidiFile(path("smpte.mid"));
  ASSERT_TRUE(smpte.file);
  EXPECT_TRUE(smpte.file->division.smpte);
  EXPECT_EQ(smpte.file->division.framesPerSecond, 25);
  // 25 frames of 40 ticks make 1000 ticks a second, so here a tick is a millisecond whatever the
  // tempo.
  EXPECT_EQ(smpte.file->division.ticksPerFrame, 40);
}

TEST_F(MidiFileReader, RunningStatusRunsOnAndTheEndOfTrackEndsIt) {
  // Running status over notes and across a meta event; a note-on of velocity
  // 0 is a note-off; bytes after the end of the track are not read.
  const QByteArray events = bytes({0x00, 0x90, 60, 100, 0x10, 62, 90, 0x00, 0xFF, 0x01, 0x01, 'x', 0x10, 60, 0,
                                   0x00, 0xC3, 5, 0x00, 7}) +
                            kEnd + bytes({0x00, 0x93, 0xFF, 0xFF});
  // The bytes put after kEnd lie inside the chunk's declared length, so it is the end-of-track
  // event that must stop the reader. Read as an event, 0x93 with 0xFF for data would be an error.
  const MidiFileReading reading = parseMidiFile(header(0, 1, 100) + track(events));
  ASSERT_TRUE(reading.file);
  const auto& e = reading.file->events;
  // Three note messages and two program changes; the text meta event between them is not a channel
  // event and leaves no entry.
  ASSERT_EQ(e.size(), 5u);
  EXPECT_EQ(e[1].message.status(), 0x90);
  EXPECT_EQ(e[1].message.note(), 62);
  EXPECT_EQ(e[1].tick, 16);
  EXPECT_TRUE(e[2].isNoteOff());
  EXPECT_EQ(e[2].message.note(), 60);
  // The deltas add up as 16 + 0 (the meta event) + 16 = 32 ticks. With no tempo event a quarter
  // lasts 500000 microseconds, so a tick lasts 5000.
  EXPECT_EQ(e[2].microseconds, 32 * 5000);  // 120 beats a minute, 100 ticks a quarter
  EXPECT_EQ(e[4].message.status(), 0xC3);  // a program change runs on with one data byte
  EXPECT_EQ(e[4].message.program(), 7);
}

// The order of the attempts matters, since any bytes at all are valid Latin-1. D7 F3 fails as
// UTF-8 because D7 needs a continuation byte (80 to BF) after it. The last case expects the spaces
// around a name to be cut.
TEST(MidiFileNames, TrackNamesInUtf8CodePage936OrLatin1) {
  const struct {
    QByteArray bytes;
    QString name;
  } names[] = {
      {QStringLiteral("左手").toUtf8(), QStringLiteral("左手")},
      {QByteArray("\xD7\xF3\xCA\xD6"), QStringLiteral("左手")},  // code page 936, as Chinese files write it
      {QByteArray("Caf\xE9 RH"), QStringLiteral("Café RH")},       // Latin-1: no valid UTF-8 or GBK
      {QByteArray("  Piano LH  "), QStringLiteral("Piano LH")},
  };
  for (const auto& [raw, name] : names) {
    // The length is written as a single byte, which holds for names under 128 bytes; a longer one
    // would need a variable-length quantity of several bytes.
    const QByteArray meta = bytes({0x00, 0xFF, 0x03, int(raw.size())}) + raw;
    const MidiFileReading reading = parseMidiFile(header(1, 1, 96) + track(meta + kOneNote));
    ASSERT_TRUE(reading.file);
    EXPECT_EQ(reading.file->trackNames.at(0), name);
  }
}

QByteArray gzipped(const QByteArray& data) {
  z_stream stream{};
  // Adding 16 to the window bits makes zlib write a gzip header and trailer instead of its own.
  // The zeroed stream above selects zlib's default allocator.
  deflateInit2(&stream, Z_DEFAULT_COMPRESSION, Z_DEFLATED, 16 + MAX_WBITS, 8, Z_DEFAULT_STRATEGY);
  // Room for the worst case, so that the single deflate call with Z_FINISH can complete.
  QByteArray out(int(deflateBound(&stream, data.size())) + 32, '\0');
  stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data.constData()));
  stream.avail_in = uInt(data.size());
  stream.next_out = reinterpret_cast<Bytef*>(out.data());
  stream.avail_out = uInt(out.size());
  deflate(&stream, Z_FINISH);
  // Cuts off the unused room, which would otherwise follow the gzip trailer as zero bytes.
  out.resize(int(stream.total_out));
  deflateEnd(&stream);
  return out;
}

// Most cases change one thing in a file that would otherwise read. For instance, "a length past
// the end" declares 100 bytes where kOneNote has 12, and the meta event past its track claims 9
// bytes where one is left. Tracks count from 0, so the missing second track is track 1.
TEST(MidiFileErrors, EachBadFileIsItsOwnProblem) {
  const QByteArray good = header(1, 1, 96) + track(kOneNote);
  struct Case {
    const char* what;
    QByteArray bytes;
    MidiFileProblem problem;
    int track;
  } cases[] = {
      {"empty", {}, MidiFileProblem::NotMidiFile, -1},
      {"a WAV file", "RIFF\x24\0\0\0WAVEfmt ", MidiFileProblem::NotMidiFile, -1},
      {"a header too short", "MThd" + be(4, 4) + be(0, 4), MidiFileProblem::NotMidiFile, -1},
      {"format 2", header(2, 1, 96) + track(kOneNote), MidiFileProblem::UnsupportedFormat, -1},
      {"0 ticks a quarter", header(1, 1, 0) + track(kOneNote), MidiFileProblem::BadTimeDivision, -1},
      {"23 frames a second", header(1, 1, 0xE900 | 40) + track(kOneNote), MidiFileProblem::BadTimeDivision, -1},
      {"a track missing", header(1, 2, 96) + track(kOneNote), MidiFileProblem::TruncatedChunk, 1},
      {"cut in the track's header", header(1, 1, 96) + "MTrk\0\0", MidiFileProblem::TruncatedChunk, 0},
      {"a length past the end", header(1, 1, 96) + "MTrk" + be(100, 4) + kOneNote, MidiFileProblem::LengthPastEnd, 0},
      {"a note cut in its track", header(1, 1, 96) + track(bytes({0x00, 0x90, 60})), MidiFileProblem::TruncatedChunk, 0},
      {"a meta event past its track", header(1, 1, 96) + track(bytes({0x00, 0xFF, 0x03, 0x09, 'a'})),
       MidiFileProblem::TruncatedChunk, 0},
      {"a tempo of 0", header(1, 2, 96) + track(kOneNote) + track(bytes({0x00, 0xFF, 0x51, 0x03, 0, 0, 0}) + kEnd),
       MidiFileProblem::ZeroTempo, 1},
      {"a data byte with no status", header(1, 1, 96) + track(bytes({0x00, 60, 100}) + kEnd), MidiFileProblem::BadEvent, 0},
      {"a status byte as data", header(1, 1, 96) + track(bytes({0x00, 0x90, 0x90, 100}) + kEnd),
       MidiFileProblem::BadEvent, 0},
      {"damaged gzip", gzipped(good).left(20), MidiFileProblem::BadCompression, -1},
      {"gzip of something else", gzipped("not music at all"), MidiFileProblem::NotMidiFile, -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const MidiFileReading reading = parseMidiFile(c.bytes);
    EXPECT_FALSE(reading.file);
    EXPECT_EQ(reading.error.problem, c.problem);
    // A track of -1 marks a case where the problem belongs to no track; the reported track is then
    // not compared.
    if (c.track >= 0) {
      EXPECT_EQ(reading.error.track, c.track);
    }
  }
  // The file those cases spoil reads, and so does an unknown chunk beside its
  // track, and bytes after the tracks the header counts.
  EXPECT_TRUE(parseMidiFile(good).file);
  EXPECT_TRUE(parseMidiFile(good + "MTr").file);
  // The header counts one track although two chunks follow: an unknown chunk must be skipped
  // without using up that count.
  EXPECT_TRUE(parseMidiFile(header(1, 1, 96) + chunk("XFIH", "abc") + track(kOneNote)).file);
  EXPECT_TRUE(parseMidiFile(gzipped(good)).file);
}

// Cuts at every length from 0 to one byte short of the whole, so a file that lost even its last
// byte must not open as if complete. BadEvent is not accepted: a cut has to be told as missing
// data, not as a wrong byte.
TEST_F(MidiFileReader, EveryCutOfAFileIsAnError) {
  QFile file(path("type1_hands.mid"));
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  const QByteArray whole = file.readAll();
  for (qsizetype length = 0; length < whole.size(); ++length) {
    const MidiFileReading reading = parseMidiFile(whole.left(length));
    ASSERT_FALSE(reading.file) << length;
    const MidiFileProblem problem = reading.error.problem;
    EXPECT_TRUE(problem == MidiFileProblem::NotMidiFile || problem == MidiFileProblem::TruncatedChunk ||
                problem == MidiFileProblem::LengthPastEnd)
        << length;
  }
}

TEST(MidiFileErrors, TheSentencesNameTheFileInTheUsersLanguage) {
  const MidiFileProblem problems[] = {
      MidiFileProblem::Unreadable,    MidiFileProblem::TooLarge,      MidiFileProblem::BadCompression,
      MidiFileProblem::NotMidiFile,   MidiFileProblem::UnsupportedFormat, MidiFileProblem::BadTimeDivision,
      MidiFileProblem::TruncatedChunk, MidiFileProblem::LengthPastEnd, MidiFileProblem::BadEvent,
      MidiFileProblem::ZeroTempo};
  QStringList english;
  for (MidiFileProblem problem : problems) {
    const QString sentence = midiFileProblemSentence({problem, 14, 1, 2, "denied"}, "song.mid");
    EXPECT_TRUE(sentence.contains("song.mid") && sentence.endsWith('.')) << sentence.toStdString();
    // No two problems may share a sentence, or the user could not tell them apart.
    EXPECT_FALSE(english.contains(sentence));
    english << sentence;
  }
  // Index 4 is UnsupportedFormat, as the list follows the order of problems; the 2 comes from the
  // error's values above.
  EXPECT_TRUE(english[4].contains("format 2"));
  // Set after the English sentences are gathered, since the loop below compares each translation
  // with the English one at the same index.
  const ScopedLanguage chinese{platform::Language::Chinese};
  for (std::size_t i = 0; i < std::size(problems); ++i) {
    const QString sentence = midiFileProblemSentence({problems[i], 14, 1, 2, "denied"}, "song.mid");
    EXPECT_TRUE(sentence.contains("song.mid"));
    EXPECT_NE(sentence.toStdString(), english[qsizetype(i)].toStdString()) << "untranslated";
  }
}

// A file of a million notes on 16 channels in 4 tracks, about 10 MB.
QByteArray millionNotes() {
  QByteArray file = header(1, 4, 480);
  for (int t = 0; t < 4; ++t) {
    QByteArray events;
    events.reserve(2600000);
    // 0x07A120 is 500000 microseconds a quarter. Adding t gives the four tracks slightly different
    // tempos, 500000 to 500003, all at tick 0.
    events += bytes({0x00, 0xFF, 0x51, 0x03, 0x07, 0xA1, 0x20 + t});
    for (int n = 0; n < 250000; ++n) {
      // Four channels to a track, without overlap: track 0 has 0 to 3, track 3 has 12 to 15.
      const int channel = (t * 4 + n % 4) & 0x0F;
      // The velocity runs from 1 to 127 and never reaches 0, which would turn the note-on into a
      // note-off. The tracks share the same ticks, so events of different tracks fall together and
      // must be merged.
      events += bytes({0x81, 0x00, 0x90 | channel, 36 + n % 60, 1 + n % 127});   // a note-on after 128 ticks
      events += bytes({0x83, 0x00, 0x80 | channel, 36 + n % 60, 64});            // its note-off after 384
      if (n % 4 == 0) events += bytes({0x00, 0xB0 | channel, 1, n % 128});      // a modulation now and then
    }
    file += track(events + kEnd);
  }
  return file;
}

// The field is given with its colon, so that a longer name with the same beginning does not match.
// From a line such as "VmRSS:   1234 kB" the number alone is kept; -1 means that the file or the
// field could not be read.
long kilobytesOfStatus(const char* field) {
  QFile status("/proc/self/status");
  if (!status.open(QIODevice::ReadOnly)) return -1;
  for (const QByteArray& line : status.readAll().split('\n'))
    if (line.startsWith(field)) return line.mid(int(qstrlen(field))).trimmed().split(' ')[0].toLong();
  return -1;
}

// Counts the processor time of the whole process, so work the reader gave to other threads would
// be included.
long long processorMicroseconds() {
  timespec t{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
  return static_cast<long long>(t.tv_sec) * 1'000'000 + t.tv_nsec / 1000;
}

TEST(MidiFileSize, AMillionNotesOpenInASecondWithin200MB) {
  QTemporaryDir folder;
  const QString path = folder.filePath("million.mid");
  {
    // The inner block frees this array of about 11 million bytes and closes the output file,
    // writing out what it still buffers, before anything is measured.
    const QByteArray file = millionNotes();
    ASSERT_GT(file.size(), 9'500'000);
    QFile out(path);
    ASSERT_TRUE(out.open(QIODevice::WriteOnly));
    ASSERT_EQ(out.write(file), file.size());
  }
  // The peak of resident memory, set back to what is resident now.
  QFile clear("/proc/self/clear_refs");
  const bool peakReset = clear.open(QIODevice::WriteOnly) && clear.write("5") == 1;
  // QFile buffers what is written, so closing makes sure the request has reached the kernel before
  // the resident size is read as the base.
  clear.close();
  const long residentBefore = kilobytesOfStatus("VmRSS:");
  // Judged by the processor time the reading took, which cores busy with
  // other work do not stretch as they stretch the wall clock's.
  QElapsedTimer timer;
  timer.start();
  const long long cpuBefore = processorMicroseconds();
  const MidiFileReading reading = readMidiFile(path);
  const long long cpuMs = (processorMicroseconds() - cpuBefore) / 1000;
  const qint64 elapsedMs = timer.elapsed();
  const long peakGrowthMB = (kilobytesOfStatus("VmHWM:") - residentBefore) / 1024;
  ASSERT_TRUE(reading.file);
  // Per track 250000 notes of two events and 62500 modulations, every fourth note having one:
  // 2250000 in all. Tempo and end-of-track events are not among them.
  EXPECT_EQ(reading.file->events.size(), 4u * 250000 * 2 + 4 * 62500);
  EXPECT_TRUE(std::is_sorted(reading.file->events.begin(), reading.file->events.end(),
                             [](const ChannelEvent& a, const ChannelEvent& b) { return a.microseconds < b.microseconds; }));
  std::printf("a million notes (%lld bytes): %lld ms of processor time (%lld ms on the clock), resident memory peak +%ld MB\n",
              static_cast<long long>(QFileInfo(path).size()), cpuMs, static_cast<long long>(elapsedMs), peakGrowthMB);
  // Comes after the checks of count and order, which hold under the sanitizers too; just the
  // limits below are skipped.
  if (testsupport::kUnderAddressSanitizer) GTEST_SKIP() << "time and memory mean nothing under the sanitizers";
  EXPECT_LT(cpuMs, 1000);
  // Without the reset the peak could date from building the file or from an earlier test, and
  // would say nothing about the reading.
  if (peakReset) {
    EXPECT_LT(peakGrowthMB, 200);
  }
}

}  // namespace
