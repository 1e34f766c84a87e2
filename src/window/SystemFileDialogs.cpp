// SPDX-License-Identifier: GPL-3.0-or-later
#include "window/SystemFileDialogs.h"

#include <QApplication>
#include <QDir>
#include <QFileDialog>

namespace window {

namespace {

using platform::FileChoice;

// Opens Qt's file dialogs without blocking the caller. Both requests end in one function, which
// builds a new dialog, opens it and returns; the answer comes later through `done`, as a path or
// as nullopt. No state is kept between requests, so one shared object serves the whole program.
class QtFileDialogs final : public platform::FileDialogs {
 public:
  void askSaveName(const QString& title, const QString& folder, const QString& proposedName,
                   const QString& filter, FileChoice done) override {
    show(QFileDialog::AcceptSave, title, folder, proposedName, filter, std::move(done));
  }
  void askOpenName(const QString& title, const QString& folder, const QString& proposedName,
                   const QString& filter, FileChoice done) override {
    show(QFileDialog::AcceptOpen, title, folder, proposedName, filter, std::move(done));
  }

 private:
  static void show(QFileDialog::AcceptMode mode, const QString& title, const QString& folder,
                   const QString& proposedName, const QString& filter, FileChoice done) {
    // With no active window the parent is null, and the dialog stands on its own.
    auto* dialog = new QFileDialog(QApplication::activeWindow(), title);
    // No one keeps the pointer: closing deletes the dialog, and with it the connections that hold
    // `done`.
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->setAcceptMode(mode);
    dialog->setFileMode(mode == QFileDialog::AcceptOpen ? QFileDialog::ExistingFile
                                                        : QFileDialog::AnyFile);
    dialog->setDirectory(folder);
    // The filter shows its description only, not the patterns in parentheses.
    dialog->setOption(QFileDialog::HideNameFilterDetails);
    dialog->setNameFilter(filter);
    dialog->setDefaultSuffix(QString());
    if (!proposedName.isEmpty()) dialog->selectFile(proposedName);
    dialog->setWindowModality(Qt::WindowModal);
    // A chosen file sends both fileSelected and finished. The two handlers share this flag so that
    // `done` is not called twice; it has to be set before finished is handled.
    auto answered = std::make_shared<bool>(false);
    QObject::connect(dialog, &QFileDialog::fileSelected, dialog,
                     [done, answered](const QString& path) {
                       *answered = true;
                       done(path);
                     });
    // A cancel sends finished alone, so the flag is still false and the caller hears nullopt.
    QObject::connect(dialog, &QFileDialog::finished, dialog, [done, answered](int) {
      if (!*answered) done(std::nullopt);
    });
    dialog->open();
  }
};

}  // namespace

platform::FileDialogs& systemFileDialogs() {
  static QtFileDialogs dialogs;
  return dialogs;
}

}  // namespace window
