#pragma once

#include <QObject>
#include <QString>
#include <QThread>
#include <exception>
#include <functional>
#include <memory>
#include <vector>

#include "document_loader.h"

namespace keldoc {

// Reads documents for the window on threads of their own, so that the window goes on painting
// and answering meanwhile. One load is wanted at a time: starting another cancels the one that
// runs, whose result is dropped. A finished load is handed back on the loader's thread, through
// its event loop.
class BookLoader : public QObject {
  Q_OBJECT

 public:
  // How a load ended: its result, or what it threw before a book could come of it.
  struct Outcome {
    QString path;
    LoadResult result;
    std::exception_ptr failure;
  };
  using Finished = std::function<void(Outcome& outcome)>;

  // The regional settings must outlive the loader.
  explicit BookLoader(const RegionalSettings& regional, QObject* parent = nullptr);
  // Cancels what still runs and waits for its threads.
  ~BookLoader() override;

  // Reads the file; `finished` runs once it is read, unless another load or cancel() came first.
  void start(const QString& path, Finished finished);
  // Drops the load that runs: its thread stops at the next element.
  void cancel();
  bool running() const { return current_ != nullptr; }
  // The file the running load reads; empty when none runs.
  QString path() const;

 signals:
  void runningChanged(bool running);

 private:
  struct Run;
  void finish(const std::shared_ptr<Run>& run, Outcome& outcome);

  const RegionalSettings& regional_;
  std::shared_ptr<Run> current_;
  // Every thread started and not yet seen finished; cancelled ones run on to their next element.
  std::vector<std::unique_ptr<QThread>> threads_;
};

}  // namespace keldoc
