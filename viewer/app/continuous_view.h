#pragma once

#include <QAbstractScrollArea>
#include <QHash>
#include <QImage>
#include <QPointF>
#include <QRectF>
#include <utility>

#include "page_renderer.h"
#include "page_text_accessible.h"
#include "zoom_steps.h"

namespace keldoc {

class TextLayer;

// Every page of the book in one scrolled column with a small gap between sheets. Only the
// pages in view and the one after them are drawn (on worker threads) and kept, so memory
// stays bounded whatever the page count; a page not drawn yet shows as a plain white sheet.
// Assistive technology reads the page in view.
class ContinuousView : public QAbstractScrollArea, public PageTextSource {
  Q_OBJECT

 public:
  ContinuousView(const RegionalSettings& regional, const SystemColors& systemColors,
                 QWidget* parent = nullptr);

  // Shows the book (none for an empty view) at the scale, keeping the page in view.
  void showBook(const TKelBook* book, const PageScale& scale);
  // Scrolls so that page index's top is at the top of the view.
  void showPage(int index);
  // The page across the middle of the view.
  int pageInView() const;
  // The room a sheet has in the view for a fit.
  QSize fitRoom(ZoomFit fit) const;
  // Pages drawn and kept at present.
  QList<int> keptPages() const { return pages_.keys(); }
  PageRenderer& renderer() { return renderer_; }

  // The text layer whose marks the sheets show and in which the mouse selects.
  void setTextLayer(TextLayer* layer);
  // Scrolls the least that brings an area of page index (page millimetres) into view.
  void reveal(int index, const QRectF& mm);

  TextLayer* textLayer() const override { return text_; }
  int textPage() const override { return text_ ? pageInView() : -1; }
  QPoint globalPoint(const QPointF& mm) const override;
  QPointF pageMillimetres(const QPoint& global) const override;
  void revealText(const QRectF& mm) override { reveal(pageInView(), mm); }

 signals:
  void pageInViewChanged(int index);
  void notices(const QStringList& notices);

 protected:
  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void scrollContentsBy(int dx, int dy) override;
  void keyPressEvent(QKeyEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;

 private:
  void updateScrollRange();
  // Requests the pages in view and the one after them and drops every other.
  void fetchVisiblePages();
  void followPageInView();
  // In 64 bits: a long document at a high zoom outgrows an int; the scroll range stops at the
  // int's end.
  qint64 pageTop(int index) const;
  int stride() const;
  // The sheet's left edge in the viewport.
  int sheetLeft() const;
  double pixelsPerMillimetre() const;
  // The page under a viewport point and the point on it in page millimetres; -1 for none.
  std::pair<int, QPointF> pageAt(const QPointF& point) const;
  void keep(int index, const QImage& image, const QStringList& notices);

  PageRenderer renderer_;
  int pageCount_ = 0;
  QSize sheet_;
  QHash<int, QImage> pages_;
  // The first and last page in view when the pictures beside them were last warmed.
  std::pair<int, int> warmedAround_{-1, -1};
  int pageInView_ = -1;
  bool scrollingToPage_ = false;
  TextLayer* text_ = nullptr;
};

}  // namespace keldoc
