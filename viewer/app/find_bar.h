#pragma once

#include <QWidget>

#include "text_search.h"

class QCheckBox;
class QLabel;
class QLineEdit;

namespace keldoc {

// The find bar below the pages: the text to find, whether widths and kana count, the number
// of matches, and buttons for the previous and next match. Enter goes to the next match,
// Shift+Enter to the previous one, Esc closes the bar.
class FindBar : public QWidget {
  Q_OBJECT

 public:
  explicit FindBar(QWidget* parent = nullptr);

  // Shows the bar with its text selected, ready for typing.
  void open();
  QString needle() const;
  TextFolding folding() const;
  // What the search found so far; `current` is the shown match's number (0 while unknown).
  void showCount(int count, int current, bool finished);

 signals:
  // The text or the folding changed: find again.
  void searchChanged();
  void step(bool forward);
  void closed();

 protected:
  void keyPressEvent(QKeyEvent* event) override;

 private:
  QLineEdit* edit_;
  QCheckBox* folding_;
  QLabel* count_;
};

}  // namespace keldoc
