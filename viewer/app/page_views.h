#pragma once

#include <QStackedWidget>

#include "page_renderer.h"
#include "text_layer.h"
#include "zoom_steps.h"

namespace keldoc {

class ContinuousView;
class PageDisplay;

// The window's page area: one sheet at a time, or every page in a column, at a zoom the user
// chose or at a fit that follows the area's size.
class PageViews : public QStackedWidget {
  Q_OBJECT

 public:
  PageViews(const RegionalSettings& regional, const SystemColors& systemColors,
            QWidget* parent = nullptr);

  // The resolutions pages are drawn at on the window's screen.
  void setScreen(int dx, int dy, int fontPixelsPerInch);
  // The book to show, none while a load replaces it. The single view keeps its sheet until
  // a page is shown.
  void setBook(const TKelBook* book);

  // Draws page index on the sheet, or scrolls the column to it.
  void showPage(int index);
  // Moves the view one wheel step (6 pixels) down or up; on the sheet, past its end to the
  // next or previous page as the page keys do.
  void scrollOneStep(bool down);
  // Shows the top of the sheet, or of the column.
  void scrollToTop();

  // The zoom pages are drawn at: the chosen one, or what the fit gives in the area.
  int zoomPercent() const;
  int chosenZoom() const { return zoom_; }
  ZoomFit fit() const { return fit_; }
  // Sets the zoom and shows the page again at it.
  void setZoom(int percent, ZoomFit fit);
  // The zoom bar chose percent; its own handler draws the page right after.
  void takeBarZoom(int percent);

  bool continuous() const;
  // Switches between the sheet and the column, staying on page index.
  void setContinuous(bool on, int index);

  // The shown book's text: its selection and find's matches, painted on either view.
  TextLayer& text() { return text_; }
  // Shows page index (drawing it, or scrolling the column) with its characters in range in view.
  void reveal(int index, TextRange range);

  PageDisplay* sheetView() const { return sheet_; }
  ContinuousView* columnView() const { return column_; }

 signals:
  // The zoom or the fit changed; percent is the zoom pages are now drawn at.
  void zoomChanged(int percent, ZoomFit fit);
  // What drawing limits cut short on the pages just drawn.
  void notices(const QStringList& notices);

 protected:
  void resizeEvent(QResizeEvent* event) override;

 private:
  PageScale scale() const;
  // Draws again at the zoom in effect: the shown page, or the column.
  void refresh();
  // Shows the book in the column (none for an empty column) at the zoom in effect.
  void showColumn(const TKelBook* book);

  PageDisplay* sheet_;
  ContinuousView* column_;
  // Decodes the pictures of the pages beside the sheet's, for the single view.
  PageRenderer neighbours_;
  const RegionalSettings& regional_;
  const SystemColors& systemColors_;
  TextLayer text_;
  const TKelBook* book_ = nullptr;
  int dx_ = 0;
  int dy_ = 0;
  int fontPixelsPerInch_ = 96;
  int zoom_ = 100;
  ZoomFit fit_ = ZoomFit::None;
  // The page on the sheet and the zoom it was drawn at.
  int shownIndex_ = 0;
  int shownZoom_ = 0;
};

}  // namespace keldoc
