#pragma once

#include <QAccessible>
#include <QCoreApplication>
#include <QPoint>
#include <QPointF>
#include <QRectF>

class QWidget;

namespace keldoc {

class TextLayer;

// A widget that shows one page's text at a time, as assistive technology reads it: the page,
// and where its characters lie on the screen.
class PageTextSource {
  Q_DECLARE_TR_FUNCTIONS(keldoc::PageTextSource)

 public:
  virtual ~PageTextSource() = default;
  virtual TextLayer* textLayer() const = 0;
  // The page read; -1 for none.
  virtual int textPage() const = 0;
  // Screen points from and to page millimetres.
  virtual QPoint globalPoint(const QPointF& mm) const = 0;
  virtual QPointF pageMillimetres(const QPoint& global) const = 0;
  // Scrolls an area of the page (millimetres) into view.
  virtual void revealText(const QRectF& mm) = 0;
};

// The accessible of a widget that is a PageTextSource, with its page's text; for
// QAccessible::installFactory.
QAccessibleInterface* pageTextAccessible(const QString& className, QObject* object);

// Tell assistive technology that the widget reads another page, or that the selection changed.
void announcePage(QWidget* widget);
void announceSelection(QWidget* widget, const PageTextSource& source);

}  // namespace keldoc
