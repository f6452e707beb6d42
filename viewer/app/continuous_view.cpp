/*
 * Shows a book as one column of equally large sheets and converts between scroll position, page
 * index and millimetres on a page. Scrolling and resizing lead to fetchVisiblePages, which asks
 * the renderer for the pages near the view; their pictures come back through keep, and paintEvent
 * draws what is there. The scroll bars hold the position, while pageInView_ remembers the page
 * last asked for or announced. The page count and sheet size must be set before the scroll range,
 * which is worked out from them.
 */
#include "continuous_view.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <algorithm>
#include <climits>

#include "device_units.h"
#include "kel_book.h"
#include "page_raster.h"
#include "scrolling.h"
#include "text_layer.h"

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
  // Taken first, because the new scroll range can move the bar and so change pageInView_.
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
  // Puts the sheet one gap below the view's top, so page 0 gives 0. The bar cuts the value to its
  // range, which is why a last page may stop lower.
  verticalScrollBar()->setValue(int(std::min<qint64>(pageTop(index) - kGap, INT_MAX)));
  scrollingToPage_ = false;
  pageInView_ = index;
}

int ContinuousView::pageInView() const {
  if (pageCount_ == 0 || stride() <= 0) return -1;
  const int middle = verticalScrollBar()->value() + viewport()->height() / 2;
  // Pages change over in the middle of a gap. With sheets 1000 pixels high the stride is 1012;
  // page 0 ends at 1012, page 1 starts at 1024, and the change comes at 1018.
  return std::clamp((middle - kGap / 2) / stride(), 0, pageCount_ - 1);
}

QSize ContinuousView::fitRoom(ZoomFit fit) const {
  return keldoc::fitRoom(*this, fit, QSize(2 * kGap, 2 * kGap));
}

void ContinuousView::updateScrollRange() {
  const QSize view = viewport()->size();
  // The top of the page after the last one, so the gap below the last sheet counts. Three sheets
  // of 1000 pixels make 12 + 3 * 1012 = 3048, and a view 800 high scrolls up to 2248.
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
  // The + 1 takes in the page after the view, so that it is asked for before it scrolls in.
  const int last =
      std::clamp((top + viewport()->height() - kGap) / stride() + 1, 0, pageCount_ - 1);
  QSet<int> wanted;
  for (int index = first; index <= last; ++index) wanted.insert(index);
  renderer_.forgetAllBut(wanted);
  // Dropping the pictures of other pages ties memory to the view and not to the length of the
  // book; a page that returns is requested anew.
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
  // showPage sets pageInView_ itself. Without this test its scrolling could announce a
  // neighbouring page where the column ends early.
  if (scrollingToPage_) return;
  const int page = pageInView();
  if (page == pageInView_) return;
  pageInView_ = page;
  if (page >= 0) emit pageInViewChanged(page);
  announcePage(this);
}

void ContinuousView::keep(int index, const QImage& image, const QStringList& drawingNotices) {
  pages_.insert(index, image);
  if (!drawingNotices.isEmpty()) emit notices(drawingNotices);
  viewport()->update();
}

int ContinuousView::sheetLeft() const {
  // Centred while the view is wide enough, otherwise one gap in: a sheet 600 wide in a view of 800
  // starts at 100, one of 1000 at 12 less the scroll.
  return std::max(kGap, (viewport()->width() - sheet_.width()) / 2) -
         horizontalScrollBar()->value();
}

double ContinuousView::pixelsPerMillimetre() const {
  return PixelsPerMillimetre(renderer_.scale().dx, renderer_.scale().zoom);
}

std::pair<int, QPointF> ContinuousView::pageAt(const QPointF& point) const {
  if (pageCount_ == 0 || stride() <= 0) return {-1, {}};
  const double y = point.y() + verticalScrollBar()->value();
  // Just above the first sheet the quotient lies between -1 and 0 and is cut to 0; the onSheet
  // test below turns such a point away, as it does one in a gap.
  const int index = int((y - kGap) / stride());
  if (index < 0 || index >= pageCount_) return {-1, {}};
  const QPointF onSheet(point.x() - sheetLeft(), y - double(pageTop(index)));
  if (onSheet.x() < 0 || onSheet.y() < 0 || onSheet.x() > sheet_.width() ||
      onSheet.y() > sheet_.height())
    return {-1, {}};
  return {index, onSheet / pixelsPerMillimetre()};
}

