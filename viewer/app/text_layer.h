#pragma once

#include <QObject>
#include <QPointF>
#include <memory>

#include "text_finder.h"
#include "text_search.h"

class QPainter;

namespace keldoc {

class PageTextCache;
class SystemColors;
class TKelBook;
struct RegionalSettings;

// The shown book's text as the views use it: each page's characters, the selection made with
// the mouse and find's matches. Views hand it points on their sheets in page millimetres and
// paint what it marks over them.
class TextLayer : public QObject {
  Q_OBJECT

 public:
  // Characters from anchor to focus, both included, of one page.
  struct Selection {
    int page = -1;
    int anchor = 0;
    int focus = 0;
    bool empty() const { return page < 0; }
    TextRange range() const { return {std::min(anchor, focus), std::max(anchor, focus) + 1}; }
  };

  TextLayer(const RegionalSettings& regional, const SystemColors& systemColors,
            QObject* parent = nullptr);
  ~TextLayer() override;

  // The resolutions pages are drawn at on the screen: characters are placed as they are there.
  void setScreen(int dx, int fontPixelsPerInch);
  // The book shown, none while a load replaces it: its text is captured anew, and the
  // selection and the search end.
  void setBook(const TKelBook* book);
  // The zoom the pages are drawn at: lines break as they are drawn there, so the text is
  // captured anew at another zoom, and the selection and the search end (recaptured).
  void setZoom(int zoom);
  const std::shared_ptr<PageTextCache>& cache() const { return cache_; }
  // The text of page index; none without a book.
  std::shared_ptr<const PageText> page(int index) const;

  const Selection& selection() const { return selection_; }
  // Characters anchor to focus of a page, both included.
  void select(int page, int anchor, int focus);
  void selectPage(int page);
  void clearSelection();
  // The selected characters, lines joined with newlines.
  QString selectedText() const;

  // The mouse at a point of page `page`: whether a character lies under it; a press there
  // starts a selection (elsewhere, clears it); a drag selects up to the nearest character.
  bool overText(int page, const QPointF& mm) const;
  void press(int page, const QPointF& mm);
  void drag(int page, const QPointF& mm);

  TextFinder& finder() { return finder_; }
  // Stops find and takes its marks off the pages.
  void endSearch();
  const TextFinder& finder() const { return finder_; }

  // Paints the marks of page `page` (matches, the current match, the selection) over its
  // sheet, drawn at `origin` with pixelsPerMillimetre.
  void paint(QPainter& painter, int page, const QPointF& origin, double pixelsPerMillimetre) const;

 signals:
  // The selection or the matches changed: the views paint again.
  void changed();
  // The text was captured anew at another zoom: a search starts again on it.
  void recaptured();

 private:
  const RegionalSettings& regional_;
  const SystemColors& systemColors_;
  int dx_ = 96;
  int fontPixelsPerInch_ = 96;
  int zoom_ = 100;
  const TKelBook* book_ = nullptr;
  std::shared_ptr<PageTextCache> cache_;
  Selection selection_;
  // The character a press landed on, from which a drag selects.
  Selection pressed_;
  TextFinder finder_;
};

}  // namespace keldoc
