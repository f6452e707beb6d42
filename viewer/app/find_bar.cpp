/*
 * Builds a search row that does no searching itself: it signals what the user wants and shows the
 * counts it is told. Edits and the checkbox raise searchChanged, upon which a receiver reads
 * needle() and folding(); results come back through showCount.
 */
#include "find_bar.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QToolButton>

namespace keldoc {

FindBar::FindBar(QWidget* parent)
    : QWidget(parent),
      edit_(new QLineEdit),
      folding_(new QCheckBox(tr("全角/半角・ひらがな/カタカナを区別しない(&K)"))),
      count_(new QLabel) {
  setObjectName(QStringLiteral("FindBar"));
  edit_->setObjectName(QStringLiteral("FindText"));
  edit_->setPlaceholderText(tr("検索する文字列"));
  edit_->setClearButtonEnabled(true);
  folding_->setObjectName(QStringLiteral("FindFolding"));
  count_->setObjectName(QStringLiteral("FindCount"));
  const auto button = [this](const char* name, const QString& text, const QString& tip) {
    auto* b = new QToolButton;
    b->setObjectName(QLatin1String(name));
    b->setText(text);
    b->setToolTip(tip);
    b->setAutoRaise(true);
    return b;
  };
  QToolButton* previous = button("FindPrevious", QStringLiteral("▲"), tr("前を検索 (Shift+Enter)"));
  QToolButton* next = button("FindNext", QStringLiteral("▼"), tr("次を検索 (Enter)"));
  QToolButton* close = button("FindClose", QStringLiteral("✕"), tr("閉じる (Esc)"));
  // The widgets are created without a parent; adding them to this layout makes the bar their
  // owner.
  auto* row = new QHBoxLayout(this);
  row->setContentsMargins(6, 3, 6, 3);
  row->addWidget(new QLabel(tr("検索:")));
  row->addWidget(edit_, 1);
  row->addWidget(previous);
  row->addWidget(next);
  row->addWidget(count_);
  row->addWidget(folding_);
  row->addWidget(close);
  connect(edit_, &QLineEdit::textChanged, this, &FindBar::searchChanged);
  connect(folding_, &QCheckBox::toggled, this, &FindBar::searchChanged);
  // clicked carries the button's checked state, which is false here, so connecting it straight to
  // step would make both buttons go backwards.
  connect(previous, &QToolButton::clicked, this, [this] { emit step(false); });
  connect(next, &QToolButton::clicked, this, [this] { emit step(true); });
  connect(close, &QToolButton::clicked, this, [this] {
    // Hidden before closed is emitted, so receivers already find the bar hidden.
    hide();
    emit closed();
  });
}

void FindBar::open() {
  show();
  edit_->setFocus();
  edit_->selectAll();
}

QString FindBar::needle() const { return edit_->text(); }

TextFolding FindBar::folding() const {
  return folding_->isChecked() ? TextFolding::CaseWidthAndKana : TextFolding::Case;
}

// With 12 matches so far and the third shown, an unfinished search reads "3 / 12 件…"; with none
// yet it reads "0 件…", since "not found" must wait for the end.
void FindBar::showCount(int count, int current, bool finished) {
  if (needle().isEmpty()) {
    count_->clear();
    return;
  }
  QString text = finished && count == 0 ? tr("見つかりません")
                 : current > 0          ? tr("%1 / %2 件").arg(current).arg(count)
                                        : tr("%1 件").arg(count);
  if (!finished) text += QStringLiteral("…");
  count_->setText(text);
}

// The line edit passes Enter and Esc on to its parent, so they work while typing.
void FindBar::keyPressEvent(QKeyEvent* event) {
  switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
      emit step(!(event->modifiers() & Qt::ShiftModifier));
      return;
    case Qt::Key_Escape:
      hide();
      emit closed();
      return;
    default:
      QWidget::keyPressEvent(event);
  }
}

}  // namespace keldoc
