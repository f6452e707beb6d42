/*
 * Draws pages on pool threads and returns them to the owner's thread. An index passes from request
 * through queue_ to renderNext, then by a queued call to deliver, which emits rendered if the page
 * is still wanted. queueMutex_ guards both queues and drawings_, while requested_ and job_ stay
 * with the owner's thread and workers get a copy of the job. Each reset raises the generation,
 * which marks results of earlier jobs as stale.
 */
#include "page_renderer.h"

#include <QMutexLocker>
#include <algorithm>

#include "drawing_context.h"
#include "kel_book.h"
#include "page_raster.h"

namespace keldoc {

PageRenderer::PageRenderer(const RegionalSettings& regional, const SystemColors& systemColors,
                           QObject* parent)
    : QObject(parent), regional_(regional), systemColors_(systemColors) {}

PageRenderer::~PageRenderer() { reset(nullptr, {}); }

// The order matters: the queues are emptied first so that waiting tasks find nothing to do, then
// running drawings are cancelled, and only after the wait is the job replaced. Pages already
// posted to the owner's thread carry the old generation and are dropped by deliver.
void PageRenderer::reset(const TKelBook* book, const PageScale& scale) {
  forgetAllBut({});
  warmPictures({});
  {
    QMutexLocker lock(&queueMutex_);
    for (Drawing& drawing : drawings_) drawing.stop.cancel();
  }
  // The book may go once this returns: the workers are let finish the objects in hand.
  pool_.waitForDone();
  requested_.clear();
  job_ = Job{book, scale, job_.generation + 1};
}

void PageRenderer::request(int index) {
  if (!job_.book || requested_.contains(index)) return;
  requested_.insert(index);
  {
    QMutexLocker lock(&queueMutex_);
    queue_.push_back(index);
  }
  // One task per request; each draws the latest request still waiting when it starts.
  pool_.start([this, job = job_] { renderNext(job); });
}

void PageRenderer::forgetAllBut(const QSet<int>& keep) {
  requested_.removeIf([&](int index) { return !keep.contains(index); });
  QMutexLocker lock(&queueMutex_);
  queue_.erase(std::remove_if(queue_.begin(), queue_.end(),
                              [&](int index) { return !keep.contains(index); }),
               queue_.end());
  // Warming is no request, so it is left running here; reset cancels it separately.
  for (Drawing& drawing : drawings_)
    if (!drawing.warming && !keep.contains(drawing.index)) drawing.stop.cancel();
}

// Taking an index off its queue and registering it happen under one lock, so a cancel never misses
// a page in between. The list keeps the reference valid while other workers add and remove
// entries.
PageRenderer::Drawing& PageRenderer::startDrawing(int index, bool warming) {
  // Called with queueMutex_ held.
  Drawing& drawing = drawings_.emplace_back();
  drawing.index = index;
  drawing.warming = warming;
  return drawing;
}

// Compares addresses, since one index can be in drawings_ twice, for instance when it is asked for
// again while its cancelled drawing winds down. The reference is dead afterwards.
void PageRenderer::finishDrawing(const Drawing& drawing) {
  QMutexLocker lock(&queueMutex_);
  drawings_.remove_if([&](const Drawing& d) { return &d == &drawing; });
}

void PageRenderer::warmPictures(const std::vector<int>& indexes) {
  size_t queued = 0;
  {
    QMutexLocker lock(&queueMutex_);
    warmQueue_.clear();
    if (!job_.book) return;
    // Indexes outside the book are skipped, so callers may pass the neighbours of the first or
    // last page unchecked.
    for (const int index : indexes)
      if (index >= 0 && index < job_.book->count()) warmQueue_.push_back(index);
    queued = warmQueue_.size();
  }
  // Below the pages' priority: a page asked for is drawn first.
  for (size_t i = 0; i < queued; ++i) pool_.start([this, job = job_] { warmNext(job); }, -1);
}

void PageRenderer::warmNext(const Job& job) {
  Drawing* drawing = nullptr;
  {
    QMutexLocker lock(&queueMutex_);
    if (warmQueue_.empty()) return;
    drawing = &startDrawing(warmQueue_.front(), true);
    warmQueue_.erase(warmQueue_.begin());
  }
  DrawingContext context(*job.book, regional_, systemColors_, &drawing->stop);
  const PageScale& s = job.scale;
  warmPagePictures(context, drawing->index, s.dx, s.dy, s.zoom, s.fontPixelsPerInch,
                   s.devicePixelRatio);
  finishDrawing(*drawing);
}

void PageRenderer::renderNext(const Job& job) {
  Drawing* drawing = nullptr;
  {
    QMutexLocker lock(&queueMutex_);
    if (queue_.empty()) return;
    drawing = &startDrawing(queue_.back(), false);
    queue_.pop_back();
  }
  const int index = drawing->index;
  DrawingContext context(*job.book, regional_, systemColors_, &drawing->stop);
  const PageScale& s = job.scale;
  QImage image =
      renderPage(context, index, s.dx, s.dy, s.zoom, s.fontPixelsPerInch, s.devicePixelRatio);
  // A page stopped part way is not shown; nobody wants it any more.
  const bool stopped = context.cancelled();
  finishDrawing(*drawing);
  if (stopped) return;
  if (s.reducedSide > 0)
    image = image.scaled(QSize(s.reducedSide, s.reducedSide) * s.devicePixelRatio,
                         Qt::KeepAspectRatio, Qt::SmoothTransformation);
  const QStringList notices = context.takeNotices();
  // Queued to the owner's thread; dropped if the renderer has gone meanwhile.
  QMetaObject::invokeMethod(
      this, [=, this] { deliver(job.generation, index, image, notices); }, Qt::QueuedConnection);
}

void PageRenderer::deliver(int generation, int index, const QImage& image,
                           const QStringList& notices) {
  // Removing the index also lets the page be requested again. If two drawings of it finish, the
  // first to arrive is emitted and the second finds no request.
  if (generation != job_.generation || !requested_.remove(index)) return;
  emit rendered(index, image, notices);
}

}  // namespace keldoc
