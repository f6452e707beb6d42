#pragma once

#include <QByteArrayView>
#include <QString>
#include <deque>
#include <iterator>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace keldoc {

struct XmlAttribute {
  std::string_view name;  // qualified name, prefix included
  std::string value;      // UTF-8, entities expanded

  QByteArrayView utf8() const { return QByteArrayView(value.data(), qsizetype(value.size())); }
};

// What the reader keeps of one element and everything inside it: each node in
// document order, the element first, each element's attributes side by side.
struct XmlTreeData {
  enum class Kind : unsigned char {
    Element,
    Text,
    CData,
    Comment,
    ProcessingInstruction,
    EntityReference
  };
  struct Record {
    Kind kind;
    long line;              // where the parser was when it met the node
    std::string_view name;  // elements and entity references; owned by the reader
    std::string content;    // text runs and CDATA sections
    int firstAttribute = 0;
    int attributeCount = 0;
    int firstChild = -1;
    int lastChild = -1;
    int next = -1;
  };

  const QString* fileName = nullptr;
  // A deque grows without moving what it holds: a page of a million nodes never needs room
  // for two copies of them.
  std::deque<Record> records;
  std::vector<XmlAttribute> attributes;
};

class XmlChildren;

// A node of a document being read; valid as long as the tree that holds it.
class XmlNode {
 public:
  XmlNode(const XmlTreeData* tree, int index) : tree_(tree), index_(index) {}

  // The DOM node name: the qualified name of an element, otherwise "#text",
  // "#cdata-section", "#comment", "#processing-instruction" or
  // "#entity-reference", so that only elements can match an element name.
  std::string_view name() const;
  long line() const { return record().line; }
  // "file:line: <name>", the start of every message about this element.
  QString location() const;

  std::span<const XmlAttribute> attributes() const;
  XmlChildren children() const;

  // The content when it is empty, one text run or one CDATA section. Throws
  // keldoc::Error naming the element and what else it holds.
  QString text() const;
  // The same content as UTF-8, read in place: valid as long as the node.
  QByteArrayView textUtf8() const;
  // The bytes of every run of text and CDATA directly inside, whatever else it holds.
  qsizetype textBytes() const;

 private:
  const XmlTreeData::Record& record() const { return tree_->records[std::size_t(index_)]; }

  const XmlTreeData* tree_;
  int index_;
};

// The children of a node in document order.
class XmlChildren {
 public:
  class iterator {
   public:
    using value_type = XmlNode;
    using difference_type = std::ptrdiff_t;
    iterator() = default;
    iterator(const XmlTreeData* tree, int index) : tree_(tree), index_(index) {}
    XmlNode operator*() const { return XmlNode(tree_, index_); }
    iterator& operator++() {
      index_ = tree_->records[std::size_t(index_)].next;
      return *this;
    }
    iterator operator++(int) {
      iterator before = *this;
      ++*this;
      return before;
    }
    bool operator==(const iterator& other) const { return index_ == other.index_; }

   private:
    const XmlTreeData* tree_ = nullptr;
    int index_ = -1;
  };

  XmlChildren(const XmlTreeData* tree, int first) : tree_(tree), first_(first) {}
  iterator begin() const { return iterator(tree_, first_); }
  iterator end() const { return iterator(tree_, -1); }

 private:
  const XmlTreeData* tree_;
  int first_;
};

// An element with everything it holds, handed over by the reader as soon as
// the parser has read its end. It must be freed before the reader that made it.
class XmlTree {
 public:
  explicit XmlTree(std::unique_ptr<XmlTreeData> data) : data_(std::move(data)) {}
  XmlNode node() const { return XmlNode(data_.get(), 0); }

 private:
  std::unique_ptr<XmlTreeData> data_;
};

}  // namespace keldoc
