#include "document_loader.h"

#include <QFileInfo>
#include <algorithm>
#include <iterator>
#include <optional>

#include "attribute_value.h"
#include "document_file.h"
#include "error.h"
#include "jpeg_decoder.h"
#include "kel_object_factory.h"
#include "picture_prefetch.h"
#include "xml_document.h"

namespace keldoc {
namespace {

// Set while a load runs. The events a load lets through may ask for another
// load, which would free the book this one is filling: that one is refused.
thread_local bool loadRunning = false;

class RunningLoad {
 public:
  explicit RunningLoad(const QString& fname) {
    if (loadRunning)
      throw Error(
          QStringLiteral("cannot open \"%1\" while another document is loading").arg(fname));
    loadRunning = true;
  }
  ~RunningLoad() { loadRunning = false; }
  RunningLoad(const RunningLoad&) = delete;
  RunningLoad& operator=(const RunningLoad&) = delete;
};

// Blank titles are made of characters up to the space: blanks and controls.
bool isBlank(const QString& text) {
  for (const QChar c : text)
    if (c.unicode() > 32) return false;
  return true;
}

void readRootAttributes(const XmlNode& root, ViewerState& state, TKelBook& book,
                        const RegionalSettings& regional) {
  for (const XmlAttribute& attribute : root.attributes()) {
    const AttributeValue value(root, attribute, regional);
    const std::string& name = attribute.name;
    if (name == "papersize") {
      book.setSize(value.integerOr(9));
    } else if (name == "orientation") {
      book.setOrientation(value.integerOr(1));
    } else if (name == "page") {
      state.nowpage = value.integerOr(1);
    } else if (name == "cansave") {
      state.cansave = value.integerOr(1) == 0 ? 0 : 1;
    } else if (name == "title") {
      state.title = value.text();
    } else if (name == "delete") {
      state.erase = value.integerOr(0);
    }
  }
}

// The pictures of one document hold at most as many pixels together as the largest single
// picture may: a document of a few large pictures must not take all the memory there is.
constexpr qint64 kMaxDocumentPixels = kMaxJpegPixels;

// Reads a jpeg element into image, which may hold at most pixelsLeft pixels; takes its pixels
// from pixelsLeft. The pixels come from prefetched when it has them.
void readPicture(const XmlNode& node, TKelImage& image, const RegionalSettings& regional,
                 std::optional<DecodedPicture>&& prefetched, qint64& pixelsLeft) {
  for (const XmlAttribute& attribute : node.attributes()) {
    const AttributeValue value(node, attribute, regional);
    const std::string& name = attribute.name;
    if (name == "x") {
      image.setX(value.strictNumber());
    } else if (name == "y") {
      image.setY(value.strictNumber());
    } else if (name == "width") {
      image.setWidth(value.strictNumber());
    } else if (name == "height") {
      image.setHeight(value.strictNumber());
    } else if (name == "name") {
      image.setName(value.text());
    }
  }
  // Outside the try: an element holding more than text is named by its own error.
  DecodedPicture picture =
      prefetched ? std::move(*prefetched) : decodeEmbeddedPicture(node.textUtf8(), pixelsLeft);
  try {
    image.setDecoded(std::move(picture));
  } catch (const Error& e) {
    throw Error(node.location() + QLatin1Char(' ') + e.message());
  }
  pixelsLeft -= qint64(image.bitmap().width()) * image.bitmap().height();
}

void readObjects(const XmlNode& node, TKelPage& pg, const TKelBook& book,
                 const RegionalSettings& regional) {
  for (const XmlNode& child : node.children()) {
    if (auto obj = CreateKelObject(child, &pg, book, regional)) pg.add(std::move(obj));
  }
}

void readFrame(const XmlNode& node, TKelPage& frame, const TKelBook& book,
               const RegionalSettings& regional) {
  for (const XmlAttribute& attribute : node.attributes()) {
    if (attribute.name == "name") frame.setName(AttributeValue(node, attribute, regional).text());
  }
  readObjects(node, frame, book, regional);
}

}  // namespace

LoadOutcome LoadDocument(const QString& fname, ViewerState& state, const RegionalSettings& regional,
                         const std::function<void()>& pump, DeleteRequest deleteRequest) {
  const RunningLoad running(fname);
  DocumentFile file = readDocumentFile(fname);
  std::optional<XmlDocument> document = XmlDocument::parse(file.bytes, QFileInfo(fname).fileName());
  file.bytes = QByteArray();  // the tree holds everything from here on
  const XmlNode root = document->root();
  if (root.name() != "keldoc") return LoadOutcome::NotKeldoc;

  state.nowpage = 1;
  state.cansave = 0;
  state.erase = 0;
  state.title = QString();
  state.CurrentBook.reset();
  state.CurrentBook = std::make_unique<TKelBook>();
  TKelBook& book = *state.CurrentBook;

  // Should the window close the book while its events run, the load stops
  // rather than fill a freed book.
  const auto letEventsThrough = [&] {
    if (!pump) return;
    pump();
    if (state.CurrentBook.get() != &book)
      throw Error(QStringLiteral("\"%1\" was closed while it was loading").arg(fname));
  };

  readRootAttributes(root, state, book, regional);
  letEventsThrough();

  const std::vector<XmlNode> children = root.children();
  std::vector<XmlNode> pictures;
  std::copy_if(children.begin(), children.end(), std::back_inserter(pictures),
               [](const XmlNode& child) { return child.name() == "jpeg"; });
  PicturePrefetch prefetch(pictures, kMaxDocumentPixels);
  std::size_t pictureIndex = 0;
  qint64 pixelsLeft = kMaxDocumentPixels;
  for (const XmlNode& child : children) {
    letEventsThrough();
    const std::string name = child.name();
    if (name == "jpeg") {
      readPicture(child, *book.addImage(), regional, prefetch.take(pictureIndex++), pixelsLeft);
    } else if (name == "frame") {
      readFrame(child, *book.addFrame(), book, regional);
    } else if (name == "page") {
      TKelPage* pg = book.addPage();
      pg->setPageNum(book.count());
      readObjects(child, *pg, book, regional);
    }
  }
  document.reset();
  letEventsThrough();

  if (deleteRequest == DeleteRequest::Honour && state.cansave == 1 && state.erase == 1)
    deleteIfUnchanged(file);
  if (isBlank(state.title)) state.title = QStringLiteral("KelDoc");
  return LoadOutcome::Loaded;
}

}  // namespace keldoc
