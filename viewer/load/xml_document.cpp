#include "xml_document.h"

#include <libxml/SAX2.h>
#include <libxml/encoding.h>
#include <libxml/parser.h>
#include <libxml/tree.h>

#include <climits>
#include <cstdint>
#include <mutex>

#include "error.h"

namespace keldoc {
namespace {

QString fromXml(const xmlChar* text) {
  return QString::fromUtf8(reinterpret_cast<const char*>(text));
}

std::string qualifiedName(const xmlNs* ns, const xmlChar* name) {
  std::string result;
  if (ns != nullptr && ns->prefix != nullptr) {
    result = reinterpret_cast<const char*>(ns->prefix);
    result += ':';
  }
  result += reinterpret_cast<const char*>(name);
  return result;
}

// The document keeps the file name as given; libxml2's URL field escapes it.
QString fileNameOf(const xmlNode* node) {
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
    default:
      return QStringLiteral("several runs of text and CDATA sections");
  }
}

// What went wrong, for the message: the first error raised in the file
// itself (errors inside expanded entity text carry no file, and lines that
// count from the entity), with the encoder's own words when bytes did not
// match the document's encoding (the parser then only sees the text end).
struct ParseErrors {
  QString message;
  int line = 0;
  bool inFile = false;
  bool seen = false;
  QString encoding;

  QString describe(const QString& fileName) const {
    if (!seen) return QStringLiteral("%1: the file is not an XML document").arg(fileName);
    return QStringLiteral("%1:%2: %3")
        .arg(fileName)
        .arg(line)
        .arg(encoding.isEmpty() ? message : encoding);
  }
};

void recordError(void* context, xmlErrorPtr error) {
  auto* errors = static_cast<ParseErrors*>(context);
  if (error->level < XML_ERR_ERROR) return;
  const QString message = QString::fromUtf8(error->message).simplified();
  if (error->domain == XML_FROM_I18N && errors->encoding.isEmpty()) errors->encoding = message;
  const bool inFile = error->file != nullptr;
  if (errors->seen && (errors->inFile || !inFile)) return;
  errors->message = message;
  errors->line = error->line;
  errors->inFile = inFile;
  errors->seen = true;
}

// While a document is parsed, every external entity and DTD is refused, so
// that a document can never make the viewer read another file or the
// network, and errors are collected instead of printed.
xmlParserInputPtr refuseExternal(const char*, const char*, xmlParserCtxtPtr) { return nullptr; }

class ParsingScope {
 public:
  explicit ParsingScope(ParseErrors& errors)
      : previousLoader_(xmlGetExternalEntityLoader()),
        previousHandler_(xmlStructuredError),
        previousContext_(xmlStructuredErrorContext) {
    xmlSetExternalEntityLoader(refuseExternal);
    xmlSetStructuredErrorFunc(&errors, recordError);
  }
  ~ParsingScope() {
    xmlSetStructuredErrorFunc(previousContext_, previousHandler_);
    xmlSetExternalEntityLoader(previousLoader_);
  }
  ParsingScope(const ParsingScope&) = delete;
  ParsingScope& operator=(const ParsingScope&) = delete;

