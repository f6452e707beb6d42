#pragma once

#include <QButtonGroup>
#include <QGroupBox>
#include <QStringList>

namespace keldoc {

// A titled group of exclusive choices laid out in columns, read by index.
class RadioGroup : public QGroupBox {
 public:
  RadioGroup(const QString& caption, const QStringList& items, int columns,
             QWidget* parent = nullptr);

  // -1 when nothing is chosen.
  int itemIndex() const { return buttons_.checkedId(); }
  void setItemIndex(int index);

 private:
  QButtonGroup buttons_;
};

}  // namespace keldoc
