#include "xml_reader.h"

#include <libxml/SAX2.h>
#include <libxml/entities.h>
#include <libxml/hash.h>
#include <libxml/parser.h>
#include <libxml/tree.h>
#include <sys/mman.h>
#include <unistd.h>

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
const xmlEntity* selfReferringEntity(xmlDoc* doc) {
  const xmlDtd* subset = doc != nullptr ? xmlGetIntSubset(doc) : nullptr;
  if (subset == nullptr || subset->entities == nullptr) return nullptr;
  auto* entities = static_cast<xmlEntitiesTablePtr>(subset->entities);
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
QString describeEntityLoop(xmlParserCtxt* ctxt) {
  if (const xmlEntity* entity = selfReferringEntity(ctxt != nullptr ? ctxt->myDoc : nullptr))
    return QStringLiteral("the entity &%1; refers to itself, directly or through other entities")
        .arg(excerpt(QString::fromUtf8(reinterpret_cast<const char*>(entity->name))));
  return QStringLiteral("the document expands its entity references beyond ten times its own size");
}

// The document's bytes as libxml2 pulls them, a piece at a time. libxml2
// keeps only what it has not yet read; the pages it has copied are given
// back to the system as it goes, so that a large file is not held twice, nor
// whole, while its book grows.
class DocumentInput {
 public:
  // Bytes [0, size) of `bytes`, which must not be read once parsed.
  DocumentInput(QByteArray& bytes, qsizetype size)
      : buffer_(bytes.data()),
        size_(size),
        page_(std::uintptr_t(::sysconf(_SC_PAGESIZE))),
        released_((std::uintptr_t(buffer_) + page_ - 1) / page_ * page_) {}

  bool handedOver() const { return at_ == size_; }
  qsizetype size() const { return size_; }

  static int read(void* context, char* into, int length) {
    auto& input = *static_cast<DocumentInput*>(context);
    qsizetype piece = std::min<qsizetype>(length, input.size_ - input.at_);
    // libxml2 reads the rest of a text run a character at a time when its buffer ends beside
    // a CR LF line break: a piece ends a few bytes early rather than there (unless the text
    // is all line breaks).
    const auto besideBreak = [&](qsizetype end) {
      const auto isBreak = [&](qsizetype at) {
        return input.buffer_[at] == '\r' || input.buffer_[at] == '\n';
      };
      return end < input.size_ && (isBreak(end - 1) || isBreak(end));
    };
    const qsizetype end = input.at_ + piece;
    for (qsizetype back = 0; back <= kBreakReach && back < piece; ++back) {
      if (!besideBreak(end - back)) {
        piece -= back;
        break;
      }
    }
    std::memcpy(into, input.buffer_ + input.at_, size_t(piece));
    input.at_ += piece;
    input.releaseRead();
    return int(piece);
  }
  static int close(void*) { return 0; }

 private:
  // The whole pages read, a megabyte or more at a time.
  void releaseRead() {
    const std::uintptr_t end = std::uintptr_t(buffer_ + at_) / page_ * page_;
    if (end <= released_ || (end - released_ < kReleaseBytes && !handedOver())) return;
    ::madvise(reinterpret_cast<void*>(released_), end - released_, MADV_DONTNEED);
    released_ = end;
  }

  static constexpr std::uintptr_t kReleaseBytes = std::uintptr_t(1) << 20;
  // CR LF and a byte either side.
  static constexpr qsizetype kBreakReach = 3;
  char* buffer_;
  qsizetype size_;
  std::uintptr_t page_;
  std::uintptr_t released_;  // the address up to which pages went back
  qsizetype at_ = 0;
};

// What went wrong, for the message: the first error raised in the file
// itself (errors inside expanded entity text carry no file, and lines that
// count from the entity), with the encoder's own words when bytes did not
// match the document's encoding (the parser then only sees the text end).
struct ParseErrors {
  DocumentInput* input = nullptr;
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

void recordError(ParseErrors* errors, xmlErrorPtr error) {
  if (error->level < XML_ERR_ERROR) return;
  auto* ctxt =
      error->domain == XML_FROM_PARSER ? static_cast<xmlParserCtxt*>(error->ctxt) : nullptr;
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
  errors->atEndOfInput = ctxt != nullptr && errors->input->handedOver() &&
                         xmlByteConsumed(ctxt) >= errors->input->size();
}

// No document may make the suite read another file or the network: every external entity and
// DTD is refused. libxml2 has only one such hook for the whole process, so the refusing one is
// installed once and stays; the main document never goes through it, as its bytes are handed to
// the parser directly.
xmlParserInputPtr refuseExternal(const char*, const char*, xmlParserCtxtPtr) { return nullptr; }

// libxml2 raises the encoder's errors with no parser context, to the handler of the thread that
// parses; while a document is parsed, this thread's handler collects them with its other errors.
class EncoderErrors {
 public:
  explicit EncoderErrors(ParseErrors& errors)
      : previousHandler_(xmlStructuredError), previousContext_(xmlStructuredErrorContext) {
    xmlSetStructuredErrorFunc(&errors, [](void* context, xmlErrorPtr error) {
      recordError(static_cast<ParseErrors*>(context), error);
    });
  }
  ~EncoderErrors() { xmlSetStructuredErrorFunc(previousContext_, previousHandler_); }
  EncoderErrors(const EncoderErrors&) = delete;
  EncoderErrors& operator=(const EncoderErrors&) = delete;

 private:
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
    xmlSetExternalEntityLoader(refuseExternal);
    for (const char* alias : {"SHIFT_JIS", "SHIFT-JIS", "SJIS", "X-SJIS", "MS_KANJI", "CSSHIFTJIS"})
      xmlAddEncodingAlias("CP932", alias);
  });
}

