#include "document_loader.h"

#include <QFileInfo>
#include <QIODevice>
#include <algorithm>
#include <climits>
#include <deque>
#include <numeric>
#include <optional>
#include <string_view>

#include "attribute_value.h"
#include "base64.h"
#include "document_file.h"
#include "error.h"
#include "file_name.h"
#include "jpeg_decoder.h"
#include "kel_object_factory.h"
#include "picture_prefetch.h"
#include "xml_reader.h"

namespace keldoc {
namespace {

// Reads a device to its end, within the size a document can have.
QByteArray readDevice(QIODevice& device, const QString& name) {
  const auto failure = [&](const QString& reason) {
    return Error(QStringLiteral("cannot read \"%1\": %2").arg(shownFileName(name), reason));
  };
  if (!device.isReadable()) throw failure(QStringLiteral("it is not open for reading"));
  QByteArray bytes;
  constexpr qint64 kPiece = qint64(1) << 16;
  for (;;) {
    if (bytes.size() > INT_MAX)
      throw Error(QStringLiteral("cannot read \"%1\": the file is too large (more than %2 bytes)")
                      .arg(shownFileName(name))
                      .arg(INT_MAX),
                  ErrorKind::Limit);
    const qsizetype at = bytes.size();
    bytes.resize(at + kPiece);
    qint64 n = device.read(bytes.data() + at, kPiece);
    // A pipe or socket with nothing to read yet is waited for until it ends.
    while (n == 0 && device.isSequential() && device.waitForReadyRead(-1))
      n = device.read(bytes.data() + at, kPiece);
    bytes.resize(at + std::max<qint64>(n, 0));
    if (n < 0) throw failure(device.errorString());
    if (n == 0) return bytes;
  }
}

// Blank titles are made of characters up to the space: blanks and controls.
bool isBlank(const QString& text) {
  for (const QChar c : text)
    if (c.unicode() > 32) return false;
  return true;
}

void readRootAttributes(const XmlNode& root, DocumentAttributes& attributes, TKelBook& book,
                        const RegionalSettings& regional) {
  for (const XmlAttribute& attribute : root.attributes()) {
    const AttributeValue value(root, attribute, regional);
    const std::string_view name = attribute.name;
    if (name == "papersize") {
      book.setSize(value.integerOr(9));
    } else if (name == "orientation") {
      book.setOrientation(value.integerOr(1));
    } else if (name == "page") {
      attributes.nowpage = value.integerOr(1);
    } else if (name == "cansave") {
      attributes.cansave = value.integerOr(1) == 0 ? 0 : 1;
    } else if (name == "title") {
      attributes.title = value.text();
    } else if (name == "delete") {
      attributes.erase = value.integerOr(0);
    }
  }
}

void readPictureAttributes(const XmlNode& node, TKelImage& image, StringPool& strings,
                           const RegionalSettings& regional) {
  for (const XmlAttribute& attribute : node.attributes()) {
    const AttributeValue value(node, attribute, regional);
    const std::string_view name = attribute.name;
    if (name == "x") {
      image.setX(value.strictNumber());
    } else if (name == "y") {
      image.setY(value.strictNumber());
    } else if (name == "width") {
      image.setWidth(value.strictNumber());
    } else if (name == "height") {
      image.setHeight(value.strictNumber());
    } else if (name == "name") {
      image.setName(strings.shared(value.text()));
    }
  }
}

// Gives image its checked picture; a failed check names the element at location.
void takeChecked(TKelImage& image, CheckedPicture picture, const QString& location) {
  try {
    image.setChecked(std::move(picture));
  } catch (const Error& e) {
    throw Error(location + QLatin1Char(' ') + e.message(), e.kind());
  }
}

// Reads a jpeg element into image; the picture comes checked from prefetched when it has it.
void readPicture(const XmlNode& node, TKelImage& image, StringPool& strings,
                 const RegionalSettings& regional, std::optional<CheckedPicture>&& prefetched) {
  readPictureAttributes(node, image, strings, regional);
  // An element holding more than text is named by its own error.
  takeChecked(image, prefetched ? std::move(*prefetched) : checkEmbeddedPicture(node.textUtf8()),
              node.location());
}

// A picture taken unchecked, and where its element is.
struct UncheckedPicture {
  TKelImage* image;
  QString location;
};

// Reads a jpeg element into image, its picture unchecked, when its header reads; one whose
// header does not is checked, and fails, now.
std::optional<UncheckedPicture> readPictureUnchecked(const XmlNode& node, TKelImage& image,
                                                     StringPool& strings,
                                                     const RegionalSettings& regional) {
  readPictureAttributes(node, image, strings, regional);
  QByteArray jpeg = decodeBase64Lenient(node.textUtf8());
  const QSize size = jpegPixelSize(jpeg);
  if (size.isEmpty()) {
    takeChecked(image, checkEmbeddedJpeg(std::move(jpeg)), node.location());
    return std::nullopt;
  }
  image.setUnchecked(std::move(jpeg), size);
  return UncheckedPicture{&image, node.location()};
}

void readObjects(const XmlNode& node, TKelPage& pg, TKelBook& book,
                 const RegionalSettings& regional) {
  for (const XmlNode& child : node.children()) {
    if (auto obj = CreateKelObject(child, &pg, book, regional)) pg.add(std::move(obj));
  }
}

void readFrame(const XmlNode& node, TKelPage& frame, TKelBook& book,
               const RegionalSettings& regional) {
  for (const XmlAttribute& attribute : node.attributes()) {
    if (attribute.name == "name")
      frame.setName(book.strings().shared(AttributeValue(node, attribute, regional).text()));
  }
  readObjects(node, frame, book, regional);
}

// Children of the root read past a picture that is still being decoded, so
// that the next pictures are decoded meanwhile: at most this many, holding at
// most this much pictures' text, however many threads decode them.
constexpr std::size_t kMaxChildrenAhead = 64;
constexpr qsizetype kMaxPictureTextAhead = qsizetype(24) << 20;

// Builds the book from the document as the reader hands it over: the root's
// attributes, then each child of the root in document order, running the pump
// before each one.
class BookBuilder final : public XmlSink {
 public:
  BookBuilder(const QString& name, LoadResult& result, const LoadOptions& options)
      : name_(name), result_(result), options_(options), prefetch_(*options.pool) {}