void ContinuousView::setTextLayer(TextLayer* layer) {
  text_ = layer;
  // Moves without a button held must arrive too, for the cursor to change over text.
  viewport()->setMouseTracking(true);
  connect(layer, &TextLayer::changed, this, [this] {
    viewport()->update();
    announceSelection(this, *this);
  });
}

QPoint ContinuousView::globalPoint(const QPointF& mm) const {
  const QPointF onSheet = mm * pixelsPerMillimetre();
  const double top = double(pageTop(pageInView())) - verticalScrollBar()->value();
  return viewport()->mapToGlobal(QPointF(sheetLeft() + onSheet.x(), top + onSheet.y())).toPoint();
}

QPointF ContinuousView::pageMillimetres(const QPoint& global) const {
  const auto [index, mm] = pageAt(viewport()->mapFromGlobal(QPointF(global)));
  // A point on another page lies on no character of the page read.
  return index == pageInView() ? mm : QPointF(-1e9, -1e9);
}

void ContinuousView::reveal(int index, const QRectF& mm) {
  const double scale = pixelsPerMillimetre();
  const qint64 top = pageTop(index) + qint64(mm.top() * scale);
  const qint64 bottom = pageTop(index) + qint64(mm.bottom() * scale);
  QScrollBar* bar = verticalScrollBar();
  // Scrolls only when some part is out of view, then puts the top a third of the way down: a top
  // at 5000 in a view 900 high scrolls to 4700.
  if (top >= bar->value() && bottom <= bar->value() + viewport()->height()) return;
  bar->setValue(int(std::clamp<qint64>(top - viewport()->height() / 3, 0, INT_MAX)));
}

void ContinuousView::mousePressEvent(QMouseEvent* event) {
  const auto [index, mm] = pageAt(event->position());
  if (!text_ || event->button() != Qt::LeftButton)
    return QAbstractScrollArea::mousePressEvent(event);
  if (index < 0)
    text_->clearSelection();
  else
    text_->press(index, mm);
}

void ContinuousView::mouseMoveEvent(QMouseEvent* event) {
  const auto [index, mm] = pageAt(event->position());
  // Off the sheets a drag is not passed on, so the selection stays as the last move over a page
  // left it.
  if (!text_ || index < 0) {
    viewport()->unsetCursor();
    return QAbstractScrollArea::mouseMoveEvent(event);
  }
  if (event->buttons() & Qt::LeftButton) text_->drag(index, mm);
  if (text_->overText(index, mm))
    viewport()->setCursor(Qt::IBeamCursor);
  else
    viewport()->unsetCursor();
}

void ContinuousView::paintEvent(QPaintEvent*) {
  if (pageCount_ == 0) return;
  QPainter painter(viewport());
  const int left = sheetLeft();
  const int top = verticalScrollBar()->value();
  const int first = std::max(0, (top - kGap) / stride());
  for (int index = first; index < pageCount_; ++index) {
    const QRect sheet(QPoint(left, int(pageTop(index) - top)), sheet_);
    if (sheet.top() > viewport()->height()) break;
    // A page whose picture has not come yet is drawn as a white sheet; keep asks for a repaint
    // when it arrives.
    const auto drawn = pages_.constFind(index);
    if (drawn != pages_.constEnd())
      painter.drawImage(sheet, *drawn);
    else
      painter.fillRect(sheet, Qt::white);
    if (text_) text_->paint(painter, index, sheet.topLeft(), pixelsPerMillimetre());
  }
}

void ContinuousView::resizeEvent(QResizeEvent* event) {
  QAbstractScrollArea::resizeEvent(event);
  // The range comes first, since it can move the bar, whose value the fetch reads.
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
