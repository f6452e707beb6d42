#include "xml_reader.h"

#include <libxml/SAX2.h>
#include <libxml/entities.h>
#include <libxml/hash.h>
#include <libxml/parser.h>
#include <libxml/parserInternals.h>
#include <libxml/tree.h>

#include <QSet>
#include <algorithm>
#include <climits>
#include <cstdint>
#include <cstring>
#include <exception>
#include <mutex>

#include "xml_byte_check.h"

namespace keldoc {
namespace {

// The internal entity that reaches itself through its own references, or
// null when none does.
const xmlEntity* selfReferringEntity(const xmlDoc* doc) {
  if (doc == nullptr || doc->intSubset == nullptr || doc->intSubset->entities == nullptr)
    return nullptr;
  auto* entities = static_cast<xmlEntitiesTablePtr>(doc->intSubset->entities);
  struct Search {
    const xmlDoc* doc;
    QSet<const xmlEntity*> done;
    QSet<const xmlEntity*> open;
    const xmlEntity* found = nullptr;

    void visit(const xmlEntity* entity) {
      if (found != nullptr || done.contains(entity)) return;
      if (open.contains(entity)) {
        found = entity;
        return;
      }
      open.insert(entity);
      const QByteArray content(reinterpret_cast<const char*>(entity->content));
      for (qsizetype at = content.indexOf('&'); at >= 0; at = content.indexOf('&', at + 1)) {
        const qsizetype end = content.indexOf(';', at);
        if (end < 0 || content[at + 1] == '#') continue;
        const QByteArray name = content.sliced(at + 1, end - at - 1);
        if (const xmlEntity* next = xmlGetDocEntity(doc, BAD_CAST name.constData())) visit(next);
      }
      open.remove(entity);
      done.insert(entity);
    }
  } search{doc, {}, {}};
  xmlHashScan(
      entities,
      [](void* entity, void* data, const xmlChar*) {
        static_cast<Search*>(data)->visit(static_cast<const xmlEntity*>(entity));
      },
      &search);
  return search.found;
}

// libxml2 reports an entity that refers to itself and one that expands too
// far in the same words; they are told apart here.
QString describeEntityLoop(const xmlParserCtxt* ctxt) {
  if (const xmlEntity* entity = selfReferringEntity(ctxt != nullptr ? ctxt->myDoc : nullptr))
    return QStringLiteral("the entity &%1; refers to itself, directly or through other entities")
        .arg(excerpt(QString::fromUtf8(reinterpret_cast<const char*>(entity->name))));
  return QStringLiteral("the document expands its entity references beyond ten times its own size");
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
  bool atEndOfInput = false;  // the first error in the file is where the input ends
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
  const auto* ctxt =
      error->domain == XML_FROM_PARSER ? static_cast<const xmlParserCtxt*>(error->ctxt) : nullptr;
  const QString message = error->code == XML_ERR_ENTITY_LOOP
                              ? describeEntityLoop(ctxt)
                              : QString::fromUtf8(error->message).simplified();
  if (error->domain == XML_FROM_I18N && errors->encoding.isEmpty()) errors->encoding = message;
  const bool inFile = error->file != nullptr;
  if (errors->seen && (errors->inFile || !inFile)) return;
  errors->message = message;
  errors->line = error->line;
  errors->inFile = inFile;
  errors->seen = true;
  errors->atEndOfInput =
      ctxt != nullptr && ctxt->input != nullptr && ctxt->input->cur >= ctxt->input->end;
}

// While a document is parsed, every external entity and DTD is refused, so
// that a document can never make the viewer read another file or the
// network, and errors are collected instead of printed. The sink runs
// inside the parse, so its own work sees the same settings.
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

struct FreeContext {
  void operator()(xmlParserCtxtPtr ctxt) const { xmlFreeParserCtxt(ctxt); }
};

// The parse of one document as the SAX callbacks see it: libxml2 builds the
// tree as usual, and every child of the root leaves the tree for the sink
// as soon as nothing more can be added to it.
struct Stream {
  xmlParserCtxtPtr ctxt;
  XmlSink& sink;
  QString* fileName;
  xmlNodePtr root = nullptr;
  bool sinkWantsChildren = true;
  std::exception_ptr sinkFailure;

  static Stream* of(void* context) {
    auto* ctxt = static_cast<xmlParserCtxtPtr>(context);
    auto* stream = static_cast<Stream*>(ctxt->_private);
    // Entity text is parsed in contexts of its own, whose nodes are not the document's yet.
    return stream != nullptr && stream->ctxt == ctxt ? stream : nullptr;
  }

  // The sink's first error stops what it is given, not the parse: a fault of
  // the file further on still comes first.
  template <typename Call>
  void toSink(Call call) {
    if (!sinkWantsChildren) return;
    try {
      call();
    } catch (...) {
      sinkFailure = std::current_exception();
      sinkWantsChildren = false;
    }
  }

  void rootStarted(xmlNodePtr node) {
    root = node;
    node->doc->_private = fileName;
    toSink([&] { sinkWantsChildren = sink.root(XmlNode(node)); });
  }

