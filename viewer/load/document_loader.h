#pragma once

#include <QString>
#include <functional>
#include <memory>

#include "kel_book.h"
#include "regional_settings.h"

namespace keldoc {

// The viewer's per-document state that a load reads and writes.
struct ViewerState {
  std::unique_ptr<TKelBook> CurrentBook;
  int nowpage = 1;  // 1-based page to show
  int cansave = 0;  // 0 or 1
  QString title = QStringLiteral("KelDoc");
  int erase = 0;         // 1 when the document asks to be deleted once read
  bool loading = false;  // while a load fills this state
};

enum class LoadOutcome {
  NotKeldoc,  // the root element is not keldoc: nothing changed
  Loaded,     // the new book is in state.CurrentBook
};

// Whether a load carries out the document's request to delete its file;
// tools that only read a document never do.
enum class DeleteRequest { Honour, Ignore };

// Reads a .keldoc file into state, replacing the book, and deletes the file
// afterwards when the document asks for it, allows saving and deleteRequest
// is Honour. `pump` runs
// where a window lets pending events through (after the root attributes,
// before each top-level element, at the end); a load asked for from there is
// refused with an error. Throws keldoc::Error naming file, line, element and
// attribute; an error after the root check leaves the partly built book in
// state. Pictures are decoded on worker threads while the pages are read; their
// results and errors still arrive in document order.
LoadOutcome LoadDocument(const QString& fname, ViewerState& state, const RegionalSettings& regional,
                         const std::function<void()>& pump = {},
                         DeleteRequest deleteRequest = DeleteRequest::Honour);

}  // namespace keldoc
