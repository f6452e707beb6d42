/*
 * Builds the row of page buttons, page number edit and zoom bar, and turns their signals into page
 * draws through the drawMonitor callback. Page numbers count from 1 in the edit and in the shared
 * state's nowpage, while the callback takes an index from 0. The buttons step from the number in
 * the edit, whereas nowpage keeps the last page gone to and is what a rejected or abandoned entry
 * falls back to. Without a current book the page commands do nothing.
 */
#include "navigation_row.h"

#include <QFocusEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QRegularExpressionValidator>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QStyle>
#include <QToolButton>

#include "error.h"
#include "error_box.h"
#include "zoom_steps.h"

namespace keldoc {
namespace {

QToolButton* pageButton(const char* name, QStyle::StandardPixmap picture, QWidget* parent) {
  auto* button = new QToolButton(parent);
  button->setObjectName(QLatin1String(name));
  button->setIcon(parent->style()->standardIcon(picture));
  button->setFixedSize(28, 28);
  button->setAutoRaise(true);
  // Clicking a button must not take the focus from a number being typed.
  button->setFocusPolicy(Qt::NoFocus);
  return button;
}

QLabel* label(const char* name, const QString& text, QWidget* parent) {
  auto* result = new QLabel(text, parent);
  result->setObjectName(QLatin1String(name));
  result->setTextFormat(Qt::PlainText);
  return result;
}

}  // namespace

NavigationRow::NavigationRow(ViewerState& state, std::function<void(int)> drawMonitor,
                             QWidget* parent)
    : QWidget(parent),
      state_(state),
      drawMonitor_(std::move(drawMonitor)),
      SB_RR(pageButton("SB_RR", QStyle::SP_MediaSkipBackward, this)),
      SB_R(pageButton("SB_R", QStyle::SP_MediaSeekBackward, this)),
      L_Page(new QLineEdit(QStringLiteral("0"), this)),
      L_Pages(label("L_Pages", QStringLiteral("/0"), this)),
      SB_F(pageButton("SB_F", QStyle::SP_MediaSeekForward, this)),
      SB_FF(pageButton("SB_FF", QStyle::SP_MediaSkipForward, this)),
      SB_Zoom(new QScrollBar(Qt::Horizontal, this)) {
  setObjectName(QStringLiteral("Panel1"));
  setFixedHeight(38);

  L_Page->setObjectName(QStringLiteral("L_Page"));
  L_Page->setFixedWidth(54);
  L_Page->setMaxLength(5);
  // An empty edit passes this pattern, so readers of the number must cope with none; five digits,
  // at most 99999, always fit an int.
  L_Page->setValidator(
      new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]{0,5}")), L_Page));
  L_Page->installEventFilter(this);

  SB_Zoom->setObjectName(QStringLiteral("SB_Zoom"));
  SB_Zoom->setFixedWidth(203);
  SB_Zoom->setRange(0, 4);
  SB_Zoom->setSingleStep(1);
  SB_Zoom->setPageStep(1);
  // Position 2 is 100%. It is set before valueChanged is connected below, so building the row
  // draws nothing.
  SB_Zoom->setValue(2);

  auto* row = new QHBoxLayout(this);
  row->setContentsMargins(6, 4, 6, 4);
  row->setSpacing(4);
  for (QWidget* control :
       std::initializer_list<QWidget*>{SB_RR, SB_R, L_Page, L_Pages, SB_F, SB_FF})
    row->addWidget(control);
  row->addSpacing(16);
  row->addWidget(label("Label2", QStringLiteral("50%"), this));
  row->addWidget(SB_Zoom);
  row->addWidget(label("Label3", QStringLiteral("150%"), this));
  row->addStretch();

  // A page number box without a number stops a command: the error box says so.
  const auto command = [this](void (NavigationRow::*member)()) {
    // The returned lambda outlives this call, so it copies the member pointer; the inner one may
    // capture by reference because it is meant to run within the click.
    return [this, member] { runReportingErrors([&] { (this->*member)(); }); };
  };
  connect(SB_RR, &QToolButton::clicked, this, command(&NavigationRow::SB_RRClick));
  connect(SB_R, &QToolButton::clicked, this, command(&NavigationRow::SB_RClick));
  connect(SB_F, &QToolButton::clicked, this, command(&NavigationRow::SB_FClick));
  connect(SB_FF, &QToolButton::clicked, this, command(&NavigationRow::SB_FFClick));
  connect(L_Page, &QLineEdit::returnPressed, this, command(&NavigationRow::L_PageKeyPress));
  connect(SB_Zoom, &QScrollBar::valueChanged, this, command(&NavigationRow::SB_ZoomChange));
}

// Positions 0 to 4 give 50 to 150 percent in steps of 25: position 3 is 3 * 25 + 50 = 125.
int NavigationRow::zoom() const { return SB_Zoom->value() * 25 + 50; }

// Moves the bar with its signals blocked; otherwise SB_ZoomChange would announce the bar's own
// step as a newly chosen zoom, replacing a percentage that lies between two steps, and draw again.
void NavigationRow::showZoom(int percent) {
  const QSignalBlocker quiet(SB_Zoom);
  SB_Zoom->setValue(zoomBarPosition(percent));
}

void NavigationRow::showPageNumber(int page) { L_Page->setText(QString::number(page)); }

void NavigationRow::showPageCount(int count) { L_Pages->setText(QStringLiteral("/%1").arg(count)); }

// Empty text gives no value, but a typed 0 is returned as 0; checking the range is left to the
// callers.
std::optional<int> NavigationRow::typedNumber() const {
  bool ok = false;
  const int number = L_Page->text().toInt(&ok);
  return ok ? std::optional<int>(number) : std::nullopt;
}

int NavigationRow::pageInEdit() const {
  if (const std::optional<int> number = typedNumber()) return *number;
  throw Error(QStringLiteral("The page number box holds no page number: type one first."),
              ErrorKind::BadValue);
}

// Expects a page number from 1 and does not check it. State and edit are updated before the draw,
// so the callback already finds the new nowpage; page 3 is drawn as index 2.
void NavigationRow::goToPage(int page) {
  state_.nowpage = page;
  showPageNumber(page);
  drawMonitor_(page - 1);
}

void NavigationRow::SB_RRClick() {
  // The book is tested first, so that an empty edit raises no error when nothing is shown.
  if (state_.CurrentBook && pageInEdit() != 1) goToPage(1);
}

void NavigationRow::SB_RClick() {
  if (!state_.CurrentBook) return;
  const int page = pageInEdit();
  if (page > 1) goToPage(page - 1);
}

void NavigationRow::SB_FClick() {
  if (!state_.CurrentBook) return;
  const int page = pageInEdit();
  // With 7 typed but not entered, in a book of 10 pages, this goes to page 8 whatever page is
  // shown.
  if (page < state_.CurrentBook->count()) goToPage(page + 1);
}

void NavigationRow::SB_FFClick() {
  if (!state_.CurrentBook) return;
  const int count = state_.CurrentBook->count();
  if (pageInEdit() != count) goToPage(count);
}

void NavigationRow::L_PageKeyPress() {
  if (!state_.CurrentBook) return;
  // Unlike the buttons, Enter on an empty edit raises no error: 0 lies below the first page, so
  // the number of the current page is put back.
  const int page = typedNumber().value_or(0);
  if (page >= 1 && page <= state_.CurrentBook->count()) {
    state_.nowpage = page;
    drawMonitor_(page - 1);
  } else {
    showPageNumber(state_.nowpage);
  }
  // Selected in both cases, so the next digits typed replace the number.
  L_Page->selectAll();
}

// Drops a number that was typed but never entered. Values are compared, not text, so 07 stays as
// typed while page 7 is current.
void NavigationRow::L_PageExit() {
  if (state_.CurrentBook && typedNumber().value_or(0) != state_.nowpage)
    showPageNumber(state_.nowpage);
}

void NavigationRow::SB_ZoomChange() {
  // Announced before drawing, so that a directly connected receiver has taken the new zoom by the
  // time the page is drawn.
  emit zoomBarMoved(zoom());
  if (state_.CurrentBook) drawMonitor_(pageInEdit() - 1);
}

bool NavigationRow::eventFilter(QObject* watched, QEvent* event) {
  // Switching to another window or opening a menu does not leave the edit.
  if (watched == L_Page && event->type() == QEvent::FocusOut) {
    const Qt::FocusReason reason = static_cast<QFocusEvent*>(event)->reason();
    if (reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason) L_PageExit();
  }
  // The event is passed on, since the edit must still handle its own loss of focus.
  return QWidget::eventFilter(watched, event);
}

}  // namespace keldoc
