#pragma once

#include <QImage>
#include <QScrollArea>

class QLabel;

namespace keldoc {

// The scroll box that shows the sheet (the rendered page) on a surround in
// the button-face colour: 11 pixels left of the sheet, 20 above, 69 to the
// right and 60 below.
class PageDisplay : public QScrollArea {
  Q_OBJECT

 public:
  explicit PageDisplay(QWidget* parent = nullptr);

  // Shows the sheet at its logical size; its device-pixel ratio may be
  // above 1 for a sharper picture on high-resolution screens.
  void showSheet(const QImage& sheet);
  QImage sheet() const;

  // Moves the view one wheel step (6 pixels) down or up, within the range.
  void scrollOneStep(bool down);

 private:
  QWidget* PImg;
  QLabel* Image1;
};

}  // namespace keldoc
