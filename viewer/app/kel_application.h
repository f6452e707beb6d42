#pragma once

#include <QApplication>

namespace keldoc {

// The application object: an exception that ends an event handler is logged, and the program
// goes on with the next event.
class KelApplication : public QApplication {
 public:
  KelApplication(int& argc, char** argv);
  bool notify(QObject* receiver, QEvent* event) override;
};

}  // namespace keldoc
