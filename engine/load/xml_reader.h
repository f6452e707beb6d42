#pragma once

#include <QByteArray>
#include <QString>
#include <memory>

#include "error.h"
#include "xml_node.h"

struct _xmlDict;

namespace keldoc {

// The file is no document that can be read: not well-formed, in an encoding
// that cannot be told, or beyond a limit of the parser.
class XmlParseError : public Error {
 public:
  explicit XmlParseError(const QString& message, ErrorKind kind = ErrorKind::Malformed)
      : Error(message, kind) {}
};

// What a file may hold, so that what the reader and the book keep stays within a few times
// the file's size: elements, comments and processing instructions, one for every
// kBytesPerNode of the file's bytes (each costs a hundred bytes or more once read), and
// kMinNodeAllowance in any case...
inline constexpr qint64 kBytesPerNode = 48;
inline constexpr qint64 kMinNodeAllowance = 256 * 1024;
// ...and a run of text or a CDATA section, which is held whole: no picture's text is longer.
inline constexpr qint64 kMaxTextRunBytes = qint64(256) << 20;

// Receives a document while it is parsed.
class XmlSink {
 public:
  virtual ~XmlSink() = default;
  // The root element with its attributes, before any of its children; valid
  // as long as the reader. False skips the children: the rest of the
  // document is then only checked.
  virtual bool root(const XmlNode& root) = 0;
  // Each child node of the root in document order, complete with all it
  // holds, as soon as the parser has read it.
  virtual void child(XmlTree child) = 0;
};

// Reads a document in one pass and hands it to a sink piece by piece, so that
// the whole tree never exists at once. External entities and DTDs are never
// loaded, and libxml2's limits on entity expansion stay in force.
class XmlReader {
 public:
  // `fileName` names the file in messages.
  explicit XmlReader(const QString& fileName);
  ~XmlReader();
  XmlReader(const XmlReader&) = delete;
  XmlReader& operator=(const XmlReader&) = delete;

  // Parses the bytes of a file, and lets go of them as soon as the parser
  // has its own copy; the encoding comes from the byte-order mark
  // or the encoding declaration. Throws XmlParseError with file, line and the
  // problem when the file cannot be read as a document or holds more than the
  // limits above allow (where it passes them), even when the sink
  // failed earlier: the file's own faults come first. Otherwise rethrows the
  // sink's first error, after which the sink gets no further children. Trees
  // handed to the sink must be freed before the reader.
  void read(QByteArray bytes, XmlSink& sink);

 private:
  struct FreeDictionary {
    void operator()(_xmlDict* dict) const;
  };
  // Nodes reach the name through their tree, so it must not move.
  std::unique_ptr<QString> fileName_;
  std::unique_ptr<XmlTreeData> root_;
  std::unique_ptr<_xmlDict, FreeDictionary> dictionary_;
};

}  // namespace keldoc
