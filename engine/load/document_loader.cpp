#include "document_loader.h"

#include <QFileInfo>
#include <algorithm>
#include <deque>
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

// Marks the state as loading. The events a load lets through may ask for
// another load into the same state, which would free the book this one is
// filling: that one is refused.
class RunningLoad {
 public:
  RunningLoad(const QString& fname, ViewerState& state) : state_(state) {
    if (state.loading)
      throw Error(
          QStringLiteral("cannot open \"%1\" while another document is loading").arg(fname));
    state.loading = true;
  }
  ~RunningLoad() { state_.loading = false; }
  RunningLoad(const RunningLoad&) = delete;
  RunningLoad& operator=(const RunningLoad&) = delete;

 private:
  ViewerState& state_;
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
    const std::string_view name = attribute.name;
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
    throw Error(location + QLatin1Char(' ') + e.message());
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
// that the next pictures are decoded meanwhile: at most this many.
constexpr std::size_t kMaxChildrenAhead = 64;

// Builds the book from the document as the reader hands it over: the root's
// attributes, then each child of the root in document order, letting the
// window's events through before each one.
class BookBuilder final : public XmlSink {
 public:
  BookBuilder(const QString& fname, ViewerState& state, const RegionalSettings& regional,
              const std::function<void()>& pump)
      : fname_(fname), state_(state), regional_(regional), pump_(pump), prefetch_(*state.pool) {}

  bool isKeldoc() const { return book_ != nullptr; }

  bool root(const XmlNode& root) override {
    if (root.name() != "keldoc") return false;
    previous_ = {std::move(state_.CurrentBook), state_.nowpage, state_.cansave, state_.title,
                 state_.erase};
    state_.nowpage = 1;
    state_.cansave = 0;
    state_.erase = 0;
    state_.title = QString();
    state_.CurrentBook = std::make_unique<TKelBook>(state_.pictureCache);
    book_ = state_.CurrentBook.get();
    readRootAttributes(root, state_, *book_, regional_);
    letEventsThrough();
    return true;
  }

  void child(XmlTree child) override {
    std::optional<std::size_t> picture;
    if (child.node().name() == "jpeg" && !state_.decodePicturesFirst)
      picture = prefetch_.offer(child.node());
    ahead_.push_back({std::move(child), picture});
    while (!ahead_.empty() && !worthReadingOn()) readFront();
  }

  // Reads the children still held, once the whole document has been parsed, and checks the
  // pictures taken unchecked that the caller's decodings did not check.
  void finish() {
    try {
      while (!ahead_.empty()) readFront();
    } catch (const Error&) {
      checkUnchecked();
      throw;
    }
    if (!unchecked_.empty()) {
      state_.decodePicturesFirst(state_);
      checkUnchecked();
    }
    letEventsThrough();
  }

  // Checks the pictures taken unchecked and not decoded since, on the pool, and throws the
  // first failure in document order: the error a load that checks each picture as it reads it
  // meets first, even when a later element fails too.
  void checkUnchecked() {
    PicturePrefetch checks(*state_.pool);
    std::vector<std::pair<const UncheckedPicture*, std::size_t>> pending;
    for (const UncheckedPicture& picture : unchecked_)
      if (!picture.image->decodedOnce())
        pending.emplace_back(&picture, checks.offer(picture.image->jpeg()));
    for (const auto& [picture, index] : pending)
      takeChecked(*picture->image, std::move(*checks.take(index)), picture->location);
    unchecked_.clear();
  }

  // A file that turns out to be no document changes nothing: the state is
  // put back as it was before the root was read.
  void undo() {
    if (book_ == nullptr) return;
    state_.CurrentBook = std::move(previous_.book);
    state_.nowpage = previous_.nowpage;
    state_.cansave = previous_.cansave;
    state_.title = previous_.title;
    state_.erase = previous_.erase;
    book_ = nullptr;
  }

 private:
  struct Ahead {
    XmlTree tree;
    std::optional<std::size_t> picture;
  };
  struct PreviousState {
    std::unique_ptr<TKelBook> book;
    int nowpage = 1;
    int cansave = 0;
    QString title;
    int erase = 0;
  };

  // Whether to parse further before reading the first child held: it is a
  // picture still being decoded, and the next pictures could start meanwhile.
  bool worthReadingOn() {
    const Ahead& front = ahead_.front();
    if (!front.picture || prefetch_.ready(*front.picture)) return false;
    const auto pictures = std::count_if(ahead_.begin(), ahead_.end(),
                                        [](const Ahead& a) { return a.picture.has_value(); });
    return std::size_t(pictures) <= prefetch_.workers() && ahead_.size() <= kMaxChildrenAhead;
  }

  void readFront() {
    const Ahead front = std::move(ahead_.front());
    ahead_.pop_front();
    letEventsThrough();
    const XmlNode child = front.tree.node();
    const std::string_view name = child.name();
    TKelBook& book = *book_;
    if (front.picture) {
      readPicture(child, *book.addImage(), book.strings(), regional_,
                  prefetch_.take(*front.picture));
    } else if (name == "jpeg") {
      if (auto unchecked = readPictureUnchecked(child, *book.addImage(), book.strings(), regional_))
        unchecked_.push_back(std::move(*unchecked));
    } else if (name == "frame") {
      readFrame(child, *book.addFrame(), book, regional_);
    } else if (name == "page") {
      TKelPage* pg = book.addPage();
      pg->setPageNum(book.count());
      readObjects(child, *pg, book, regional_);
    }
  }

  // Should the window close the book while its events run, the load stops
  // rather than fill a freed book.
  void letEventsThrough() {
    if (!pump_) return;
    pump_();
    if (state_.CurrentBook.get() != book_)
      throw Error(QStringLiteral("\"%1\" was closed while it was loading").arg(fname_));
  }

  const QString& fname_;
  ViewerState& state_;
  const RegionalSettings& regional_;
  const std::function<void()>& pump_;
  TKelBook* book_ = nullptr;
  PreviousState previous_;
  PicturePrefetch prefetch_;
  std::deque<Ahead> ahead_;
  std::vector<UncheckedPicture> unchecked_;  // with decodePicturesFirst set
};

}  // namespace

LoadOutcome LoadDocument(const QString& fname, ViewerState& state, const RegionalSettings& regional,
                         const std::function<void()>& pump, DeleteRequest deleteRequest) {
  const RunningLoad running(fname, state);
  DocumentFile file = readDocumentFile(fname);
  // The builder holds parts of the document: it goes before the reader.
  XmlReader reader(shownFileName(QFileInfo(fname).fileName()));
  BookBuilder builder(fname, state, regional, pump);
  try {
    reader.read(std::move(file.bytes), builder);
  } catch (const XmlParseError& e) {
    const bool keldoc = builder.isKeldoc();
    builder.undo();
    if (!keldoc) throw NotDocumentError(e.message());
    throw;
  } catch (const Error&) {
    builder.checkUnchecked();
    throw;
  }
  if (!builder.isKeldoc()) return LoadOutcome::NotKeldoc;
  builder.finish();

  if (deleteRequest == DeleteRequest::Honour && state.cansave == 1 && state.erase == 1)
    deleteIfUnchanged(file);
  if (isBlank(state.title)) state.title = QStringLiteral("KelDoc");
  return LoadOutcome::Loaded;
}

}  // namespace keldoc
