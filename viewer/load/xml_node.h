#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <memory>
#include <string>
#include <vector>

struct _xmlNode;

namespace keldoc {

struct XmlAttribute {
  std::string name;  // qualified name, prefix included
  QByteArray value;  // UTF-8, entities expanded; may point into the element
};

// A node of a document being read; valid as long as the tree that holds it.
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

  // Valid as long as the element.
  std::vector<XmlAttribute> attributes() const;
  std::vector<XmlNode> children() const;

  // The content when it is empty, one text run or one CDATA section. Throws
  // keldoc::Error naming the element and what else it holds.
  QString text() const;
  // The same content as UTF-8, read in place: valid as long as the node.
  QByteArrayView textUtf8() const;

 private:
  _xmlNode* node_;
};

// A child of the root element with everything it holds, taken out of the
// document as soon as the parser has read it. It must be freed before the
// reader that made it.
class XmlTree {
 public:
  explicit XmlTree(_xmlNode* node) : node_(node) {}
  XmlNode node() const { return XmlNode(node_.get()); }

 private:
  struct Free {
    void operator()(_xmlNode* node) const;
  };
  std::unique_ptr<_xmlNode, Free> node_;
};

}  // namespace keldoc
