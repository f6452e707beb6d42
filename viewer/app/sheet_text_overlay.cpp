/*
 * Turns mouse events into calls on a shared text layer, and the layer's changes into repaints.
 * Mouse positions are divided by the page scale to give millimetres, and painting hands the layer
 * the same scale, so both agree on where a character lies. Without a layer or with a negative
 * page, painting does nothing and the mouse events go to the base widget.
 */
#include "sheet_text_overlay.h"

#include <QMouseEvent>
#include <QPainter>

#include "page_display.h"
#include "text_layer.h"

namespace keldoc {

SheetTextOverlay::SheetTextOverlay(QWidget* parent) : QWidget(parent) {
  setObjectName(QStringLiteral("SheetText"));
  // Without tracking, moves arrive only while a button is held, and the cursor would not change on
  // hovering.
  setMouseTracking(true);
}

void SheetTextOverlay::setLayer(TextLayer* layer) {
  layer_ = layer;
  connect(layer, &TextLayer::changed, this, &SheetTextOverlay::layerChanged);
}

void SheetTextOverlay::setPage(int index, double pixelsPerMillimetre) {
  page_ = index;
  scale_ = pixelsPerMillimetre;
  update();
  announcePage(this);
}

void SheetTextOverlay::layerChanged() {
  update();
  announceSelection(this, *this);
}

QPoint SheetTextOverlay::globalPoint(const QPointF& mm) const {
  return mapToGlobal(pixels(mm).toPoint());
}

QPointF SheetTextOverlay::pageMillimetres(const QPoint& global) const {
  return millimetres(mapFromGlobal(global));
}

void SheetTextOverlay::revealText(const QRectF& mm) {
  // The display may be any number of parents up; without one, nothing is revealed.
  for (QWidget* w = parentWidget(); w; w = w->parentWidget())
    if (auto* display = qobject_cast<PageDisplay*>(w)) return display->reveal(mm);
}

void SheetTextOverlay::paintEvent(QPaintEvent*) {
  if (!layer_ || page_ < 0) return;
  QPainter painter(this);
  layer_->paint(painter, page_, QPointF(0, 0), scale_);
}

void SheetTextOverlay::mousePressEvent(QMouseEvent* event) {
  if (!layer_ || page_ < 0 || event->button() != Qt::LeftButton)
    return QWidget::mousePressEvent(event);
  layer_->press(page_, millimetres(event->position()));
}

void SheetTextOverlay::mouseMoveEvent(QMouseEvent* event) {
  if (!layer_ || page_ < 0) return QWidget::mouseMoveEvent(event);
  const QPointF mm = millimetres(event->position());
  if (event->buttons() & Qt::LeftButton) layer_->drag(page_, mm);
  if (layer_->overText(page_, mm))
    setCursor(Qt::IBeamCursor);
  else
    unsetCursor();
}

}  // namespace keldoc
