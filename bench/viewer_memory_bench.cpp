// The viewer's memory with a document open: the window built on the offscreen platform opens
// FILE as the program does when started with it and shows its start page; once the pictures of the
// pages beside it have had time to be decoded, prints the peak resident memory in kB. bench/compare
// holds it to 400 MB with the album open on page 1.
#include <sys/resource.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QThread>
#include <cstdio>
#include <memory>

#include "kel_application.h"
#include "kel_book.h"
#include "kel_doc_main.h"

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  keldoc::KelApplication app(argc, argv);
  if (argc != 2) {
    std::fputs("Usage: viewer_memory_bench FILE\n", stderr);
    return 64;
  }
  // As the program starts with a document named: the screen's resolution, the load, the start
  // page drawn.
  auto window = std::make_unique<keldoc::TFKelDocMain>();
  window->show();
  QApplication::processEvents();
  // The window reads the document on a thread of its own.
  const bool started = window->FormCreate({QString::fromLocal8Bit(argv[1])});
  while (window->loading()) QApplication::processEvents(QEventLoop::WaitForMoreEvents);
  if (!started || !window->state().CurrentBook) {
    std::fputs("viewer_memory_bench: the document did not open\n", stderr);
    return 1;
  }
  QElapsedTimer waited;
  waited.start();
  while (waited.elapsed() < 3000) {
    QApplication::processEvents();
    QThread::msleep(10);
  }
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  std::printf("%ld\n", usage.ru_maxrss);
  std::fprintf(stderr, "decoded pictures held for drawing: %lld bytes\n",
               static_cast<long long>(window->state().CurrentBook->pictureCache().bytes()));
  return 0;
}
