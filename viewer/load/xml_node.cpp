/*
 * Gives read access to libxml2 nodes through XmlNode, which holds a bare pointer and frees
 * nothing; only the deleter of XmlTree releases nodes. Names, line numbers and the file name are
 * worked out from the node on request and joined into error messages. Text and simple attribute
 * values are read in place, so they depend on the node staying alive and unchanged.
 */
#include "xml_node.h"

#include <libxml/tree.h>

#include <climits>
#include <cstdint>

#include "error.h"

namespace keldoc {
namespace {

QString fromXml(const xmlChar* text) {
  return QString::fromUtf8(reinterpret_cast<const char*>(text));
}

std::string qualifiedName(const xmlNs* ns, const xmlChar* name) {
  std::string result;
  // The prefix is kept as the document spells it; the namespace URI plays no part in the name.
  if (ns != nullptr && ns->prefix != nullptr) {
    result = reinterpret_cast<const char*>(ns->prefix);
    result += ':';
  }
  result += reinterpret_cast<const char*>(name);
  return result;
}

// The document keeps the file name as given; libxml2's URL field escapes it.
QString fileNameOf(const xmlNode* node) {
  // The cast is unchecked, so _private of a document must hold a QString pointer or null. A child
  // unlinked from the tree keeps its doc pointer and still finds the name.
  return node->doc != nullptr && node->doc->_private != nullptr
             ? *static_cast<const QString*>(node->doc->_private)
             : QString();
}

QString describeIntruder(const xmlNode* child) {
  switch (child->type) {
    case XML_ELEMENT_NODE:
      return QStringLiteral("the element <%1>")
          .arg(QString::fromStdString(qualifiedName(child->ns, child->name)));
    case XML_COMMENT_NODE:
      return QStringLiteral("a comment");
    case XML_PI_NODE:
      return QStringLiteral("a processing instruction");
    case XML_ENTITY_REF_NODE:
      return QStringLiteral("the unresolved entity reference &%1;").arg(fromXml(child->name));
    // Reached for a second text or CDATA node, since textUtf8 accepts the first.
    default:
      return QStringLiteral("several runs of text and CDATA sections");
  }
}

}  // namespace

std::string XmlNode::name() const {
  switch (node_->type) {
    case XML_ELEMENT_NODE:
      return qualifiedName(node_->ns, node_->name);
    case XML_TEXT_NODE:
      return "#text";
    case XML_CDATA_SECTION_NODE:
      return "#cdata-section";
    case XML_COMMENT_NODE:
      return "#comment";
    case XML_PI_NODE:
      return "#processing-instruction";
    case XML_ENTITY_REF_NODE:
      return "#entity-reference";
    default:
      return "#node";
  }
}

long XmlNode::line() const {
  if (node_->type == XML_ELEMENT_NODE && node_->line == USHRT_MAX && node_->psvi != nullptr)
    return static_cast<long>(reinterpret_cast<std::intptr_t>(node_->psvi));
  return xmlGetLineNo(node_);
}

QString XmlNode::location() const {
  return QStringLiteral("%1:%2: <%3>")
      .arg(fileNameOf(node_))
      .arg(line())
      .arg(QString::fromStdString(name()));
}

std::vector<XmlAttribute> XmlNode::attributes() const {
  std::size_t count = 0;
  for (const xmlAttr* a = node_->properties; a != nullptr; a = a->next) ++count;
  std::vector<XmlAttribute> result;
  result.reserve(count);
  for (xmlAttr* a = node_->properties; a != nullptr; a = a->next) {
    // Nearly every value is one run of text, read in place.
    const xmlNode* run = a->children;
    // fromRawData copies nothing: the value points into the attribute's text node, or at a literal
    // when the attribute is empty.
    if (run == nullptr || (run->type == XML_TEXT_NODE && run->next == nullptr)) {
      const char* text = run != nullptr ? reinterpret_cast<const char*>(run->content) : "";
      result.push_back(
          {qualifiedName(a->ns, a->name), QByteArray::fromRawData(text, qstrlen(text))});
      continue;
    }
    // Several nodes have to be joined into a newly allocated string, which QByteArray copies
    // before it is freed.
    xmlChar* value = xmlNodeListGetString(node_->doc, a->children, 1);
    result.push_back(
        {qualifiedName(a->ns, a->name), QByteArray(reinterpret_cast<const char*>(value))});
    xmlFree(value);
  }
  return result;
}

std::vector<XmlNode> XmlNode::children() const {
  // Counted first so that the vector allocates once.
  std::size_t count = 0;
  for (const xmlNode* c = node_->children; c != nullptr; c = c->next) ++count;
  std::vector<XmlNode> result;
  result.reserve(count);
  for (xmlNode* c = node_->children; c != nullptr; c = c->next) result.emplace_back(c);
  return result;
}

QString XmlNode::text() const { return QString::fromUtf8(textUtf8()); }

QByteArrayView XmlNode::textUtf8() const {
  const xmlNode* run = nullptr;
  for (const xmlNode* c = node_->children; c != nullptr; c = c->next) {
    const bool isRun = c->type == XML_TEXT_NODE || c->type == XML_CDATA_SECTION_NODE;
    // Only the first run passes. In <a>x<!-- y --></a> the comment is the second child and throws;
    // in <a><b/></a> the first child already does.
    if (isRun && run == nullptr) {
      run = c;
      continue;
    }
    const XmlNode intruder(const_cast<xmlNode*>(c));
    // Falls back to the line of the enclosing element when libxml2 has none for the child.
    const long where = intruder.line() > 0 ? intruder.line() : line();
    throw Error(QStringLiteral("%1:%2: <%3> holds %4; only one run of text is allowed here")
                    .arg(fileNameOf(node_))
                    .arg(where)
                    .arg(QString::fromStdString(name()), describeIntruder(c)));
  }
  // The view's length is measured up to the terminating zero; an element without children gives an
  // empty view.
  return run != nullptr ? QByteArrayView(reinterpret_cast<const char*>(run->content))
                        : QByteArrayView();
}

// Frees the node with its whole subtree but does not unlink it, so it must already be out of the
// document. xmlFreeNode looks up the document's dictionary to tell shared strings from owned ones,
// hence the document must still exist.
void XmlTree::Free::operator()(_xmlNode* node) const { xmlFreeNode(node); }

}  // namespace keldoc
