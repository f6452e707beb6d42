#pragma once

#include <QByteArrayView>
#include <QString>
#include <memory>
#include <string>
#include <vector>

struct _xmlDoc;
struct _xmlNode;

namespace keldoc {

struct XmlAttribute {
  std::string name;  // qualified name, prefix included
  QString value;     // entities expanded
};

// A node of a parsed document; valid as long as its XmlDocument lives.
class XmlNode {
 public:
  explicit XmlNode(_xmlNode* node) : node_(node) {}

  // The DOM node name: the qualified name of an element, otherwise "#text",
  // "#cdata-section", "#comment" or the target of a processing instruction,
  // so that only elements can match an element name.
  std::string name() const;
  // libxml2's line number, for messages.
  long line() const;
  // "file:line: <name>", the start of every message about this element.
  QString location() const;

  std::vector<XmlAttribute> attributes() const;
  std::vector<XmlNode> children() const;

  // The content when it is empty, one text run or one CDATA section. Throws
  // keldoc::Error naming the element and what else it holds.
  QString text() const;
  // The same content as UTF-8, read in place: valid as long as the document.
  QByteArrayView textUtf8() const;

 private:
  _xmlNode* node_;
};

// A parsed XML document. External entities and DTDs are never loaded, and
// libxml2's limits on entity expansion stay in force.
class XmlDocument {
 public:
  // Parses the bytes of a file; the encoding comes from the byte-order mark
  // or the encoding declaration. `fileName` names the file in messages.
  // Throws keldoc::Error with file, line and libxml2's message.
  static XmlDocument parse(QByteArrayView bytes, const QString& fileName);

  XmlNode root() const;

 private:
  struct Free {
    void operator()(_xmlDoc* doc) const;
  };
  XmlDocument(_xmlDoc* doc, const QString& fileName);
  // Nodes reach the name through the document, so it must not move.
  std::unique_ptr<QString> fileName_;
  std::unique_ptr<_xmlDoc, Free> doc_;
};

}  // namespace keldoc
