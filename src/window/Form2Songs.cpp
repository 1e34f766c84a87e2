// The song commands of the window: record (with the song-name panel), play,
// stop, lock, save, open, and the random player.
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QSaveFile>
#include <cmath>

#include "song/SongHeader.h"
#include "song/TimeSeededUniformSource.h"
#include "song/WorkingFile.h"
#include "window/Form2.h"
#include "window/PictureButton.h"
#include "window/SongNamePanel.h"

namespace {

using pictures::ButtonFace;

// The song file type of the dialogs: the description "  *.kzl(KZ音乐文件 )"
// with the pattern *.kzl.
const QString kSongFilter = QStringLiteral("  *.kzl(KZ音乐文件 ) (*.kzl)");

song::KeyboardSettings settingsOf(const MIDi& keyboard) {
  return {keyboard.Tone(), keyboard.Intensity(), keyboard.Instrument(), keyboard.Pitch(),
          keyboard.Silencer()};
}

// Blanks (U+0020 only) off both ends.
QString withoutBlanksAtEnds(QString text) {
  while (text.startsWith(' ')) text.remove(0, 1);
  while (text.endsWith(' ')) text.chop(1);
  return text;
}

// A copy that replaces the target only once it is complete, read in pieces
// so a large file never has to fit in memory. Only regular files are
// copied: a device such as /dev/zero never ends and a pipe may never answer.
bool copyWhole(const QString& from, const QString& to) {
  const QFileInfo sourceInfo(from);
  if (!sourceInfo.isFile()) return false;
  if (sourceInfo.canonicalFilePath() == QFileInfo(to).canonicalFilePath()) return false;
  QFile source(from);
  if (!source.open(QIODevice::ReadOnly)) return false;
  QSaveFile target(to);
  if (!target.open(QIODevice::WriteOnly)) return false;
  QByteArray piece(64 * 1024, Qt::Uninitialized);
  for (;;) {
    const qint64 got = source.read(piece.data(), piece.size());
    if (got == 0) break;
    if (got < 0 || target.write(piece.constData(), got) != got) {
      target.cancelWriting();
      return false;
    }
  }
  return target.commit();
}

// What the user is told when a recording did not end cleanly.
QString sentenceForEnd(song::Recorder::EndOutcome outcome, const QString& error) {
  using Outcome = song::Recorder::EndOutcome;
  switch (outcome) {
    case Outcome::EndNotWritten:
      return Form2::tr("The end of the recording could not be written to the song file (%1); "
                       "every note before it is kept.")
          .arg(error);
    case Outcome::PutBack:
      return Form2::tr("The song file was deleted or replaced during the recording, so the recording "
                       "has been written back to it.");
    case Outcome::Lost:
      return Form2::tr("The song file was deleted or replaced during the recording, and the recording "
                       "could not be written back to it (%1).")
          .arg(error);
    case Outcome::Ended: break;
  }
  return {};
}

}  // namespace

QString Form2::workingFile() const { return song::workingFilePath(programFolder_); }

void Form2::setButtonsEnabled(std::initializer_list<int> indexes, bool enabled) {
  for (int i : indexes) com_[i]->setEnabled(enabled);
}

// ---- Recorder ----

void Form2::recordClick() {
  if (recorder_->recording()) {
    recordOff();
    return;
  }
  recorder_->setRecording(true);
  com_[2]->setEnabled(false);
  if (services_.beep) services_.beep();
  midi1_->setEnabled(false);
  midi2_->setEnabled(false);
  setButtonsEnabled({0, 1, 2, 3, 4, 5, 6, 7}, false);
  // The sequence goes on when OK is clicked (recordOnContinue).
  songNamePanel_->show();
  songNamePanel_->raise();
  songNamePanel_->Text1().setFocus();
}

void Form2::Command1Click() {
  songNamePanel_->hide();
  midi1_->setEnabled(true);
  midi2_->setEnabled(true);
  setButtonsEnabled({0, 1, 5, 6, 7}, true);
  label3_->setText(songNamePanel_->Text1().text());
  label9_->setText(songNamePanel_->Text2().text());
  if (recorder_->recording() && !recorder_->fileOpen()) recordOnContinue();
}

void Form2::recordOnContinue() {
  com_[1]->paintFace(ButtonFace::Lit);
  const bool created = recorder_->begin(workingFile(), label3_->text(), label9_->text(),
                                        settingsOf(*midi2_), settingsOf(*midi1_));
  // Not created: the old song is still there; created but the settings
  // block failed: what was written stays.
  if (!created && !recorder_->fileOpen())
    endRecordingOnFailure(tr("The recording could not start because the song file could not be "
                             "replaced (%1).")
                              .arg(recorder_->errorText()));
  else if (!created)
    recordingFailed();
}

