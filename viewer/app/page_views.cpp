/*
 * Holds a single-sheet view and a column view in a stack and keeps their book, zoom and text layer
 * in step. The sheet is drawn directly in showPage, while the column gets the book and scale
 * through showColumn. Zoom and fit changes pass through refresh, which announces the zoom and
 * redraws the current view; the zoom bar has its own path. A shownZoom_ of 0 means that the
 * present book has not been drawn on the sheet.
 */
#include "page_views.h"

#include <QScrollBar>
#include <QTimer>
#include <algorithm>

#include "continuous_view.h"
#include "device_units.h"
#include "drawing_context.h"
#include "page_display.h"
#include "page_raster.h"
#include "scrolling.h"

namespace keldoc {

PageViews::PageViews(const RegionalSettings& regional, const SystemColors& systemColors,
                     QWidget* parent)
    : QStackedWidget(parent),
      sheet_(new PageDisplay),
      column_(new ContinuousView(regional, systemColors)),
      neighbours_(regional, systemColors),
      regional_(regional),
      systemColors_(systemColors),
      text_(regional, systemColors) {
  setObjectName(QStringLiteral("PageViews"));
  addWidget(sheet_);
  addWidget(column_);
  sheet_->setTextLayer(&text_);
  column_->setTextLayer(&text_);
  connect(column_, &ContinuousView::notices, this, &PageViews::notices);
}

void PageViews::setScreen(int dx, int dy, int fontPixelsPerInch) {
  dx_ = dx;
  dy_ = dy;
  fontPixelsPerInch_ = fontPixelsPerInch;
  text_.setScreen(dx, fontPixelsPerInch);
}

void PageViews::setBook(const TKelBook* book) {
  // Set before scale() is called, since a fit measures the new book's sheet. The reset then waits
  // until the neighbours' workers have left the old book.
  book_ = book;
  neighbours_.reset(book, scale());
  shownZoom_ = 0;
  text_.setBook(book);
  showColumn(continuous() ? book : nullptr);
}

PageScale PageViews::scale() const {
  return {dx_, dy_, zoomPercent(), fontPixelsPerInch_, devicePixelRatioF()};
}

void PageViews::showPage(int index) {
  if (!book_) return;
  if (continuous()) {
    column_->showPage(index);
    return;
  }
  shownIndex_ = index;
  DrawingContext context(*book_, regional_, systemColors_);
  const PageScale s = scale();
  shownZoom_ = s.zoom;
  text_.setZoom(s.zoom);
  sheet_->showSheet(renderPage(context, index, s.dx, s.dy, s.zoom, s.fontPixelsPerInch,
                               sheet_->devicePixelRatioF()));
  sheet_->setTextPage(index, PixelsPerMillimetre(s.dx, s.zoom));
  const QStringList cutShort = context.takeNotices();
  if (!cutShort.isEmpty()) emit notices(cutShort);
  // The pages a reader turns to next find their pictures decoded.
  PageScale sheetScale = s;
  sheetScale.devicePixelRatio = sheet_->devicePixelRatioF();
  // A reset cancels and waits for running work, so it is done only when the book or scale differs.
  // Turning pages at one scale just replaces the list to warm.
  if (neighbours_.book() != book_ || !(neighbours_.scale() == sheetScale))
    neighbours_.reset(book_, sheetScale);
  neighbours_.warmPictures({index + 1, index - 1});
}

void PageViews::reveal(int index, TextRange range) {
  const std::shared_ptr<const PageText> page = text_.page(index);
  QRectF area;
  for (int i = range.first; i < range.last && i < int(page->chars.size()); ++i)
    area |= page->chars[size_t(i)].bounds();
  if (continuous()) {
    column_->reveal(index, area);
    return;
  }
  // A sheet already showing this page is only scrolled, not drawn again.
  if (index != shownIndex_ || shownZoom_ == 0) showPage(index);
  sheet_->reveal(area);
}

void PageViews::scrollOneStep(bool down) {
  const int step = down ? kWheelStep : -kWheelStep;
  if (!continuous()) {
    sheet_->scrollBy(step);
    return;
  }
  QScrollBar* bar = column_->verticalScrollBar();
  // The bar stops at its ends, so the column never turns a page here.
  bar->setValue(bar->value() + step);
}

void PageViews::scrollToTop() {
  // The cast relies on each widget in the stack being a QAbstractScrollArea.
  QScrollBar* bar = static_cast<QAbstractScrollArea*>(currentWidget())->verticalScrollBar();
  bar->setValue(bar->minimum());
}

// A fit is worked out anew on each call and never stored in zoom_, which keeps the chosen
// percentage for when the fit is lifted or no book is open.
int PageViews::zoomPercent() const {
  if (fit_ == ZoomFit::None || !book_) return zoom_;
  const auto sheetAt = [this](int percent) { return sheetSize(*book_, dx_, dy_, percent); };
  const QSize room =
      continuous() ? column_->fitRoom(fit_) : fitRoom(*sheet_, fit_, PageDisplay::surround());
  return fitZoom(fit_, sheetAt, room);
}

void PageViews::setZoom(int percent, ZoomFit fit) {
  zoom_ = std::clamp(percent, kMinZoom, kMaxZoom);
  fit_ = fit;
  refresh();
}

void PageViews::takeBarZoom(int percent) {
  zoom_ = percent;
  fit_ = ZoomFit::None;
  emit zoomChanged(zoom_, fit_);
  if (continuous()) showColumn(book_);
}

void PageViews::showColumn(const TKelBook* book) {
  const PageScale s = scale();
  if (book) text_.setZoom(s.zoom);
  column_->showBook(book, s);
}

bool PageViews::continuous() const { return currentWidget() == column_; }

void PageViews::setContinuous(bool on, int index) {
  // Read before the switch, because hiding the old view takes its focus away.
  const bool focused = currentWidget()->hasFocus();
  setCurrentWidget(on ? static_cast<QWidget*>(column_) : sheet_);
  if (focused) currentWidget()->setFocus();
  // Set before refresh, which redraws this index if the sheet has been drawn before.
  shownIndex_ = index;
  showColumn(on ? book_ : nullptr);
  refresh();
  if (on)
    column_->showPage(index);
  else if (shownZoom_ == 0)
    // A document opened in the column has not been drawn on the sheet yet.
    showPage(index);
}

void PageViews::refresh() {
  emit zoomChanged(zoomPercent(), fit_);
  if (continuous())
    showColumn(book_);
  else if (shownZoom_ != 0)
    showPage(shownIndex_);
}

void PageViews::resizeEvent(QResizeEvent* event) {
  QStackedWidget::resizeEvent(event);
  // A fit follows the area's size, once the views inside have their new size too.
  if (fit_ == ZoomFit::None) return;
  QTimer::singleShot(0, this, [this] {
    // Compares the fit's result with the zoom last drawn, so a resize that leaves the percentage
    // unchanged, such as a height change under a width fit, costs no redraw.
    const int shown = continuous() ? column_->renderer().scale().zoom : shownZoom_;
    if (zoomPercent() != shown) refresh();
  });
}

}  // namespace keldoc