 private:
  xmlExternalEntityLoader previousLoader_;
  xmlStructuredErrorFunc previousHandler_;
  void* previousContext_;
};

// Documents labelled Shift_JIS come from Windows, where the label means code
// page 932: 0x5C is a backslash, not a yen sign, and the vendor characters
// (circled digits and the like) exist. iconv's strict Shift_JIS has neither.
void setUpLibxml() {
  static std::once_flag once;
  std::call_once(once, [] {
    xmlInitParser();
    for (const char* alias : {"SHIFT_JIS", "SHIFT-JIS", "SJIS", "X-SJIS", "MS_KANJI", "CSSHIFTJIS"})
      xmlAddEncodingAlias("CP932", alias);
  });
}

// libxml2 keeps an element's line in 16 bits; from line 65535 on the exact
// line goes into the element's otherwise unused psvi field.
void startElementKeepingLine(void* context, const xmlChar* localname, const xmlChar* prefix,
                             const xmlChar* uri, int namespaceCount, const xmlChar** namespaces,
                             int attributeCount, int defaultedCount, const xmlChar** attributes) {
  xmlSAX2StartElementNs(context, localname, prefix, uri, namespaceCount, namespaces, attributeCount,
                        defaultedCount, attributes);
  const auto* ctxt = static_cast<xmlParserCtxtPtr>(context);
  if (ctxt->node != nullptr && ctxt->node->line == USHRT_MAX && ctxt->input != nullptr)
    ctxt->node->psvi = reinterpret_cast<void*>(static_cast<std::intptr_t>(ctxt->input->line));
}

struct FreeContext {
  void operator()(xmlParserCtxtPtr ctxt) const { xmlFreeParserCtxt(ctxt); }
};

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
  std::vector<XmlAttribute> result;
  for (xmlAttr* a = node_->properties; a != nullptr; a = a->next) {
    xmlChar* value = xmlNodeListGetString(node_->doc, a->children, 1);
    result.push_back({qualifiedName(a->ns, a->name), fromXml(value)});
    xmlFree(value);
  }
  return result;
}

std::vector<XmlNode> XmlNode::children() const {
  std::vector<XmlNode> result;
  for (xmlNode* c = node_->children; c != nullptr; c = c->next) result.emplace_back(c);
  return result;
}

QString XmlNode::text() const { return QString::fromUtf8(textUtf8()); }

QByteArrayView XmlNode::textUtf8() const {
  const xmlNode* run = nullptr;
  for (const xmlNode* c = node_->children; c != nullptr; c = c->next) {
    const bool isRun = c->type == XML_TEXT_NODE || c->type == XML_CDATA_SECTION_NODE;
    if (isRun && run == nullptr) {
      run = c;
      continue;
    }
    const XmlNode intruder(const_cast<xmlNode*>(c));
    const long where = intruder.line() > 0 ? intruder.line() : line();
    throw Error(QStringLiteral("%1:%2: <%3> holds %4; only one run of text is allowed here")
                    .arg(fileNameOf(node_))
                    .arg(where)
                    .arg(QString::fromStdString(name()), describeIntruder(c)));
  }
  return run != nullptr ? QByteArrayView(reinterpret_cast<const char*>(run->content)) : QByteArrayView();
}

void XmlDocument::Free::operator()(_xmlDoc* doc) const { xmlFreeDoc(doc); }

XmlDocument::XmlDocument(_xmlDoc* doc, const QString& fileName)
    : fileName_(std::make_unique<QString>(fileName)), doc_(doc) {
  if (doc != nullptr) doc->_private = fileName_.get();
}

XmlDocument XmlDocument::parse(QByteArrayView bytes, const QString& fileName) {
  if (bytes.size() > INT_MAX)
    throw Error(QStringLiteral("%1: the file is too large to read (%2 bytes)")
                    .arg(fileName)
                    .arg(bytes.size()));
  setUpLibxml();
  std::unique_ptr<xmlParserCtxt, FreeContext> ctxt(xmlNewParserCtxt());
  if (!ctxt) throw Error(QStringLiteral("%1: not enough memory to parse the file").arg(fileName));
  ctxt->sax->startElementNs = startElementKeepingLine;

  // No XML_PARSE_HUGE: libxml2's limits on depth, sizes and entity expansion
  // stay on. Internal entities are expanded so that text stays one run.
  constexpr int kOptions = XML_PARSE_NONET | XML_PARSE_NOENT | XML_PARSE_BIG_LINES;
  ParseErrors errors;
  xmlDocPtr doc;
  {
    const ParsingScope scope(errors);
    doc = xmlCtxtReadMemory(ctxt.get(), bytes.data(), static_cast<int>(bytes.size()),
                            fileName.toUtf8().constData(), nullptr, kOptions);
  }
  XmlDocument result(doc, fileName);
  if (doc == nullptr || xmlDocGetRootElement(doc) == nullptr)
    throw Error(errors.describe(fileName));
  return result;
}

XmlNode XmlDocument::root() const { return XmlNode(xmlDocGetRootElement(doc_.get())); }

}  // namespace keldoc