  bool isKeldoc() const { return book_ != nullptr; }

  bool root(const XmlNode& root) override {
    if (root.name() != "keldoc") return false;
    auto book = std::make_unique<TKelBook>(options_.pictureCache);
    book_ = book.get();
    result_.book = std::move(book);
    readRootAttributes(root, result_.attributes, *book_, *options_.regional);
    betweenElements();
    return true;
  }

  void child(XmlTree child) override {
    std::optional<std::size_t> picture;
    qsizetype text = 0;
    if (child.node().name() == "jpeg" && !options_.decodePicturesFirst) {
      picture = prefetch_.offer(child.node());
      text = child.node().textBytes();
    }
    ahead_.push_back({std::move(child), picture, text});
    while (!ahead_.empty() && !worthReadingOn()) readFront();
  }

  // Reads the children still held, once the whole document has been parsed, and checks the
  // pictures taken unchecked that the caller's decodings did not check.
  void finish() {
    while (!ahead_.empty()) readFront();
    if (!unchecked_.empty()) {
      options_.decodePicturesFirst(result_);
      checkUnchecked();
    }
    betweenElements();
  }

  // Checks the pictures taken unchecked and not decoded since, on the pool, and throws the
  // first failure in document order: the error a load that checks each picture as it reads it
  // meets first, even when a later element fails too.
  void checkUnchecked() {
    PicturePrefetch checks(*options_.pool);
    std::vector<std::pair<const UncheckedPicture*, std::size_t>> pending;
    for (const UncheckedPicture& picture : unchecked_)
      if (!picture.image->decodedOnce())
        pending.emplace_back(&picture, checks.offer(picture.image->jpeg()));
    for (const auto& [picture, index] : pending)
      takeChecked(*picture->image, std::move(*checks.take(index)), picture->location);
    unchecked_.clear();
  }

 private:
  struct Ahead {
    XmlTree tree;
    std::optional<std::size_t> picture;
    qsizetype pictureText = 0;  // bytes of the picture's text the tree holds
  };

