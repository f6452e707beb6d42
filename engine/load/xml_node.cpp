/*
 * Answers questions about a node from its record in the flat tree the reader filled, where
 * elements, children and attributes are linked by index. text() decodes what textUtf8() finds, and
 * textUtf8() walks the children and throws at the first one that breaks the single-run rule.
 * textBytes() walks the same children but refuses nothing. Views returned here point into the tree
 * or the reader's names and copy nothing.
 */
#include "xml_node.h"

#include "error.h"

namespace keldoc {
namespace {

using Kind = XmlTreeData::Kind;

QString fromView(std::string_view text) {
  return QString::fromUtf8(text.data(), qsizetype(text.size()));
}

// What else an element holds besides its one run of text.
QString describeIntruder(const XmlTreeData::Record& child) {
  switch (child.kind) {
    case Kind::Element:
      return QStringLiteral("the element <%1>").arg(fromView(child.name));
    case Kind::Comment:
      return QStringLiteral("a comment");
    case Kind::ProcessingInstruction:
      return QStringLiteral("a processing instruction");
    case Kind::EntityReference:
      return QStringLiteral("the unresolved entity reference &%1;").arg(fromView(child.name));
    // Reached only for a second run, since textUtf8() accepts the first one it meets.
    case Kind::Text:
    case Kind::CData:
      break;
  }
  return QStringLiteral("several runs of text and CDATA sections");
}

QString fileNameOf(const XmlTreeData& tree) {
  return tree.fileName != nullptr ? *tree.fileName : QString();
}

}  // namespace

std::string_view XmlNode::name() const {
  const XmlTreeData::Record& r = record();
  switch (r.kind) {
    case Kind::Element:
      return r.name;
    case Kind::Text:
      return "#text";
    case Kind::CData:
      return "#cdata-section";
    case Kind::Comment:
      return "#comment";
    case Kind::ProcessingInstruction:
      return "#processing-instruction";
    case Kind::EntityReference:
      return "#entity-reference";
  }
  return "#node";
}

QString XmlNode::location() const {
  return QStringLiteral("%1:%2: <%3>").arg(fileNameOf(*tree_)).arg(line()).arg(fromView(name()));
}

std::span<const XmlAttribute> XmlNode::attributes() const {
  const XmlTreeData::Record& r = record();
  // With firstAttribute 3 and attributeCount 2 this is entries 3 and 4; nodes other than elements
  // keep 0 and 0, an empty span.
  return std::span<const XmlAttribute>(tree_->attributes)
      .subspan(std::size_t(r.firstAttribute), std::size_t(r.attributeCount));
}

// A node without children has firstChild -1, which equals end(), so loops over it do nothing.
XmlChildren XmlNode::children() const { return XmlChildren(tree_, record().firstChild); }

QString XmlNode::text() const { return QString::fromUtf8(textUtf8()); }

QByteArrayView XmlNode::textUtf8() const {
  const XmlTreeData::Record* run = nullptr;
  for (const XmlNode child : children()) {
    const XmlTreeData::Record& c = child.record();
    const bool isRun = c.kind == Kind::Text || c.kind == Kind::CData;
    if (isRun && run == nullptr) {
      run = &c;
      continue;
    }
    // A child with no usable line number is reported at its element's line.
    const long where = child.line() > 0 ? child.line() : line();
    throw Error(QStringLiteral("%1:%2: <%3> holds %4; only one run of text is allowed here")
                    .arg(fileNameOf(*tree_))
                    .arg(where)
                    .arg(fromView(name()), describeIntruder(c)),
                ErrorKind::BadValue);
  }
  return run != nullptr ? QByteArrayView(run->content.data(), qsizetype(run->content.size()))
                        : QByteArrayView();
}

qsizetype XmlNode::textBytes() const {
  qsizetype bytes = 0;
  for (const XmlNode child : children()) {
    // Direct children only, in UTF-8 bytes: ab<b>cd</b>é counts 2 + 2 = 4.
    const XmlTreeData::Record& c = child.record();
    if (c.kind == Kind::Text || c.kind == Kind::CData) bytes += qsizetype(c.content.size());
  }
  return bytes;
}

}  // namespace keldoc