struct FreeContext {
  void operator()(xmlParserCtxtPtr ctxt) const { xmlFreeParserCtxt(ctxt); }
};

using Kind = XmlTreeData::Kind;
using Record = XmlTreeData::Record;

// Names come from the parser's dictionary, which lives as long as the reader.
std::string_view qualifiedName(xmlParserCtxtPtr ctxt, const xmlChar* prefix,
                               const xmlChar* localname) {
  const xmlChar* name =
      prefix != nullptr ? xmlDictQLookup(ctxt->dict, prefix, localname) : localname;
  return reinterpret_cast<const char*>(name);
}

long lineOf(xmlParserCtxtPtr ctxt) { return xmlSAX2GetLineNumber(ctxt); }

// Records an element's name and own attributes into the last node of `tree`;
// attributes given only by the document type's defaults are left out.
void recordElement(xmlParserCtxtPtr ctxt, XmlTreeData& tree, const xmlChar* prefix,
                   const xmlChar* localname, int attributeCount, int defaultedCount,
                   const xmlChar** attributes) {
  Record& element = tree.records.back();
  element.name = qualifiedName(ctxt, prefix, localname);
  element.firstAttribute = int(tree.attributes.size());
  element.attributeCount = attributeCount - defaultedCount;
  for (int i = 0; i < element.attributeCount; ++i) {
    const xmlChar* const* a = attributes + 5 * i;  // local name, prefix, URI, value, value end
    tree.attributes.push_back(
        {qualifiedName(ctxt, a[1], a[0]),
         std::string(reinterpret_cast<const char*>(a[3]), std::size_t(a[4] - a[3]))});
  }
}

// The parse of one document as the SAX callbacks see it. The root's attributes
// go to the sink as soon as its start tag is read; each node inside the root
// is recorded, with all it holds, and handed over once complete. Nodes are
// recorded straight from the parser's events: libxml2 builds no tree.
struct Stream {
  Stream(XmlSink& sink, const QString* fileName, XmlTreeData& root, ParseErrors& errors,
         xmlParserCtxtPtr parser, qint64 fileBytes)
      : sink(sink),
        fileName(fileName),
        root(root),
        errors(errors),
        parser(parser),
        fileBytes(fileBytes),
        nodesLeft(std::max(kMinNodeAllowance, fileBytes / kBytesPerNode)) {}