  // Whether to parse further before reading the first child held: it is a
  // picture still being decoded, and the next pictures could start meanwhile.
  bool worthReadingOn() {
    const Ahead& front = ahead_.front();
    if (!front.picture || prefetch_.ready(*front.picture)) return false;
    const auto pictures = std::count_if(ahead_.begin(), ahead_.end(),
                                        [](const Ahead& a) { return a.picture.has_value(); });
    const qsizetype text =
        std::accumulate(ahead_.begin(), ahead_.end(), qsizetype(0),
                        [](qsizetype sum, const Ahead& a) { return sum + a.pictureText; });
    return std::size_t(pictures) <= prefetch_.workers() && ahead_.size() <= kMaxChildrenAhead &&
           text <= kMaxPictureTextAhead;
  }

  void readFront() {
    const Ahead front = std::move(ahead_.front());
    ahead_.pop_front();
    betweenElements();
    const XmlNode child = front.tree.node();
    const std::string_view name = child.name();
    TKelBook& book = *book_;
    const RegionalSettings& regional = *options_.regional;
    if (front.picture) {
      readPicture(child, *book.addImage(), book.strings(), regional,
                  prefetch_.take(*front.picture));
    } else if (name == "jpeg") {
      if (auto unchecked = readPictureUnchecked(child, *book.addImage(), book.strings(), regional))
        unchecked_.push_back(std::move(*unchecked));
    } else if (name == "frame") {
      readFrame(child, *book.addFrame(), book, regional);
    } else if (name == "page") {
      TKelPage* pg = book.addPage();
      pg->setPageNum(book.count());
      readObjects(child, *pg, book, regional);
    }
  }

  void betweenElements() {
    if (options_.pump) options_.pump();
    if (options_.cancel != nullptr && options_.cancel->cancelled())
      throw Error(QStringLiteral("loading \"%1\" was cancelled").arg(name_), ErrorKind::Cancelled);
  }

  const QString& name_;
  LoadResult& result_;
  const LoadOptions& options_;
  TKelBook* book_ = nullptr;
  PicturePrefetch prefetch_;
  std::deque<Ahead> ahead_;
  std::vector<UncheckedPicture> unchecked_;  // with decodePicturesFirst set
};

}  // namespace

DocumentSource DocumentSource::file(const QString& path) { return {path, path}; }

DocumentSource DocumentSource::bytes(QByteArray bytes, const QString& name) {
  return {std::move(bytes), name};
}

DocumentSource DocumentSource::device(QIODevice& device, const QString& name) {
  return {&device, name};
}

DocumentSource::Contents DocumentSource::read() const {
  if (const auto* path = std::get_if<QString>(&origin_)) {
    DocumentFile file = readDocumentFile(*path);
    return {std::move(file.bytes), std::move(file.origin)};
  }
  if (const auto* bytes = std::get_if<QByteArray>(&origin_)) return {*bytes, std::nullopt};
  return {readDevice(*std::get<QIODevice*>(origin_), name_), std::nullopt};
}

LoadResult loadBook(const DocumentSource& source, const LoadOptions& options) {
  Q_ASSERT(options.regional != nullptr);
  DocumentSource::Contents contents = source.read();
  LoadResult result;
  result.origin = std::move(contents.origin);
  // The builder holds parts of the document: it goes before the reader.
  XmlReader reader(shownFileName(QFileInfo(source.name()).fileName()));
  BookBuilder builder(source.name(), result, options);
  try {
    reader.read(std::move(contents.bytes), builder);
    if (!builder.isKeldoc())
      throw Error(
          QStringLiteral("%1: the root element is not keldoc; this is not a KelDoc document")
              .arg(shownFileName(source.name())),
          ErrorKind::NotDocument);
    builder.finish();
  } catch (const XmlParseError& e) {
    if (!builder.isKeldoc() && e.kind() == ErrorKind::Malformed)
      throw XmlParseError(e.message(), ErrorKind::NotDocument);
    throw;
  } catch (const Error& error) {
    if (!builder.isKeldoc()) throw;
    result.error = error;
    // A picture before the failing element, not yet checked, fails first; a stopped load checks
    // nothing more.
    if (error.kind() != ErrorKind::Cancelled) {
      try {
        builder.checkUnchecked();
      } catch (const Error& earlier) {
        result.error = earlier;
      }
    }
    return result;
  }
  if (isBlank(result.attributes.title)) result.attributes.title = QStringLiteral("KelDoc");
  return result;
}

void honourDeleteRequest(const LoadResult& result) {
  if (!result.error && result.attributes.deleteRequested() && result.origin)
    deleteIfUnchanged(*result.origin);
}

}  // namespace keldoc
