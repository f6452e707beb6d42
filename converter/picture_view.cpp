#include "picture_view.h"

#include <QPaintEvent>
#include <QPainter>

namespace keldoc {

PictureView::PictureView(QWidget* parent) : QWidget(parent) { setFixedSize(105, 0); }

void PictureView::setPicture(QImage picture) {
  picture_ = std::move(picture);
  setFixedSize(picture_.size());
  update();
}

void PictureView::paintEvent(QPaintEvent* event) {
  if (picture_.isNull()) return;
  // Only the exposed part: a large picture is mostly outside the viewport.
  QPainter painter(this);
  painter.drawImage(event->rect(), picture_, event->rect());
}

}  // namespace keldoc
