#pragma once

#include <QString>
#include <memory>

#include "document_loader.h"
#include "kel_book.h"

namespace keldoc {

// The window's per-document state: the book shown and the document's attributes. A print job
// shares the book, which a load may replace while the job runs.
struct ViewerState {
  std::shared_ptr<const TKelBook> CurrentBook;
  int nowpage = 1;  // 1-based page to show
  int cansave = 0;  // 0 or 1
  QString title = QStringLiteral("KelDoc");
  int erase = 0;  // 1 when the document asks to be deleted once read

  // Takes the book and the attributes of a load, complete or cut short by an error.
  void adopt(LoadResult& result) {
    CurrentBook = std::move(result.book);
    nowpage = result.attributes.nowpage;
    cansave = result.attributes.cansave;
    title = result.attributes.title;
    erase = result.attributes.erase;
  }
};

}  // namespace keldoc
