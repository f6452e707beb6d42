#pragma once

#include <QObject>
#include <QString>
#include <memory>
#include <optional>
#include <vector>

#include "cancel_flag.h"
#include "task_group.h"
#include "text_search.h"

namespace keldoc {

class PageTextCache;

// Finds a text on every page of a book on a worker thread, from a given page on and round to
// it again, and steps from match to match across pages. Results arrive page by page on the
// owner's thread; a step that needs pages not searched yet is taken once they are.
class TextFinder : public QObject {
  Q_OBJECT

 public:
  struct Match {
    int page = -1;
    int index = -1;  // into matches(page)
  };

  explicit TextFinder(QObject* parent = nullptr);
  // Waits for the worker.
  ~TextFinder() override;

  // Starts over: searches the cache's pages for needle from page `from` on, going to the first
  // match found when goToFirst. An empty needle or no cache only stops the search in progress.
  void start(std::shared_ptr<PageTextCache> cache, const QString& needle, TextFolding folding,
             int from, bool goToFirst = true);
  // Stops searching, waits for the worker and forgets every match.
  void stop();

  const std::vector<TextRange>& matches(int page) const;
  // Matches found so far, and whether every page has been searched.
  int count() const { return count_; }
  bool finished() const { return searched_ == int(pages_.size()); }
  const Match& current() const { return current_; }
  // The current match's place among all of them, from 1; 0 while unknown.
  int currentNumber() const;
  // Goes to the next (or previous) match after the current one, round the book; without a
  // current match on page `from` (the page shown), to the first match from that page on (or
  // the last one up to it).
  void step(bool forward, int from);

 signals:
  // More pages were searched; count is the matches so far.
  void progress(int count, bool finished);
  // The current match moved: the page and characters to show.
  void currentChanged(int page, TextRange range);

 private:
  struct Step {
    bool forward;
    int from;
  };
  void receive(int generation, int page, std::vector<TextRange> found);
  // Takes the step asked for once the pages it passes over are searched.
  void takePendingStep();

  TaskGroup pool_{*QThreadPool::globalInstance()};
  std::shared_ptr<CancelFlag> cancelled_;  // the running search's
  int generation_ = 0;
  // Per page: its matches, and whether it has been searched yet.
  std::vector<std::optional<std::vector<TextRange>>> pages_;
  int searched_ = 0;
  int count_ = 0;
  Match current_;
  std::optional<Step> pending_;
};

}  // namespace keldoc
