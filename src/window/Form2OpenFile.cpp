// Opening a song named from outside the window (the command line, a double
// click on a song in the file manager): the open button's own steps, with the
// file already chosen, so both roads stay one.
#include <utility>

#include "platform/FileDialogs.h"
#include "window/Form2.h"

namespace {

// Answers the open dialog with the file given before askOpenName returns, so
// the window has its own dialogs back before anything else runs.
class ChosenFile : public platform::FileDialogs {
 public:
  explicit ChosenFile(QString path) : path_(std::move(path)) {}
  void askSaveName(QWidget*, const QString&, const QString&, const QString&,
                   platform::FileChoice done) override {
    done(std::nullopt);
  }
  void askOpenName(QWidget*, const QString&, const QString&, const QString&,
                   platform::FileChoice done) override {
    done(path_);
  }

 private:
  QString path_;
};

}  // namespace

void Form2::openFile(const QString& path) {
  ChosenFile chosen(path);
  platform::FileDialogs* dialogs = std::exchange(services_.dialogs, &chosen);
  openClick();
  services_.dialogs = dialogs;
}
