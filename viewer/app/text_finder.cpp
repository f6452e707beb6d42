/*
 * Searches a book on a worker while the owner's thread keeps the results and the current match.
 * The worker posts each page's matches as a queued call to receive, so the match state needs no
 * lock. A page without a value has not been searched, while an empty list means nothing was found
 * there. A requested step waits in pending_ and is tried again after each page arrives.
 */
#include "text_finder.h"

#include <algorithm>

#include "page_text_cache.h"

namespace keldoc {

TextFinder::TextFinder(QObject* parent) : QObject(parent) {}

// The worker posts to this object, so it must end before the members go.
TextFinder::~TextFinder() { stop(); }

void TextFinder::stop() {
  // Cancelling comes before the wait, which would otherwise last until the whole book was
  // searched.
  if (cancelled_) cancelled_->cancel();
  pool_.waitForDone();
  cancelled_.reset();
  // Results the old worker queued may still be delivered after the wait; the new number makes
  // receive drop them.
  ++generation_;
  pages_.clear();
  searched_ = 0;
  count_ = 0;
  current_ = Match();
  pending_.reset();
}

void TextFinder::start(std::shared_ptr<PageTextCache> cache, const QString& needle,
                       TextFolding folding, int from, bool goToFirst) {
  stop();
  if (!cache || needle.isEmpty()) {
    emit progress(0, true);
    return;
  }
  const int pageCount = cache->pageCount();
  pages_.resize(size_t(pageCount));
  if (pageCount == 0) {
    emit progress(0, true);
    return;
  }
  from = std::clamp(from, 0, pageCount - 1);
  if (goToFirst) pending_ = Step{true, from};
  cancelled_ = std::make_shared<CancelFlag>();
  pool_.start([this, cache, needle, folding, from, pageCount, cancelled = cancelled_,
               generation = generation_] {
    for (int k = 0; k < pageCount; ++k) {
      // With 5 pages and from 3, the order is 3, 4, 0, 1, 2.
      const int page = (from + k) % pageCount;
      // A search stopped part way through a page's capture goes no further.
      const std::shared_ptr<const PageText> text = cache->page(page, cancelled.get());
      if (cancelled->cancelled()) return;
      std::vector<TextRange> found = findInPage(*text, needle, folding);
      QMetaObject::invokeMethod(
          this,
          [this, generation, page, found = std::move(found)]() mutable {
            receive(generation, page, std::move(found));
          },
          Qt::QueuedConnection);
    }
  });
  emit progress(0, false);
}

void TextFinder::receive(int generation, int page, std::vector<TextRange> found) {
  if (generation != generation_) return;
  count_ += int(found.size());
  pages_[size_t(page)] = std::move(found);
  ++searched_;
  emit progress(count_, finished());
  takePendingStep();
}

const std::vector<TextRange>& TextFinder::matches(int page) const {
  static const std::vector<TextRange> none;
  if (page < 0 || page >= int(pages_.size()) || !pages_[size_t(page)]) return none;
  return *pages_[size_t(page)];
}

int TextFinder::currentNumber() const {
  // Pages before the current one may still be unsearched after a start in mid-book, so the number
  // waits for the end.
  if (current_.page < 0 || !finished()) return 0;
  int before = 0;
  for (int page = 0; page < current_.page; ++page) before += int(matches(page).size());
  return before + current_.index + 1;
}

void TextFinder::step(bool forward, int from) {
  if (pages_.empty()) return;
  // The user went to another page since: the search goes on from there.
  if (current_.page != from) current_ = Match();
  pending_ = Step{forward, std::clamp(from, 0, int(pages_.size()) - 1)};
  takePendingStep();
}

void TextFinder::takePendingStep() {
  if (!pending_) return;
  const int pageCount = int(pages_.size());
  const bool forward = pending_->forward;
  const int start = current_.page >= 0 ? current_.page : pending_->from;
  // Round the book and back to the first page, whose other matches come last.
  for (int k = 0; k <= pageCount; ++k) {
    // Adding pageCount keeps a backward step in range: from page 0 of 5, -1 % 5 is -1, which
    // becomes 4.
    const int page = ((start + (forward ? k : -k)) % pageCount + pageCount) % pageCount;
    if (!pages_[size_t(page)]) return;  // not searched yet: wait for it
    const std::vector<TextRange>& found = *pages_[size_t(page)];
    if (found.empty()) continue;
    int index = forward ? 0 : int(found.size()) - 1;
    // Only the first visit moves on from the current match. When the loop comes back at k ==
    // pageCount, it takes the page's first or last match, so a sole match is found again.
    if (k == 0 && current_.page == page) {
      index = current_.index + (forward ? 1 : -1);
      if (index < 0 || index >= int(found.size())) continue;
    }
    current_ = Match{page, index};
    // Cleared before the signal, so that a step asked for by a receiver is not wiped.
    pending_.reset();
    emit currentChanged(page, found[size_t(index)]);
    return;
  }
  pending_.reset();  // nothing found anywhere
}

}  // namespace keldoc