  XmlSink& sink;
  const QString* fileName;
  XmlTreeData& root;
  ParseErrors& errors;
  xmlParserCtxtPtr parser;  // the document's own, which entity text is parsed beside
  qint64 fileBytes;
  qint64 nodesLeft;   // of the file's allowance
  QString overLimit;  // "file:line: problem" once a limit stopped the parse
  int depth = 0;      // elements open, the root included
  bool sinkWantsChildren = true;
  std::exception_ptr sinkFailure;
  std::unique_ptr<XmlTreeData> tree;  // the child of the root being read
  std::vector<int> open;              // its elements not yet ended, innermost last

  // Entity text is parsed in contexts of its own, which share the stream:
  // what it holds belongs where the reference stands.
  static Stream& of(void* context) {
    return *static_cast<Stream*>(static_cast<xmlParserCtxtPtr>(context)->_private);
  }

  // Stops the parse where the file passes one of the reader's limits.
  void stop(void* context, const QString& problem) {
    if (overLimit.isEmpty())
      overLimit = QStringLiteral("%1:%2: %3")
                      .arg(*fileName)
                      .arg(lineOf(static_cast<xmlParserCtxtPtr>(context)))
                      .arg(problem);
    xmlStopParser(static_cast<xmlParserCtxtPtr>(context));
    xmlStopParser(parser);
  }

