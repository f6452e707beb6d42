#pragma once

#include <QImage>
#include <QScrollArea>

class QLabel;

namespace keldoc {

class TextLayer;
class SheetTextOverlay;

// The scroll box that shows the sheet (the rendered page) on a surround in
// the button-face colour: 11 pixels left of the sheet, 20 above, 69 to the
// right and 60 below. The surround is centred across a wider view.
class PageDisplay : public QScrollArea {
  Q_OBJECT

 public:
  explicit PageDisplay(QWidget* parent = nullptr);

  // Shows the sheet at its logical size; its device-pixel ratio may be
  // above 1 for a sharper picture on high-resolution screens.
  void showSheet(const QImage& sheet);
  QImage sheet() const;
  // The surround around the sheet, which a fit leaves in the view.
  static QSize surround();

  // Text shown across the view while it has no document; empty for none.
  void setHint(const QString& hint);

  // Shows the top or the bottom of the sheet.
  void scrollToEnd(bool bottom);
  // Moves the view down (positive) or up; at the sheet's end in that direction, asks for the
  // next (previous) page instead.
  void scrollBy(int pixels);

  // The text layer the sheet shows marks of and selects in with the mouse, as page index
  // drawn at pixelsPerMillimetre; none before a page is shown.
  void setTextLayer(TextLayer* layer);
  void setTextPage(int index, double pixelsPerMillimetre);
  // Scrolls the least that brings an area of the sheet (page millimetres) into view.
  void reveal(const QRectF& mm);

 signals:
  // A key or the wheel asked to scroll past the bottom (or top) of the sheet: the next
  // (previous) page.
  void pastEnd(bool down);

 protected:
  void keyPressEvent(QKeyEvent* event) override;
  void paintEvent(QPaintEvent* event) override;

 private:
  QWidget* PImg;
  QLabel* Image1;
  SheetTextOverlay* text_;
  QString hint_;
};

}  // namespace keldoc
