#pragma once

#include <QPointF>
#include <QWidget>

#include "page_text_accessible.h"

namespace keldoc {

class TextLayer;

// Lies over the sheet of the single-page view: paints the text layer's marks, selects with
// the mouse (an I-beam over characters) and gives assistive technology the page's text.
class SheetTextOverlay : public QWidget, public PageTextSource {
  Q_OBJECT

 public:
  explicit SheetTextOverlay(QWidget* parent);

  void setLayer(TextLayer* layer);
  TextLayer* layer() const { return layer_; }
  // The page the sheet shows, drawn at pixelsPerMillimetre; -1 for none.
  void setPage(int index, double pixelsPerMillimetre);
  int page() const { return page_; }
  double scale() const { return scale_; }
  QPointF millimetres(const QPointF& pixels) const { return pixels / scale_; }
  QPointF pixels(const QPointF& mm) const { return mm * scale_; }

  TextLayer* textLayer() const override { return layer_; }
  int textPage() const override { return page_; }
  QPoint globalPoint(const QPointF& mm) const override;
  QPointF pageMillimetres(const QPoint& global) const override;
  void revealText(const QRectF& mm) override;

 protected:
  void paintEvent(QPaintEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;

 private:
  void layerChanged();

  TextLayer* layer_ = nullptr;
  int page_ = -1;
  double scale_ = 1;
};

}  // namespace keldoc
