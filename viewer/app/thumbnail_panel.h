#pragma once

#include <QDockWidget>

class QListView;

namespace keldoc {

class PageRenderer;
class SystemColors;
class TKelBook;
class ThumbnailModel;
struct RegionalSettings;

// A side panel of small page images, drawn on a worker thread as they scroll into sight;
// the current page is marked and a click goes to a page.
class ThumbnailPanel : public QDockWidget {
  Q_OBJECT

 public:
  ThumbnailPanel(const RegionalSettings& regional, const SystemColors& systemColors,
                 QWidget* parent = nullptr);

  // Shows the book's pages (none for an empty panel); fontPixelsPerInch as for the sheet.
  void showBook(const TKelBook* book, int fontPixelsPerInch);
  // Marks page index as the current one and brings it into sight.
  void markPage(int index);
  QListView* list() const { return list_; }
  PageRenderer& renderer();

 signals:
  void pageChosen(int index);

 private:
  ThumbnailModel* model_;
  QListView* list_;
};

}  // namespace keldoc
