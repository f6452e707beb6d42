/*
 * Loads a document on a thread of its own and hands the outcome back through the event loop. Each
 * start makes a Run, shared by the loader and the thread, and current_ points to the one still
 * wanted. finish compares against it, so an outcome already queued when its load was cancelled is
 * dropped.
 */
#include "book_loader.h"

#include <algorithm>

namespace keldoc {

struct BookLoader::Run {
  QString path;
  CancelFlag cancel;
  Finished finished;
};

BookLoader::BookLoader(const RegionalSettings& regional, QObject* parent)
    : QObject(parent), regional_(regional) {}

BookLoader::~BookLoader() {
  cancel();
  // The threads use this and regional_, so they must end before the loader's members go.
  for (const std::unique_ptr<QThread>& thread : threads_) thread->wait();
}

void BookLoader::start(const QString& path, Finished finished) {
  const bool wasRunning = running();
  if (wasRunning) current_->cancel.cancel();
  // Only finished threads may go, as destroying a running QThread is fatal.
  std::erase_if(threads_,
                [](const std::unique_ptr<QThread>& thread) { return thread->isFinished(); });
  auto run = std::make_shared<Run>();
  run->path = path;
  run->finished = std::move(finished);
  current_ = run;
  threads_.emplace_back(QThread::create([this, run, path] {
    auto outcome = std::make_shared<Outcome>();
    outcome->path = path;
    LoadOptions options;
    options.regional = &regional_;
    options.cancel = &run->cancel;
    // An exception that left the thread's function would end the process.
    try {
      outcome->result = loadBook(DocumentSource::file(path), options);
    } catch (...) {
      outcome->failure = std::current_exception();
    }
    // The book was built here but is shown, and destroyed, on the loader's thread.
    QMetaObject::invokeMethod(
        this, [this, run, outcome] { finish(run, *outcome); }, Qt::QueuedConnection);
  }));
  threads_.back()->start();
  if (!wasRunning) emit runningChanged(true);
}

QString BookLoader::path() const { return current_ ? current_->path : QString(); }

void BookLoader::cancel() {
  if (!current_) return;
  current_->cancel.cancel();
  current_.reset();
  emit runningChanged(false);
}

void BookLoader::finish(const std::shared_ptr<Run>& run, Outcome& outcome) {
  if (run != current_) return;
  // Cleared before the callback runs, so that the callback can start another load.
  current_.reset();
  emit runningChanged(false);
  run->finished(outcome);
}

}  // namespace keldoc
