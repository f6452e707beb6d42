#pragma once

#include <QImage>
#include <QWidget>

namespace keldoc {

// Shows a picture at one screen pixel per picture pixel from its top-left
// corner, never scaled; the widget takes the picture's size.
class PictureView : public QWidget {
 public:
  explicit PictureView(QWidget* parent = nullptr);

  const QImage& picture() const { return picture_; }
  void setPicture(QImage picture);

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  QImage picture_;
};

}  // namespace keldoc
