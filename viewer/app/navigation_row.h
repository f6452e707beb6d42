#pragma once

#include <QWidget>
#include <functional>
#include <optional>

#include "viewer_state.h"

class QLabel;
class QLineEdit;
class QScrollBar;
class QToolButton;

namespace keldoc {

// The row of page buttons, the page edit, the page count and the zoom bar.
// The buttons and the zoom act on the number in the page edit, which may
// differ from nowpage while the user types.
class NavigationRow : public QWidget {
  Q_OBJECT

 public:
  // drawMonitor renders a 0-based page index of the current book.
  NavigationRow(ViewerState& state, std::function<void(int)> drawMonitor,
                QWidget* parent = nullptr);

  // The zoom bar's percentage: 50, 75, 100, 125 or 150.
  int zoom() const;
  // Moves the zoom bar to the position nearest percent without acting on it.
  void showZoom(int percent);
  // The 1-based page number shown in the page edit.
  void showPageNumber(int page);
  void showPageCount(int count);
  // The number in the page edit; throws when it holds none.
  int pageInEdit() const;
  // The number in the page edit, if it holds one.
  std::optional<int> typedNumber() const;

  // The page buttons' commands, also reached from the keyboard.
  void SB_RRClick();
  void SB_RClick();
  void SB_FClick();
  void SB_FFClick();

 signals:
  // The user moved the zoom bar; the page is drawn at the new zoom right after.
  void zoomBarMoved(int percent);

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void L_PageKeyPress();
  void L_PageExit();
  void SB_ZoomChange();

  void goToPage(int page);

  ViewerState& state_;
  std::function<void(int)> drawMonitor_;
  QToolButton* SB_RR;
  QToolButton* SB_R;
  QLineEdit* L_Page;
  QLabel* L_Pages;
  QToolButton* SB_F;
  QToolButton* SB_FF;
  QScrollBar* SB_Zoom;
};

}  // namespace keldoc
