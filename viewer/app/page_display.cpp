/*
 * Shows one rendered page as a pixmap in a label, inside a larger surround widget that the scroll
 * area moves, with a text overlay lying exactly over the label. showSheet resizes all three
 * together so that they stay aligned. Scroll keys end in scrollBy, which moves the vertical bar
 * or, at its limit, emits pastEnd to ask for another page.
 */
#include "page_display.h"

#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QPixmap>
#include <QScrollBar>

#include "scrolling.h"
#include "sheet_text_overlay.h"
#include "text_layer.h"

namespace keldoc {
namespace {

constexpr int kSheetLeft = 11;
constexpr int kSheetTop = 20;
// Added to both width and height; the right and bottom margins are what the offsets leave: 80 - 11
// = 69 and 80 - 20 = 60.
constexpr int kSurround = 80;
// Size of the sheet before any document, filled with the surround colour.
constexpr QSize kBlankSheet(105, 105);

}  // namespace

PageDisplay::PageDisplay(QWidget* parent)
    : QScrollArea(parent),
      PImg(new QWidget),
      Image1(new QLabel(PImg)),
      text_(new SheetTextOverlay(PImg)) {
  setObjectName(QStringLiteral("ScrollBox1"));
  PImg->setObjectName(QStringLiteral("PImg"));
  Image1->setObjectName(QStringLiteral("Image1"));
  setFocusPolicy(Qt::StrongFocus);
  viewport()->setBackgroundRole(QPalette::Button);
  viewport()->setAutoFillBackground(true);
  PImg->setBackgroundRole(QPalette::Button);
  PImg->setAutoFillBackground(true);
  // Must come before showSheet, which copies the label's geometry to the overlay.
  Image1->move(kSheetLeft, kSheetTop);
  QImage blank(kBlankSheet, QImage::Format_RGB32);
  blank.fill(palette().color(QPalette::Button));
  showSheet(blank);
  setWidget(PImg);
  setWidgetResizable(false);
  setAlignment(Qt::AlignHCenter | Qt::AlignTop);
  verticalScrollBar()->setSingleStep(kLineStep);
}

QSize PageDisplay::surround() { return {kSurround, kSurround}; }

void PageDisplay::showSheet(const QImage& sheet) {
  const QSize size = sheet.deviceIndependentSize().toSize();
  Image1->setFixedSize(size);
  Image1->setPixmap(QPixmap::fromImage(sheet));
  PImg->setFixedSize(size + surround());
  text_->setGeometry(Image1->geometry());
  text_->raise();
}

QImage PageDisplay::sheet() const { return Image1->pixmap().toImage(); }

void PageDisplay::setHint(const QString& hint) {
  hint_ = hint;
  viewport()->update();
}

void PageDisplay::scrollToEnd(bool bottom) {
  QScrollBar* bar = verticalScrollBar();
  bar->setValue(bottom ? bar->maximum() : bar->minimum());
}

void PageDisplay::setTextLayer(TextLayer* layer) { text_->setLayer(layer); }

void PageDisplay::setTextPage(int index, double pixelsPerMillimetre) {
  text_->setPage(index, pixelsPerMillimetre);
}

// ensureVisible takes a centre and margins, so half the area's size plus 40 asks for the whole
// area with 40 pixels around it.
void PageDisplay::reveal(const QRectF& mm) {
  const QRectF area(Image1->pos() + text_->pixels(mm.topLeft()), mm.size() * text_->scale());
  ensureVisible(int(area.center().x()), int(area.center().y()), int(area.width() / 2) + 40,
                int(area.height() / 2) + 40);
}

void PageDisplay::keyPressEvent(QKeyEvent* event) {
  const std::optional<int> step = scrollStep(*event, *verticalScrollBar());
  if (!step) {
    QScrollArea::keyPressEvent(event);
    return;
  }
  scrollBy(*step);
}

// setValue stops at the bar's limits, so the end is shown before a page is asked for: with maximum
// 300 and value 297, a step of 6 stops at 300 and the next emits pastEnd(true). A sheet that fits
// has equal limits and asks at once.
void PageDisplay::scrollBy(int pixels) {
  QScrollBar* bar = verticalScrollBar();
  const bool down = pixels > 0;
  if (bar->value() == (down ? bar->maximum() : bar->minimum()))
    emit pastEnd(down);
  else
    bar->setValue(bar->value() + pixels);
}

void PageDisplay::paintEvent(QPaintEvent* event) {
  QScrollArea::paintEvent(event);
  if (hint_.isEmpty()) return;
  QPainter painter(viewport());
  painter.setPen(palette().color(QPalette::PlaceholderText));
  QRect below = viewport()->rect();
  // Starts below PImg, which as a child widget would cover anything painted on the viewport behind
  // it.
  below.setTop(PImg->geometry().bottom());
  painter.drawText(below.adjusted(12, 12, -12, -12),
                   Qt::AlignHCenter | Qt::AlignTop | Qt::TextWordWrap, hint_);
}

}  // namespace keldoc
