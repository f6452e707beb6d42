#pragma once

#include <QString>
#include <QThreadPool>
#include <functional>
#include <memory>

#include "kel_book.h"
#include "regional_settings.h"
#include "xml_reader.h"

namespace keldoc {

// The viewer's per-document state that a load reads and writes.
struct ViewerState {
  std::unique_ptr<TKelBook> CurrentBook;
  int nowpage = 1;  // 1-based page to show
  int cansave = 0;  // 0 or 1
  QString title = QStringLiteral("KelDoc");
  int erase = 0;         // 1 when the document asks to be deleted once read
  bool loading = false;  // while a load fills this state
  // The picture cache the books loaded into this state share with every other book.
  std::shared_ptr<PictureCache> pictureCache = ProcessPictureCache();
  // The threads that check pictures while a load reads on, shared with the program's other work.
  QThreadPool* pool = QThreadPool::globalInstance();
  // When set, the pictures are checked once the whole document is read: this first decodes the
  // pictures that will be drawn, at the scale they will be drawn at, into the picture cache,
  // each decoding checking its picture; the others are then checked as a load checks them. A
  // caller that knows how it will draw the book so decodes each picture once.
  std::function<void(const ViewerState&)> decodePicturesFirst;

  // The 0-based index of the start page, or -1 when the book has no such page: nowpage is
  // whatever integer the document names.
  int startPageIndex() const {
    return CurrentBook && nowpage >= 1 && nowpage <= CurrentBook->count() ? nowpage - 1 : -1;
  }
};

// Thrown by LoadDocument for a file the parser stops on before a keldoc root element (text,
// a picture, an empty file, or another XML document that is not well-formed): it is no
// document, whatever else is wrong with it.
class NotDocumentError : public XmlParseError {
 public:
  using XmlParseError::XmlParseError;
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
// state, but a file that turns out to be no document (not well-formed, say)
// leaves the state as it was, however far into the file its fault lies. The
// file is read as a stream: each top-level element becomes part of the book
// as soon as it is parsed, and the whole tree never exists. Pictures are
// checked on the threads of state.pool while the reading goes on; their results and
// errors still arrive in document order.
LoadOutcome LoadDocument(const QString& fname, ViewerState& state, const RegionalSettings& regional,
                         const std::function<void()>& pump = {},
                         DeleteRequest deleteRequest = DeleteRequest::Honour);

}  // namespace keldoc
