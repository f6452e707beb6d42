/*
 * Makes one radio button per item, with its place in the list as its id, so the button group can
 * report and set the choice by index.
 */
#include "radio_group.h"

#include <QAbstractButton>
#include <QGridLayout>
#include <QRadioButton>

namespace keldoc {

RadioGroup::RadioGroup(const QString& caption, const QStringList& items, int columns,
                       QWidget* parent)
    : QGroupBox(caption, parent) {
  auto* layout = new QGridLayout(this);
  layout->setContentsMargins(4, 0, 4, 0);
  layout->setVerticalSpacing(0);
  for (int i = 0; i < items.size(); ++i) {
    auto* button = new QRadioButton(items[i], this);
    buttons_.addButton(button, i);
    // Rows fill first: with 3 columns, item 4 goes to row 1, column 1.
    layout->addWidget(button, i / columns, i % columns);
  }
}

void RadioGroup::setItemIndex(int index) {
  // An index without a button leaves the choice as it was.
  if (QAbstractButton* button = buttons_.button(index)) button->setChecked(true);
}

}  // namespace keldoc
