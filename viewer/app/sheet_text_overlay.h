#pragma once

#include <QPointF>
#include <QWidget>

class QAccessibleInterface;

namespace keldoc {

class TextLayer;

// Lies over the sheet of the single-page view: paints the text layer's marks, selects with
// the mouse (an I-beam over characters) and gives assistive technology the page's text.
class SheetTextOverlay : public QWidget {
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

// The accessible of a SheetTextOverlay, with its page's text; for QAccessible::installFactory.
QAccessibleInterface* sheetTextAccessible(const QString& className, QObject* object);

}  // namespace keldoc
