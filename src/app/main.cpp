#include <QApplication>
#include <QLabel>

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  QApplication::setApplicationName("Tastiva");
  QLabel placeholder("Tastiva");
  placeholder.show();
  return app.exec();
}