  // Counts a node of the file; past its allowance, stops the parse and returns false.
  bool countNode(void* context) {
    if (--nodesLeft >= 0) return true;
    stop(context, QStringLiteral("the file holds more than %1 elements, comments and processing "
                                 "instructions: a file of %2 bytes may hold one for every %3 of "
                                 "its bytes, and %4 in any case")
                      .arg(std::max(kMinNodeAllowance, fileBytes / kBytesPerNode))
                      .arg(fileBytes)
                      .arg(kBytesPerNode)
                      .arg(kMinNodeAllowance));
    return false;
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

  // Starts the next child of the root, when the sink wants it: its first node.
  Record* startChild(Kind kind, long line) {
    finishChild();
    if (!sinkWantsChildren) return nullptr;
    tree = std::make_unique<XmlTreeData>();
    tree->fileName = fileName;
    tree->records.push_back({kind, line, {}, {}});
    return &tree->records.back();
  }

  void finishChild() {
    if (!tree) return;
    open.clear();
    XmlTree child(std::move(tree));
    toSink([&] { sink.child(std::move(child)); });
  }

  // Adds a node as the last child of the innermost open element.
  Record& add(Kind kind, long line) {
    const int index = int(tree->records.size());
    Record& parent = tree->records[std::size_t(open.back())];
    if (parent.lastChild >= 0)
      tree->records[std::size_t(parent.lastChild)].next = index;
    else
      parent.firstChild = index;
    parent.lastChild = index;
    tree->records.push_back({kind, line, {}, {}});
    return tree->records.back();
  }

  // A node that holds nothing: its own child of the root, or a node of the
  // child being read.
  void addNode(Kind kind, long line, std::string_view name = {}) {
    if (depth == 1) {
      if (Record* node = startChild(kind, line)) node->name = name;
      finishChild();
    } else if (tree) {
      add(kind, line).name = name;
    }
  }

  // Text and CDATA join the run just before them of the same kind, as they
  // arrive in pieces and around entity references; a run between the root's
  // children is handed over when the next child starts.
  void addText(void* context, Kind kind, const xmlChar* text, int length) {
    const char* bytes = reinterpret_cast<const char*>(text);
    const long line = lineOf(static_cast<xmlParserCtxtPtr>(context));
    Record* run = nullptr;
    if (depth == 1) {
      run = tree && tree->records.front().kind == kind ? &tree->records.front()
                                                       : startChild(kind, line);
    } else if (tree) {
      const Record& parent = tree->records[std::size_t(open.back())];
      if (parent.lastChild >= 0 && tree->records[std::size_t(parent.lastChild)].kind == kind)
        run = &tree->records[std::size_t(parent.lastChild)];
      else
        run = &add(kind, line);
    }
    if (run == nullptr) return;
    if (qint64(run->content.size()) + length > kMaxTextRunBytes) {
      stop(context, QStringLiteral("a run of text is longer than %1 MB, more than any document "
                                   "holds")
                        .arg(kMaxTextRunBytes >> 20));
      return;
    }
    run->content.append(bytes, std::size_t(length));
  }
};

void startElement(void* context, const xmlChar* localname, const xmlChar* prefix, const xmlChar*,
                  int, const xmlChar**, int attributeCount, int defaultedCount,
                  const xmlChar** attributes) {
  auto* ctxt = static_cast<xmlParserCtxtPtr>(context);
  Stream& stream = Stream::of(context);
  if (!stream.countNode(context)) return;
  const long line = lineOf(ctxt);
  const int depth = ++stream.depth;
  XmlTreeData* tree = nullptr;
  if (depth == 1) {
    tree = &stream.root;
    tree->records.push_back({Kind::Element, line, {}, {}});
  } else if (depth == 2) {
    if (stream.startChild(Kind::Element, line) == nullptr) return;
    tree = stream.tree.get();
    // Room for a page of a few objects without growing.
    tree->attributes.reserve(16);
    stream.open.push_back(0);
  } else if (stream.tree) {
    tree = stream.tree.get();
    const int index = int(tree->records.size());
    stream.add(Kind::Element, line);
    stream.open.push_back(index);
  } else {
    return;
  }
  recordElement(ctxt, *tree, prefix, localname, attributeCount, defaultedCount, attributes);
  if (depth == 1)
    stream.toSink([&] { stream.sinkWantsChildren = stream.sink.root(XmlNode(tree, 0)); });
}

void endElement(void* context, const xmlChar*, const xmlChar*, const xmlChar*) {
  Stream& stream = Stream::of(context);
  const int depth = stream.depth--;
  // The root's end completes a run of text before it.
  if (depth == 1 || (depth == 2 && stream.tree)) {
    stream.finishChild();
  } else if (stream.tree) {
    stream.open.pop_back();
  }
}

void characters(void* context, const xmlChar* text, int length) {
  Stream::of(context).addText(context, Kind::Text, text, length);
}

void cdataBlock(void* context, const xmlChar* text, int length) {
  Stream::of(context).addText(context, Kind::CData, text, length);
}

void comment(void* context, const xmlChar*) {
  Stream& stream = Stream::of(context);
  if (stream.countNode(context))
    stream.addNode(Kind::Comment, lineOf(static_cast<xmlParserCtxtPtr>(context)));
}

void processingInstruction(void* context, const xmlChar*, const xmlChar*) {
  Stream& stream = Stream::of(context);
  if (stream.countNode(context))
    stream.addNode(Kind::ProcessingInstruction, lineOf(static_cast<xmlParserCtxtPtr>(context)));
}

// An entity the parser could not expand, declared where it does not read.
void reference(void* context, const xmlChar* name) {
  auto* ctxt = static_cast<xmlParserCtxtPtr>(context);
  Stream& stream = Stream::of(context);
  if (stream.countNode(context))
    stream.addNode(Kind::EntityReference, lineOf(ctxt),
                   reinterpret_cast<const char*>(xmlDictLookup(ctxt->dict, name, -1)));
}

}  // namespace

void XmlReader::FreeDictionary::operator()(_xmlDict* dict) const { xmlDictFree(dict); }

