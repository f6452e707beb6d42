#pragma once

#include <QByteArray>
#include <QString>
#include <QThreadPool>
#include <functional>
#include <memory>
#include <optional>
#include <variant>

#include "cancel_flag.h"
#include "document_file.h"
#include "error.h"
#include "kel_book.h"
#include "regional_settings.h"
#include "xml_reader.h"

class QIODevice;

namespace keldoc {

// Where a document's bytes come from: a file, bytes already in memory, or an open device.
// The name is the one messages give the document.
class DocumentSource {
 public:
  static DocumentSource file(const QString& path);
  static DocumentSource bytes(QByteArray bytes, const QString& name);
  // The device must stay open and readable while the load runs; it is read to its end.
  static DocumentSource device(QIODevice& device, const QString& name);

  const QString& name() const { return name_; }

  struct Contents {
    QByteArray bytes;
    std::optional<FileOrigin> origin;  // set for a file
  };
  // The whole document. Throws keldoc::Error naming the source when it cannot be read.
  Contents read() const;

 private:
  using Origin = std::variant<QString, QByteArray, QIODevice*>;
  DocumentSource(Origin origin, QString name)
      : origin_(std::move(origin)), name_(std::move(name)) {}

  Origin origin_;
  QString name_;
};

struct LoadResult;

struct LoadOptions {
  // Number and date conversion of the document's values; must outlive the load.
  const RegionalSettings* regional = nullptr;
  // The picture cache the loaded book shares with every other book.
  std::shared_ptr<PictureCache> pictureCache = ProcessPictureCache();
  // The threads that check pictures while the load reads on, shared with the program's other work.
  QThreadPool* pool = QThreadPool::globalInstance();
  // When set, the pictures are checked once the whole document is read: this first decodes the
  // pictures that will be drawn, at the scale they will be drawn at, into the picture cache,
  // each decoding checking its picture; the others are then checked as a load checks them. A
  // caller that knows how it will draw the book so decodes each picture once.
  std::function<void(const LoadResult&)> decodePicturesFirst;
  // Checked between the document's top-level elements: once set, the load stops with an
  // error of kind Cancelled. May be null.
  const CancelFlag* cancel = nullptr;
  // Runs after the root's attributes, before each top-level element and at the end, on the
  // loading thread.
  std::function<void()> pump;
};

// The document's root attributes, as written.
struct DocumentAttributes {
  int nowpage = 1;  // 1-based page to show first
  int cansave = 0;  // 0 or 1
  QString title;    // "KelDoc" in place of a blank title once the load is complete
  int erase = 0;    // 1 when the document asks to be deleted once read

  // Whether the document asks to be deleted and is allowed to: only a complete load
  // carries that out, and only the caller does.
  bool deleteRequested() const { return cansave == 1 && erase == 1; }
};

struct LoadResult {
  // The book, complete unless `error` is set, in which case it holds what was read before.
  std::unique_ptr<const TKelBook> book;
  DocumentAttributes attributes;
  // The error that stopped the load after the root element was read.
  std::optional<Error> error;
  // The file read, for a source that is one: a delete request is carried out through it.
  std::optional<FileOrigin> origin;

  // The 0-based index of the start page, or -1 when the book has no such page: the document
  // may name any integer.
  int startPageIndex() const {
    const int page = attributes.nowpage;
    return book && page >= 1 && page <= book->count() ? page - 1 : -1;
  }
};

// Reads a .keldoc document into a new book. Throws keldoc::Error (naming file, line, element
// and attribute) when no book can come of it: the source cannot be read, the bytes are not a
// well-formed document (an XmlParseError, however far into the file the fault lies: of kind
// NotDocument when the parser stops before a keldoc root element, since text, a picture or an
// empty file is no document whatever else is wrong with it; Malformed after it), or the root
// element is not keldoc (kind NotDocument). An error after the root element leaves the partly
// built book in the result, beside the error. The bytes are read as a stream: each top-level
// element becomes part of the book as soon as it is parsed, and the whole tree never exists.
// Pictures are checked on the threads of options.pool while the reading goes on; their
// results and errors still arrive in document order. Nothing is ever deleted here.
LoadResult loadBook(const DocumentSource& source, const LoadOptions& options);

// Carries out the delete request of a complete load from a file that allows saving: the file is
// deleted only while its name in the folder it was read through still holds it, unchanged.
void honourDeleteRequest(const LoadResult& result);

}  // namespace keldoc
