#include "page_display.h"

#include <QLabel>
#include <QPixmap>
#include <QScrollBar>

namespace keldoc {
namespace {

constexpr int kSheetLeft = 11;
constexpr int kSheetTop = 20;
constexpr int kSurround = 80;
constexpr int kWheelStep = 6;
// Size of the sheet before any document, filled with the surround colour.
constexpr QSize kBlankSheet(105, 105);

}  // namespace

PageDisplay::PageDisplay(QWidget* parent)
    : QScrollArea(parent), PImg(new QWidget), Image1(new QLabel(PImg)) {
  setObjectName(QStringLiteral("ScrollBox1"));
  PImg->setObjectName(QStringLiteral("PImg"));
  Image1->setObjectName(QStringLiteral("Image1"));
  viewport()->setBackgroundRole(QPalette::Button);
  viewport()->setAutoFillBackground(true);
  PImg->setBackgroundRole(QPalette::Button);
  PImg->setAutoFillBackground(true);
  Image1->move(kSheetLeft, kSheetTop);
  QImage blank(kBlankSheet, QImage::Format_RGB32);
  blank.fill(palette().color(QPalette::Button));
  showSheet(blank);
  setWidget(PImg);
  setWidgetResizable(false);
}

void PageDisplay::showSheet(const QImage& sheet) {
  const QSize size = sheet.deviceIndependentSize().toSize();
  Image1->setFixedSize(size);
  Image1->setPixmap(QPixmap::fromImage(sheet));
  PImg->setFixedSize(size + QSize(kSurround, kSurround));
}

QImage PageDisplay::sheet() const { return Image1->pixmap().toImage(); }

void PageDisplay::scrollOneStep(bool down) {
  QScrollBar* bar = verticalScrollBar();
  bar->setValue(bar->value() + (down ? kWheelStep : -kWheelStep));
}

}  // namespace keldoc
