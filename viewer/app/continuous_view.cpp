#include "continuous_view.h"

#include <QKeyEvent>
#include <QPainter>
#include <QScrollBar>
#include <algorithm>
#include <climits>

#include "kel_book.h"
#include "page_raster.h"
#include "scrolling.h"

namespace keldoc {
namespace {

// Space around and between the sheets.
constexpr int kGap = 12;

}  // namespace

ContinuousView::ContinuousView(const RegionalSettings& regional, const SystemColors& systemColors,
                               QWidget* parent)
    : QAbstractScrollArea(parent), renderer_(regional, systemColors) {
  setObjectName(QStringLiteral("ContinuousView"));
  setFocusPolicy(Qt::StrongFocus);
  viewport()->setBackgroundRole(QPalette::Button);
  viewport()->setAutoFillBackground(true);
  connect(&renderer_, &PageRenderer::rendered, this, &ContinuousView::keep);
}

void ContinuousView::showBook(const TKelBook* book, const PageScale& scale) {
  const int shown = pageInView_;
  renderer_.reset(book, scale);
  warmedAround_ = {-1, -1};
  pages_.clear();
  pageCount_ = book ? book->count() : 0;
  sheet_ = book ? sheetSize(*book, scale.dx, scale.dy, scale.zoom) : QSize();
  updateScrollRange();
  if (shown >= 0) showPage(std::min(shown, pageCount_ - 1));
  fetchVisiblePages();
  viewport()->update();
}

int ContinuousView::stride() const { return sheet_.height() + kGap; }

qint64 ContinuousView::pageTop(int index) const { return kGap + qint64(index) * stride(); }

void ContinuousView::showPage(int index) {
  if (pageCount_ == 0) return;
  index = std::clamp(index, 0, pageCount_ - 1);
  // The page asked for is the page in view, even where the column ends before it reaches
  // the top.
  scrollingToPage_ = true;
  verticalScrollBar()->setValue(int(std::min<qint64>(pageTop(index) - kGap, INT_MAX)));
  scrollingToPage_ = false;
  pageInView_ = index;
}

int ContinuousView::pageInView() const {
  if (pageCount_ == 0 || stride() <= 0) return -1;
  const int middle = verticalScrollBar()->value() + viewport()->height() / 2;
  return std::clamp((middle - kGap / 2) / stride(), 0, pageCount_ - 1);
}

QSize ContinuousView::fitRoom(ZoomFit fit) const {
  return keldoc::fitRoom(*this, fit, QSize(2 * kGap, 2 * kGap));
}

void ContinuousView::updateScrollRange() {
  const QSize view = viewport()->size();
  const qint64 columnHeight = pageTop(pageCount_);
  verticalScrollBar()->setRange(0,
                                int(std::clamp<qint64>(columnHeight - view.height(), 0, INT_MAX)));
  verticalScrollBar()->setPageStep(view.height());
  verticalScrollBar()->setSingleStep(kLineStep);
  horizontalScrollBar()->setRange(0, std::max(0, sheet_.width() + 2 * kGap - view.width()));
  horizontalScrollBar()->setPageStep(view.width());
}

void ContinuousView::fetchVisiblePages() {
  if (pageCount_ == 0 || stride() <= 0) return;
  const int top = verticalScrollBar()->value();
  const int first = std::clamp((top - kGap) / stride(), 0, pageCount_ - 1);
  const int last =
      std::clamp((top + viewport()->height() - kGap) / stride() + 1, 0, pageCount_ - 1);
  QSet<int> wanted;
  for (int index = first; index <= last; ++index) wanted.insert(index);
  renderer_.forgetAllBut(wanted);
  for (auto it = pages_.begin(); it != pages_.end();)
    it = wanted.contains(it.key()) ? std::next(it) : pages_.erase(it);
  // The one after the view last, so that the pages in view come first.
  for (int index = last; index >= first; --index)
    if (!pages_.contains(index)) renderer_.request(index);
  // Then the pictures of the pages just beyond the view, once for each view.
  if (warmedAround_ != std::pair(first, last)) {
    warmedAround_ = {first, last};
    renderer_.warmPictures({last + 1, first - 1});
  }
}

void ContinuousView::followPageInView() {
  if (scrollingToPage_) return;
  const int page = pageInView();
  if (page == pageInView_) return;
  pageInView_ = page;
  if (page >= 0) emit pageInViewChanged(page);
}

void ContinuousView::keep(int index, const QImage& image, const QStringList& drawingNotices) {
  pages_.insert(index, image);
  if (!drawingNotices.isEmpty()) emit notices(drawingNotices);
  viewport()->update();
}

void ContinuousView::paintEvent(QPaintEvent*) {
  if (pageCount_ == 0) return;
  QPainter painter(viewport());
  const int left =
      std::max(kGap, (viewport()->width() - sheet_.width()) / 2) - horizontalScrollBar()->value();
  const int top = verticalScrollBar()->value();
  const int first = std::max(0, (top - kGap) / stride());
  for (int index = first; index < pageCount_; ++index) {
    const QRect sheet(QPoint(left, int(pageTop(index) - top)), sheet_);
    if (sheet.top() > viewport()->height()) break;
    const auto drawn = pages_.constFind(index);
    if (drawn != pages_.constEnd())
      painter.drawImage(sheet, *drawn);
    else
      painter.fillRect(sheet, Qt::white);
  }
}

void ContinuousView::resizeEvent(QResizeEvent* event) {
  QAbstractScrollArea::resizeEvent(event);
  updateScrollRange();
  fetchVisiblePages();
}

void ContinuousView::scrollContentsBy(int, int) {
  fetchVisiblePages();
  followPageInView();
  viewport()->update();
}

void ContinuousView::keyPressEvent(QKeyEvent* event) {
  if (const std::optional<int> step = scrollStep(*event, *verticalScrollBar())) {
    verticalScrollBar()->setValue(verticalScrollBar()->value() + *step);
    return;
  }
  QAbstractScrollArea::keyPressEvent(event);
}

}  // namespace keldoc
