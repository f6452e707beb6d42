/*
 * Keeps the text marks of the shown book and answers questions about points on its pages.
 * Characters come from a cache built for one book, screen resolution and zoom; indexes into it
 * mean nothing in another capture, so replacing it also ends the search and the selection. A press
 * records an anchor, drags extend the selection from it, and paint draws the result over the
 * finder's matches.
 */
#include "text_layer.h"

#include <QPainter>
#include <QPolygonF>

#include "kel_book.h"
#include "page_text_cache.h"

namespace keldoc {
namespace {

// Multiplied into the white sheet, so that the characters stay black above the marks.
const QColor kMatch(255, 236, 120);
const QColor kCurrentMatch(255, 170, 60);
const QColor kSelection(160, 200, 255);

// Fills each character's own four-cornered cell, moved and scaled from page millimetres. The range
// is cut to the characters the page has, and its last index is excluded.
void paintRange(QPainter& painter, const PageText& text, const TextRange& range,
                const QPointF& origin, double scale, const QColor& color) {
  painter.setBrush(color);
  for (int i = std::max(range.first, 0); i < range.last && i < int(text.chars.size()); ++i) {
    const auto& q = text.chars[size_t(i)].quad;
    QPolygonF cell;
    for (const QPointF& corner : q) cell << origin + corner * scale;
    painter.drawPolygon(cell);
  }
}

}  // namespace

TextLayer::TextLayer(const RegionalSettings& regional, const SystemColors& systemColors,
                     QObject* parent)
    : QObject(parent), regional_(regional), systemColors_(systemColors) {
  // Both finder signals are passed on as changed, so marks appear while the search is still
  // running.
  connect(&finder_, &TextFinder::progress, this, &TextLayer::changed);
  connect(&finder_, &TextFinder::currentChanged, this, &TextLayer::changed);
}

TextLayer::~TextLayer() = default;

// The values are read when a cache is built, so they take effect at the next setBook or change of
// zoom.
void TextLayer::setScreen(int dx, int fontPixelsPerInch) {
  dx_ = dx;
  fontPixelsPerInch_ = fontPixelsPerInch;
}

void TextLayer::setBook(const TKelBook* book) {
  // The search reads the old book: it ends before the book goes.
  finder_.stop();
  // The press is forgotten too, or a drag still under way would select in the new text from an old
  // index.
  selection_ = pressed_ = Selection();
  book_ = book;
  // At the screen's resolutions and zoom, the fonts being sized as there.
  cache_ = book ? std::make_shared<PageTextCache>(*book, regional_, systemColors_,
                                                  TextCaptureScale{dx_, fontPixelsPerInch_, zoom_})
                : nullptr;
  emit changed();
}

void TextLayer::setZoom(int zoom) {
  if (zoom == zoom_) return;
  zoom_ = zoom;
  if (!book_) return;
  // Setting the same book again rebuilds the cache at the new zoom. The signal follows, so a
  // search restarted by a receiver reads the new text.
  setBook(book_);
  emit recaptured();
}

void TextLayer::endSearch() {
  // Stopping the finder emits nothing itself, so the views are told here.
  finder_.stop();
  emit changed();
}

std::shared_ptr<const PageText> TextLayer::page(int index) const {
  // Without a book callers get an empty text rather than null, and can use it unchecked.
  return cache_ ? cache_->page(index) : std::make_shared<const PageText>();
}

void TextLayer::select(int page, int anchor, int focus) {
  const int count = int(this->page(page)->chars.size());
  anchor = std::clamp(anchor, 0, count - 1);
  focus = std::clamp(focus, 0, count - 1);
  selection_ = count > 0 ? Selection{page, anchor, focus} : Selection();
  emit changed();
}

void TextLayer::selectPage(int page) { select(page, 0, int(this->page(page)->chars.size()) - 1); }

void TextLayer::clearSelection() {
  if (selection_.empty()) return;
  selection_ = Selection();
  emit changed();
}

QString TextLayer::selectedText() const {
  if (selection_.empty()) return {};
  const TextRange range = selection_.range();
  return page(selection_.page)->text(range.first, range.last);
}

bool TextLayer::overText(int page, const QPointF& mm) const {
  return this->page(page)->charAt(mm) >= 0;
}

void TextLayer::press(int page, const QPointF& mm) {
  const int at = this->page(page)->charAt(mm);
  // A press alone selects nothing: it only sets the anchor for drag. Off the text the anchor is
  // emptied, so the drags that follow do nothing.
  pressed_ = at >= 0 ? Selection{page, at, at} : Selection();
  clearSelection();
}

void TextLayer::drag(int page, const QPointF& mm) {
  if (pressed_.empty() || page != pressed_.page) return;
  const int focus = this->page(page)->nearestChar(mm);
  // Moves within the same character stop here, which spares the views a repaint.
  if (focus < 0 || (selection_.page == page && selection_.focus == focus)) return;
  // The anchor stays put, so dragging back from character 8 to 3 keeps anchor 8 and focus 3, and
  // range() turns them into 3 up to but excluding 9.
  select(page, pressed_.anchor, focus);
}

void TextLayer::paint(QPainter& painter, int page, const QPointF& origin,
                      double pixelsPerMillimetre) const {
  const std::vector<TextRange>& matches = finder_.matches(page);
  const bool selected = selection_.page == page;
  // A page without marks returns before its text is asked for.
  if (matches.empty() && !selected) return;
  const std::shared_ptr<const PageText> text = this->page(page);
  painter.save();
  painter.setPen(Qt::NoPen);
  painter.setCompositionMode(QPainter::CompositionMode_Multiply);
  for (size_t i = 0; i < matches.size(); ++i) {
    const bool current = finder_.current().page == page && finder_.current().index == int(i);
    paintRange(painter, *text, matches[i], origin, pixelsPerMillimetre,
               current ? kCurrentMatch : kMatch);
  }
  // Painted last and multiplied in, so a selected match shows both colours blended.
  if (selected)
    paintRange(painter, *text, selection_.range(), origin, pixelsPerMillimetre, kSelection);
  painter.restore();
}

}  // namespace keldoc
