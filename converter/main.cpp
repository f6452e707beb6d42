#include <QApplication>

#include "converter_window.h"

int main(int argc, char* argv[]) {
  QApplication app(argc, argv);
  keldoc::TForm1 Form1;
  Form1.show();
  return app.exec();
}