XmlReader::XmlReader(const QString& fileName)
    : fileName_(std::make_unique<QString>(fileName)), root_(std::make_unique<XmlTreeData>()) {
  root_->fileName = fileName_.get();
}

XmlReader::~XmlReader() = default;

void XmlReader::read(QByteArray bytes, XmlSink& sink) {
  const QString& fileName = *fileName_;
  if (bytes.size() > INT_MAX)
    throw XmlParseError(QStringLiteral("%1: the file is too large to read (%2 bytes)")
                            .arg(fileName)
                            .arg(bytes.size()),
                        ErrorKind::Limit);
  // The parser reads up to a fault of the bytes, so that any earlier fault of
  // the file is the one reported.
  const std::optional<ByteFault> fault = findByteFault(bytes);
  const auto faultError = [&] {
    return XmlParseError(
        QStringLiteral("%1:%2: %3").arg(fileName).arg(fault->line).arg(fault->problem),
        fault->kind);
  };
  if (fault && fault->offset == 0) throw faultError();
  const QByteArrayView parsed = QByteArrayView(bytes).first(fault ? fault->offset : bytes.size());

  // libxml2 makes no parser for no bytes; these are its words for them.
  if (parsed.isEmpty())
    throw XmlParseError(QStringLiteral("%1:1: Document is empty").arg(fileName));
  setUpLibxml();
  DocumentInput input(bytes, parsed.size());
  std::unique_ptr<xmlParserCtxt, FreeContext> ctxt(xmlNewParserCtxt());
  if (!ctxt)
    throw Error(QStringLiteral("%1: not enough memory to parse the file").arg(fileName),
                ErrorKind::Limit);
  // libxml2 keeps the document type and its entities; the elements and what
  // they hold are the stream's. Errors go to this context's handler.
  xmlSAXHandler& sax = *ctxt->sax;
  sax.startElementNs = startElement;
  sax.endElementNs = endElement;
  sax.characters = characters;
  sax.ignorableWhitespace = characters;
  sax.cdataBlock = cdataBlock;
  sax.comment = comment;
  sax.processingInstruction = processingInstruction;
  sax.reference = reference;
  sax.serror = [](void* context, xmlErrorPtr error) {
    if (static_cast<xmlParserCtxtPtr>(context)->_private != nullptr)
      recordError(&Stream::of(context).errors, error);
  };

  // Names handed over point into the parser's dictionary.
  xmlDictReference(ctxt->dict);
  dictionary_.reset(ctxt->dict);

  ParseErrors errors;
  errors.input = &input;
  Stream stream(sink, fileName_.get(), *root_, errors, ctxt.get(), bytes.size());
  ctxt->_private = &stream;
  xmlDocPtr doc = nullptr;
  {
    const EncoderErrors encoderErrors(errors);
    // No XML_PARSE_HUGE: libxml2's limits on depth, sizes and entity expansion
    // stay on. Internal entities are expanded so that text stays one run.
    // libxml2 hands back the document only when it is well-formed.
    doc = xmlCtxtReadIO(ctxt.get(), DocumentInput::read, DocumentInput::close, &input,
                        fileName.toUtf8().constData(), nullptr, XML_PARSE_NONET | XML_PARSE_NOENT);
  }
  ctxt->_private = nullptr;
  const bool wellFormed = doc != nullptr;
  xmlFreeDoc(doc);

  // Nothing wrong comes before where a limit stopped the parse: any fault ends the parse first.
  if (!stream.overLimit.isEmpty()) throw XmlParseError(stream.overLimit, ErrorKind::Limit);
  if (fault && (!errors.seen || errors.atEndOfInput)) throw faultError();
  if (!wellFormed || root_->records.empty()) throw XmlParseError(errors.describe(fileName));
  if (stream.sinkFailure) std::rethrow_exception(stream.sinkFailure);
}

}  // namespace keldoc