  // Hands over every child of the root that is complete: all of them once
  // the root has ended, otherwise all but a text run that may still grow.
  void handOver(bool rootEnded) {
    while (root != nullptr && root->children != nullptr) {
      xmlNodePtr child = root->children;
      if (!rootEnded && child == root->last && child->type == XML_TEXT_NODE) return;
      xmlUnlinkNode(child);
      XmlTree tree(child);
      toSink([&] { sink.child(std::move(tree)); });
    }
  }
};

// libxml2 keeps an element's line in 16 bits; from line 65535 on the exact
// line goes into the element's otherwise unused psvi field.
void startElement(void* context, const xmlChar* localname, const xmlChar* prefix,
                  const xmlChar* uri, int namespaceCount, const xmlChar** namespaces,
                  int attributeCount, int defaultedCount, const xmlChar** attributes) {
  xmlSAX2StartElementNs(context, localname, prefix, uri, namespaceCount, namespaces, attributeCount,
                        defaultedCount, attributes);
  const auto* ctxt = static_cast<xmlParserCtxtPtr>(context);
  if (ctxt->node != nullptr && ctxt->node->line == USHRT_MAX && ctxt->input != nullptr)
    ctxt->node->psvi = reinterpret_cast<void*>(static_cast<std::intptr_t>(ctxt->input->line));
  Stream* stream = Stream::of(context);
  if (stream != nullptr && stream->root == nullptr && ctxt->node != nullptr && ctxt->nodeNr == 1)
    stream->rootStarted(ctxt->node);
}

void endElement(void* context, const xmlChar* localname, const xmlChar* prefix,
                const xmlChar* uri) {
  Stream* stream = Stream::of(context);
  const bool rootEnds = stream != nullptr && stream->ctxt->node == stream->root;
  xmlSAX2EndElementNs(context, localname, prefix, uri);
  if (stream != nullptr && (rootEnds || stream->ctxt->node == stream->root))
    stream->handOver(rootEnds);
}

// Comments, processing instructions and CDATA sections complete a child of
// the root at once.
void afterNodeAdded(void* context) {
  Stream* stream = Stream::of(context);
  if (stream != nullptr && stream->root != nullptr && stream->ctxt->node == stream->root)
    stream->handOver(false);
}

void comment(void* context, const xmlChar* value) {
  xmlSAX2Comment(context, value);
  afterNodeAdded(context);
}

void processingInstruction(void* context, const xmlChar* target, const xmlChar* data) {
  xmlSAX2ProcessingInstruction(context, target, data);
  afterNodeAdded(context);
}

void cdataBlock(void* context, const xmlChar* value, int length) {
  xmlSAX2CDataBlock(context, value, length);
  afterNodeAdded(context);
}

}  // namespace

void XmlReader::FreeDocument::operator()(_xmlDoc* doc) const { xmlFreeDoc(doc); }

XmlReader::XmlReader(const QString& fileName) : fileName_(std::make_unique<QString>(fileName)) {}

XmlReader::~XmlReader() = default;

void XmlReader::read(QByteArray bytes, XmlSink& sink) {
  const QString& fileName = *fileName_;
  if (bytes.size() > INT_MAX)
    throw XmlParseError(QStringLiteral("%1: the file is too large to read (%2 bytes)")
                            .arg(fileName)
                            .arg(bytes.size()));
  // The parser reads up to a fault of the bytes, so that any earlier fault of
  // the file is the one reported.
  const std::optional<ByteFault> fault = findByteFault(bytes);
  const auto faultError = [&] {
    return XmlParseError(
        QStringLiteral("%1:%2: %3").arg(fileName).arg(fault->line).arg(fault->problem));
  };
  if (fault && fault->offset == 0) throw faultError();
  const QByteArrayView parsed = QByteArrayView(bytes).first(fault ? fault->offset : bytes.size());

  // libxml2 makes no parser for no bytes; these are its words for them.
  if (parsed.isEmpty())
    throw XmlParseError(QStringLiteral("%1:1: Document is empty").arg(fileName));
  setUpLibxml();
  // libxml2 reads from a copy of its own: the caller's bytes go at once, so
  // that a large file is not held twice while its book grows. (Fed a piece
  // at a time, libxml2 would refuse text runs it accepts whole.)
  std::unique_ptr<xmlParserCtxt, FreeContext> ctxt(
      xmlCreateMemoryParserCtxt(parsed.data(), static_cast<int>(parsed.size())));
  bytes = QByteArray();
  if (!ctxt) throw Error(QStringLiteral("%1: not enough memory to parse the file").arg(fileName));
  ctxt->sax->startElementNs = startElement;
  ctxt->sax->endElementNs = endElement;
  ctxt->sax->comment = comment;
  ctxt->sax->processingInstruction = processingInstruction;
  ctxt->sax->cdataBlock = cdataBlock;
  // No XML_PARSE_HUGE: libxml2's limits on depth, sizes and entity expansion
  // stay on. Internal entities are expanded so that text stays one run.
  xmlCtxtUseOptions(ctxt.get(), XML_PARSE_NONET | XML_PARSE_NOENT | XML_PARSE_BIG_LINES);
  ctxt->input->filename =
      reinterpret_cast<char*>(xmlStrdup(BAD_CAST fileName.toUtf8().constData()));

  Stream stream{ctxt.get(), sink, fileName_.get(), nullptr, true, nullptr};
  ctxt->_private = &stream;
  ParseErrors errors;
  {
    const ParsingScope scope(errors);
    xmlParseDocument(ctxt.get());
  }
  ctxt->_private = nullptr;
  doc_.reset(std::exchange(ctxt->myDoc, nullptr));

  if (fault && (!errors.seen || errors.atEndOfInput)) throw faultError();
  if (!ctxt->wellFormed || stream.root == nullptr) throw XmlParseError(errors.describe(fileName));
  if (stream.sinkFailure) std::rethrow_exception(stream.sinkFailure);
}

}  // namespace keldoc