void Form2::recordOff() {
  recorder_->setRecording(false);
  setButtonsEnabled({2, 3, 4}, true);
  com_[1]->paintFace(ButtonFace::Normal);
  const song::Recorder::EndOutcome outcome = recorder_->end();
  if (outcome != song::Recorder::EndOutcome::Ended && services_.tell)
    services_.tell(sentenceForEnd(outcome, recorder_->errorText()));
}

void Form2::appendRecord(const song::RecordBytes& record) {
  if (!recorder_->appendRecord(record)) recordingFailed();
}

void Form2::RecordNote(std::int16_t& key) {
  if (!recorder_->RecordNote(key)) recordingFailed();
}

void Form2::recordingFailed() {
  // The song file cannot take more: the recording ends here and keeps what
  // reached the file.
  endRecordingOnFailure(tr("The recording stopped because the song file could not be written (%1); "
                           "everything recorded before that is kept.")
                            .arg(recorder_->errorText()));
}

void Form2::endRecordingOnFailure(const QString& sentence) {
  recorder_->abandon();
  recorder_->setRecording(false);
  setButtonsEnabled({2, 3, 4}, true);
  com_[1]->paintFace(ButtonFace::Normal);
  if (services_.tell) services_.tell(sentence);
}

// ---- Player ----

void Form2::playClick() {
  // A working file that can be neither opened nor created leaves everything as it was.
  if (!player_->start(workingFile())) return;
  midi1_->setEnabled(false);
  midi2_->setEnabled(false);
  com_[1]->setEnabled(false);
}

void Form2::stopClick() {
  if (recorder_->recording()) {
    recordOff();
    return;
  }
  player_->stop();
  playbackEnded();
}

void Form2::playbackEnded() {
  com_[1]->setEnabled(true);
  midi1_->setEnabled(true);
  midi2_->setEnabled(true);
}

void Form2::lockClick() {
  player_->setLocked(!player_->locked());
  com_[8]->paintFace(player_->locked() ? ButtonFace::Lit : ButtonFace::Normal);
}

void Form2::switchKeyboard(std::int16_t keyboard) {
  if (keyboard == 1) active_ = midi1_.get();
  if (keyboard == 2) active_ = midi2_.get();
}

bool Form2::applySetting(const song::SongRecord& record) {
  const std::int16_t b = record.number;
  switch (record.kind) {
    case song::RecordKind::Tone:
      active_->setTone(b);
      return setComDeviesIndex(b);
    case song::RecordKind::Intensity:
      active_->setIntensity(b);
      knobTop_[2] = (128.0 - b) * 7.5 + 360;
      placeKnob(2);
      return true;
    case song::RecordKind::Instrument:
      active_->setInstrument(b);
      return setComSoundsIndex(b);
    case song::RecordKind::Pitch:
      active_->setPitch(b);
      knobTop_[1] = (4 - active_->Pitch() / 12.0) * 240 + 360;
      placeKnob(1);
      return true;
    case song::RecordKind::Silencer:
      active_->setSilencer(record.valueIsTrue);
      com_[6]->paintFace(active_->Silencer() ? ButtonFace::Lit : ButtonFace::Normal);
      return true;
    default:
      return true;
  }
}

void Form2::playNote(std::int16_t key, std::int16_t nTime) { active_->Play(key, nTime); }

// ---- Save and open ----

void Form2::saveClick() {
  QString proposed = withoutBlanksAtEnds(label3_->text());
  proposed.remove('/');
  proposed.remove('\\');
  fileName_ = proposed;
  services_.dialogs->askSaveName(this, musicFolder(), fileName_, kSongFilter,
                                 [this](std::optional<QString> path) {
                                   if (!path) return;
                                   fileName_ = *path;
                                   // A playback holds the working file.
                                   if (player_->playing()) return;
                                   if (!QFileInfo::exists(workingFile())) return;
                                   copyWhole(workingFile(), *path);
                                 });
}

void Form2::openClick() {
  services_.dialogs->askOpenName(this, musicFolder(), fileName_, kSongFilter,
                                 [this](std::optional<QString> path) {
                                   if (!path) return;
                                   fileName_ = *path;
                                   if (player_->playing()) return;
                                   if (!copyWhole(*path, workingFile())) return;
                                   const song::SongHeader header = song::readHeader(workingFile());
                                   if (header.songName) label3_->setText(*header.songName);
                                   if (header.performer) label9_->setText(*header.performer);
                                   if (!header.songName || !header.performer) return;
                                   playClick();
                                 });
}

// ---- Random player ----

void Form2::randomClick() { timer4_->setEnabled(!timer4_->isEnabled()); }

void Form2::Timer4Tick() {
  const float now = services_.timeOfDay ? services_.timeOfDay() : song::secondsSinceMidnight();
  const song::RandomStep step = song::drawRandomStep(*services_.random, now);
  timer4_->setInterval(step.intervalMs);
  // The key stays lit for the interval as the timer took it.
  active_->Play(step.keyIndex, song::nTimeForInterval(timer4_->interval()));
}
