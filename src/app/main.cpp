#include <QApplication>
#include <QDesktopServices>
#include <QMessageBox>
#include <QSettings>
#include <QStandardPaths>
#include <QUrl>
#include <csignal>

#include "midi/MidiOut.h"
#include "platform/ApplicationKeyState.h"
#include "platform/FileDialogs.h"
#include "platform/MouseButtonState.h"
#include "platform/QtTimerFactory.h"
#include "platform/midi/SystemMidi.h"
#include "song/TimeSeededUniformSource.h"
#include "window/Form2.h"

int main(int argc, char** argv) {
  // A file-size limit reached while recording must fail the write (and end
  // the recording with a message), not kill the program.
  std::signal(SIGXFSZ, SIG_IGN);
  QApplication app(argc, argv);
  QApplication::setOrganizationName("Tastiva");
  QApplication::setApplicationName("Tastiva");

  MidiOut::setSystem(&platform::systemMidi());

  const QSettings settings;
  Form2Services services;
  services.timers = &platform::programTimers();
  services.keySources = &platform::applicationKeyboard();
  services.mouse = &platform::systemMouseButtons();
  services.dialogs = &platform::systemFileDialogs();
  static song::TimeSeededUniformSource random;
  services.random = &random;
  services.beep = [] { QApplication::beep(); };
  services.tell = [](const QString& sentence) {
    auto* box = new QMessageBox(QMessageBox::Warning, "Tastiva", sentence, QMessageBox::Ok);
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->open();  // no nested event loop: the instrument keeps playing
  };
  services.dataFolder =
      QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) + "/Tastiva/";
  services.donationAddress = settings.value("links/donation").toString();
  services.openUrl = [](const QString& url) { QDesktopServices::openUrl(QUrl(url)); };

  try {
    Form2 window(std::move(services));
    window.show();
    return app.exec();
  } catch (const std::exception& error) {
    QMessageBox::critical(nullptr, "Tastiva",
                          QObject::tr("Tastiva could not start: %1").arg(QString::fromLocal8Bit(error.what())));
    return 1;
  }
}
