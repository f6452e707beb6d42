/*
 * Drives loadBook and honourDeleteRequest on small documents written into a temporary folder, then
 * looks at the book, the root attributes, the error text and whether the file is still there. The
 * tests share a fixture whose load keeps the latest result, so a test can load twice and see what
 * the second load replaced or left alone. Faults come in two kinds: one of the file itself throws
 * out of loadBook and leaves the earlier result standing, while a bad value or a cancel comes back
 * inside a new, partial result. The expected messages carry line numbers, so the line breaks in
 * the test documents matter.
 */
#include "document_loader.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QUrl>
#include <utility>

#include "kel_references.h"
#include "kel_shapes.h"
#include "kel_text.h"
#include "test_support.h"

namespace keldoc {
namespace {

using test::errorOf;

QByteArray keldoc(const QByteArray& rootAttributes, const QByteArray& content = {}) {
  return "<?xml version=\"1.0\" encoding=\"UTF-8\" ?>\n<keldoc " + rootAttributes + ">" + content +
         "</keldoc>";
}

class LoadDocumentTest : public ::testing::Test {
 protected:
  LoadDocumentTest() {
    // The options hold the address of the fixture's own settings, and the pump captures the
    // fixture, so both stay valid for each load a test makes. Tests that need another pump
    // overwrite this one, and pumps then stops counting.
    options.regional = &regional;
    options.pump = [this] { ++pumps; };
  }
  // Loads as the window does: a book that comes of the file, complete or not, replaces the
  // loaded one, a complete load's delete request is carried out, and the error is thrown.
  void load(const QString& path) {
    // Loading into a local first means that when loadBook throws, loaded still holds the earlier
    // document. Assigning to loaded only after the return is what the tests of unchanged state
    // rely on.
    LoadResult next = loadBook(DocumentSource::file(path), options);
    loaded = std::move(next);
    // This runs before the error is thrown, so it also receives incomplete results.
    // DeletesOnlyWhenAskedAllowedAndComplete checks that such a result deletes nothing.
    honourDeleteRequest(loaded);
    if (loaded.error) throw *loaded.error;
  }
  // Gives the message of the error that load throws. ExternalEntitiesAreNeverRead takes an empty
  // message to mean that the load went through.
  QString loadError(const QString& path) {
    return errorOf([&] { load(path); });
  }
  // A loaded document whose state later loads must keep or replace.
  void loadPrevious() {
    // The values differ from the defaults (title KelDoc, cansave 0, page 1, no pages), so a state
    // that was reset cannot pass for the one that was kept.
    ASSERT_NO_THROW(
        load(dir.write("previous.keldoc", keldoc("title=\"Previous\" cansave=\"1\" page=\"2\"",
                                                 "<page/><page/><page/>"))));
    previousBook = loaded.book.get();
  }
  void expectPreviousState() {
    // Compares addresses, not contents: a new book that happened to look the same would still fail
    // here.
    EXPECT_EQ(loaded.book.get(), previousBook);
    EXPECT_EQ(loaded.book->count(), 3);
    EXPECT_EQ(loaded.attributes.title, QStringLiteral("Previous"));
    EXPECT_EQ(loaded.attributes.cansave, 1);
    EXPECT_EQ(loaded.attributes.nowpage, 2);
  }

  test::DocumentDir dir;
  const RegionalSettings regional = RegionalSettings::japanese();
  LoadOptions options;
  LoadResult loaded;
  // Does not own the book; it is kept only to compare addresses and must not be dereferenced,
  // since a later load may have freed what it points to.
  const TKelBook* previousBook = nullptr;
  // Counts the pump calls since a test last set it to zero, which shows whether a load got as far
  // as reading children.
  int pumps = 0;
};

// With no attributes at all the book still has a paper: size 9, 210 x 297, orientation 1. The
// current page is 1 although there are no pages.
TEST_F(LoadDocumentTest, EmptyKeldocGivesAnEmptyA4PortraitBook) {
  EXPECT_NO_THROW(load(dir.write("empty.keldoc", keldoc(""))));
  ASSERT_NE(loaded.book, nullptr);
  EXPECT_EQ(loaded.book->count(), 0);
  EXPECT_EQ(loaded.book->size(), 9);
  EXPECT_EQ(loaded.book->width(), 210);
  EXPECT_EQ(loaded.book->height(), 297);
  EXPECT_EQ(loaded.book->orientation(), 1);
  EXPECT_EQ(loaded.attributes.nowpage, 1);
  EXPECT_EQ(loaded.attributes.cansave, 0);
  EXPECT_EQ(loaded.attributes.erase, 0);
  EXPECT_EQ(loaded.attributes.title, QStringLiteral("KelDoc"));
}

// Shows how each root attribute falls back when its value does not fit. An unreadable papersize,
// page or orientation takes its default, whereas an unreadable cansave counts as 1, as does any
// non-zero number tried here.
TEST_F(LoadDocumentTest, RootAttributes) {
  struct Case {
    const char* attributes;
    int size;
    double width, height;
    int orientation, nowpage, cansave, erase;
    QString title;
  };
  const QString kelDoc = QStringLiteral("KelDoc");
  // Some rows are easy to misread. Orientation 2 leaves size 8 at 297 x 420, so width and height
  // are not swapped. delete="2" is kept as 2, not reduced to 1 as cansave is. A title of spaces,
  // tabs and line feeds becomes KelDoc, but one ideographic space (U+3000) stays. In the last row
  // names in another case or with a prefix are ignored.
  const Case cases[] = {
      {"papersize=\"12\"", 12, 257, 364, 1, 1, 0, 0, kelDoc},
      {"papersize=\"012\"", 12, 257, 364, 1, 1, 0, 0, kelDoc},
      {"papersize=\"A4\"", 9, 210, 297, 1, 1, 0, 0, kelDoc},
      {"papersize=\"10\"", 10, 210, 297, 1, 1, 0, 0, kelDoc},
      {"papersize=\"8\" orientation=\"2\"", 8, 297, 420, 2, 1, 0, 0, kelDoc},
      {"orientation=\"0\"", 9, 210, 297, 0, 1, 0, 0, kelDoc},
      {"orientation=\"landscape\"", 9, 210, 297, 1, 1, 0, 0, kelDoc},
      {"page=\"7\"", 9, 210, 297, 1, 7, 0, 0, kelDoc},
      {"page=\"x\"", 9, 210, 297, 1, 1, 0, 0, kelDoc},
      {"cansave=\"5\"", 9, 210, 297, 1, 1, 1, 0, kelDoc},
      {"cansave=\"x\"", 9, 210, 297, 1, 1, 1, 0, kelDoc},
      {"cansave=\"-1\"", 9, 210, 297, 1, 1, 1, 0, kelDoc},
      {"cansave=\"0\"", 9, 210, 297, 1, 1, 0, 0, kelDoc},
      {"delete=\"1\"", 9, 210, 297, 1, 1, 0, 1, kelDoc},
      {"delete=\"yes\"", 9, 210, 297, 1, 1, 0, 0, kelDoc},
      {"delete=\"2\"", 9, 210, 297, 1, 1, 0, 2, kelDoc},
      {"title=\"   \"", 9, 210, 297, 1, 1, 0, 0, kelDoc},
      {"title=\"&#9;&#10; \"", 9, 210, 297, 1, 1, 0, 0, kelDoc},
      {"title=\" Report \"", 9, 210, 297, 1, 1, 0, 0, QStringLiteral(" Report ")},
      {"title=\"&#x3000;\"", 9, 210, 297, 1, 1, 0, 0, QStringLiteral("\u3000")},
      {"Title=\"x\" PAPERSIZE=\"8\" a:page=\"3\" xmlns:a=\"u\"", 9, 210, 297, 1, 1, 0, 0, kelDoc},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.attributes);
    // Each document has three pages, so the row with page="7" also shows that the page number is
    // stored as given and not limited to the page count.
    const QString path = dir.write("root.keldoc", keldoc(c.attributes, "<page/><page/><page/>"));
    ASSERT_NO_THROW(load(path));
    const TKelBook& book = *loaded.book;
    EXPECT_EQ(book.count(), 3);
    EXPECT_EQ(book.size(), c.size);
    EXPECT_EQ(book.width(), c.width);
    EXPECT_EQ(book.height(), c.height);
    EXPECT_EQ(book.orientation(), c.orientation);
    EXPECT_EQ(loaded.attributes.nowpage, c.nowpage);
    EXPECT_EQ(loaded.attributes.cansave, c.cansave);
    EXPECT_EQ(loaded.attributes.erase, c.erase);
    EXPECT_EQ(loaded.attributes.title, c.title);
  }
}

// The root name must match exactly: another case, a longer name, a namespace prefix or a keldoc
// element further down are all refused.
TEST_F(LoadDocumentTest, OtherRootNamesChangeNothing) {
  loadPrevious();
  for (const char* xml : {"<KELDOC title=\"x\"><page/></KELDOC>", "<Keldoc/>", "<keldocs/>",
                          "<k:keldoc xmlns:k=\"urn:k\"/>", "<page><keldoc/></page>"}) {
    SCOPED_TRACE(xml);
    pumps = 0;
    // Catches the error by hand because loadError gives only the message, and the kind has to be
    // checked too.
    try {
      load(dir.write("other.keldoc", QByteArray(xml)));
      ADD_FAILURE() << "loaded";
    } catch (const Error& e) {
      EXPECT_EQ(e.kind(), ErrorKind::NotDocument);
      EXPECT_EQ(e.message(), dir.path("other.keldoc") +
                                 ": the root element is not keldoc; this is not a KelDoc document");
    }
    expectPreviousState();
    // The root is refused before the first pump call, so nothing the pump does can happen for a
    // file that is not a document.
    EXPECT_EQ(pumps, 0);
  }
}

// Mixes the known children of the root with things to skip: comments, blank text, a processing
// instruction, a text outside any page, a pages element and an unknown element. What is skipped is
// skipped whole, so the page inside pages is not counted and neither are the lines inside the
// nested frame and the unknown element.
TEST_F(LoadDocumentTest, TopLevelWalk) {
  const QString picture = test::pictureBase64(40, 30);
  const QByteArray xml =
      keldoc("papersize=\"11\"",
             "\n<!-- pages come first -->\n"
             "<page><drawjpeg name=\"logo\" x=\"5\"/><drawframe name=\"band\"/></page>\n"
             "<text>not a page object here</text>\n"
             "<frame name=\"band\" other=\"\"><header>{page}</header><line width=\"10\"/></frame>\n"
             "<page><frame name=\"nested\"><line/></frame><?pi data?><unknown><line/></unknown>\n"
             "  <!-- c --><line x=\"1\"/>\n  <line x=\"2\"/>\n</page>\n"
             "<jpeg name=\"logo\" x=\"1\" y=\"2\" width=\"3\" height=\"4.5\">" +
                 picture.toLatin1() +
                 "</jpeg>\n"
                 "<pages><page/></pages>\n");
  ASSERT_NO_THROW(load(dir.write("walk.keldoc", xml)));
  const TKelBook& book = *loaded.book;
  ASSERT_EQ(book.count(), 2);
  EXPECT_EQ(book.page(0)->PageNum(), 1);
  EXPECT_EQ(book.page(1)->PageNum(), 2);
  ASSERT_EQ(book.page(0)->Items().size(), 2u);
  EXPECT_EQ(dynamic_cast<TKelDraw&>(*book.page(0)->Items()[0]).name(), QStringLiteral("logo"));
  EXPECT_EQ(dynamic_cast<TKelDrawFrame&>(*book.page(0)->Items()[1]).name(), QStringLiteral("band"));
  ASSERT_EQ(book.page(1)->Items().size(), 2u);
  for (int i = 0; i < 2; ++i) {
    // The x values 1 and 2 prove both the order and the origin of the lines: those inside the
    // nested frame and the unknown element have no x, so they could not pass for these.
    const auto& line = dynamic_cast<TKelLine&>(*book.page(1)->Items()[size_t(i)]);
    EXPECT_EQ(line.x(), i + 1);
    EXPECT_EQ(line.parent(), book.page(1));
  }

  ASSERT_EQ(book.frames().size(), 1u);
  const TKelPage& frame = *book.frame(0);
  EXPECT_EQ(frame.name(), QStringLiteral("band"));
  // Frames take no page number; only the pages count up from 1, even with a frame standing between
  // them.
  EXPECT_EQ(frame.PageNum(), 0);
  ASSERT_EQ(frame.Items().size(), 2u);
  // The header is laid out on the document's A5 paper, known before any child.
  EXPECT_EQ(dynamic_cast<TKelText&>(*frame.Items()[0]).width(), 118);

  ASSERT_EQ(book.images().size(), 1u);
  const TKelImage& image = *book.image(0);
  EXPECT_EQ(image.name(), QStringLiteral("logo"));
  EXPECT_EQ(image.x(), 1);
  EXPECT_EQ(image.y(), 2);
  EXPECT_EQ(image.width(), 3);
  EXPECT_EQ(image.height(), 4.5);
  EXPECT_EQ(image.pixelSize(), QSize(40, 30));
}

TEST_F(LoadDocumentTest, PicturesLoadTheSameBeforeOrAfterTheirPageAndWhenSliced) {
  const QString picture = test::pictureBase64(64, 48, QColor(200, 30, 30));
  QString sliced;
  // Cuts the base64 text into pieces of 128 characters, each on a line of its own behind two tabs,
  // so the reader has to drop white space anywhere in the data.
  for (qsizetype i = 0; i < picture.size(); i += 128)
    sliced += QStringLiteral("\r\n\t\t") + picture.mid(i, 128);
  const QByteArray page = "<page><drawjpeg name=\"p\" width=\"20\"/></page>";
  const QByteArray jpeg = "<jpeg name=\"p\">" + picture.toLatin1() + "</jpeg>";
  const QByteArray slicedJpeg = "<jpeg name=\"p\">" + sliced.toLatin1() + "\r\n\t</jpeg>";
  const QByteArray cdataJpeg = "<jpeg name=\"p\"><![CDATA[" + picture.toLatin1() + "]]></jpeg>";

  QImage first;
  for (const QByteArray& content :
       {page + jpeg, jpeg + page, page + slicedJpeg, cdataJpeg + page}) {
    ASSERT_NO_THROW(load(dir.write("pictures.keldoc", keldoc("", content))));
    const TKelBook& book = *loaded.book;
    ASSERT_EQ(book.count(), 1);
    ASSERT_EQ(book.images().size(), 1u);
    EXPECT_EQ(dynamic_cast<TKelDraw&>(*book.page(0)->Items()[0]).name(), book.image(0)->name());
    EXPECT_EQ(book.image(0)->pixelSize(), QSize(64, 48));
    const QImage pixels = book.image(0)->decoded(kJpegFullScale);
    // The first document supplies the reference pixels, so its own comparison is trivially true;
    // the three after it do the real checking.
    if (first.isNull()) first = pixels;
    EXPECT_EQ(pixels, first);
  }
  // Two null images compare equal, so without this check the loop would also pass if no picture
  // were ever decoded.
  EXPECT_EQ(first.size(), QSize(64, 48));
}

// The pump runs after the root's attributes, before each child of the root and at the end; a
// cancel flag set there stops the load with the children read so far.
TEST_F(LoadDocumentTest, ACancelFlagStopsTheLoadWhereThePumpRuns) {
  const QString path =
      dir.write("pump.keldoc", keldoc("title=\"T\"", "<page/>\n<page/><!--x--><frame/>"));
  // Children: page, blank text, page, comment, frame.
  const int pagesRead[] = {0, 0, 1, 1, 2, 2, 2};
  for (int stopAt = 0; stopAt < 7; ++stopAt) {
    SCOPED_TRACE(stopAt);
    // A flag once set would stop the following loads at once, so each round gets a new one.
    CancelFlag cancel;
    int pump = 0;
    options.cancel = &cancel;
    options.pump = [&] {
      if (pump++ == stopAt) cancel.cancel();
    };
    const QString message = loadError(path);
    EXPECT_EQ(message, QStringLiteral("loading \"%1\" was cancelled").arg(path));
    ASSERT_TRUE(loaded.error);
    EXPECT_EQ(loaded.error->kind(), ErrorKind::Cancelled);
    EXPECT_EQ(loaded.book->count(), pagesRead[stopAt]);
    EXPECT_EQ(loaded.book->frames().size(), stopAt == 6 ? 1u : 0u);
    // Holds even for stopAt 0, because the root's attributes are read before the first pump call.
    EXPECT_EQ(loaded.attributes.title, QStringLiteral("T"));
  }
}

TEST_F(LoadDocumentTest, DeletesOnlyWhenAskedAllowedAndComplete) {
  struct Case {
    const char* attributes;
    const char* content;
    bool deleted;
  };
  // Deleting takes three things together: cansave not zero, delete exactly 1 as a number, and a
  // load without error. So "01" deletes and "2" does not, and the order of the two attributes
  // makes no difference.
  const Case cases[] = {
      {"cansave=\"1\" delete=\"1\"", "<page/>", true},
      {"delete=\"1\" cansave=\"7\"", "<page/>", true},
      {"delete=\"1\"", "<page/>", false},
      {"cansave=\"0\" delete=\"1\"", "<page/>", false},
      {"cansave=\"1\" delete=\"2\"", "<page/>", false},
      {"cansave=\"1\" delete=\"01\"", "<page/>", true},
      {"cansave=\"1\"", "<page/>", false},
      // A load that stops with an error deletes nothing.
      {"cansave=\"1\" delete=\"1\"", "<page><line x=\"abc\"/></page>", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.attributes) + " " + c.content);
    const QString path = dir.write("temp.keldoc", keldoc(c.attributes, c.content));
    // The message is dropped on purpose: the last case throws, and only the fate of the file
    // matters here. The file is written anew in each round, so an earlier delete does not affect
    // the next case.
    errorOf([&] { load(path); });
    EXPECT_EQ(QFile::exists(path), !c.deleted);
  }
}

TEST_F(LoadDocumentTest, DeletedFileCannotBeLoadedAgainAndLaterDocumentsStay) {
  const QString path = dir.write(
      "once.keldoc", keldoc("cansave=\"1\" delete=\"1\" title=\"Once\"", "<page/><page/>"));
  ASSERT_NO_THROW(load(path));
  EXPECT_FALSE(QFile::exists(path));
  EXPECT_EQ(loaded.book->count(), 2);
  // The file is gone, so loadBook throws before it returns a result and the two pages of the first
  // load stay in loaded.
  const QString message = loadError(path);
  EXPECT_EQ(message, QStringLiteral("cannot open \"%1\": No such file or directory").arg(path));
  EXPECT_EQ(loaded.book->count(), 2);

  // Nothing of the first document carries over.
  const QString plain = dir.write("plain.keldoc", keldoc("", "<page/>"));
  ASSERT_NO_THROW(load(plain));
  EXPECT_TRUE(QFile::exists(plain));
  EXPECT_EQ(loaded.attributes.title, QStringLiteral("KelDoc"));
  EXPECT_EQ(loaded.attributes.cansave, 0);
  EXPECT_EQ(loaded.attributes.erase, 0);
}

TEST_F(LoadDocumentTest, AFilePutInPlaceDuringTheLoadIsNotDeleted) {
  const QString path = dir.write("swap.keldoc", keldoc("cansave=\"1\" delete=\"1\"", "<page/>"));
  const QString replacement = dir.write("replacement.keldoc", QByteArray("<keldoc/>"));
  bool swapped = false;
  options.pump = [&] {
    // The swap must happen once only: a second pass would remove the replacement and find nothing
    // left to rename. By the time the pump runs the file has been opened and its root read, so the
    // delete request belongs to a file that no longer stands at this path.
    if (!std::exchange(swapped, true)) {
      QFile::remove(path);
      QFile::rename(replacement, path);
    }
  };
  load(path);
  ASSERT_TRUE(QFile::exists(path));
  QFile file(path);
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  // That some file exists is not enough; the content shows that it is the replacement, untouched.
  EXPECT_EQ(file.readAll(), QByteArray("<keldoc/>"));
}

TEST_F(LoadDocumentTest, FilesThatCannotBeReadChangeNothing) {
  loadPrevious();
  QDir().mkpath(dir.path("folder.keldoc"));
  struct Case {
    QString path;
    QString message;
  };
  const Case cases[] = {
      {dir.path("missing.keldoc"), QStringLiteral("cannot open \"%1\": No such file or directory")
                                       .arg(dir.path("missing.keldoc"))},
      {dir.path("folder.keldoc"), QStringLiteral("cannot open \"%1\": it is not a regular file")
                                      .arg(dir.path("folder.keldoc"))},
      {dir.write("broken.keldoc", keldoc("title=\"Broken\"", "\n<page>\n</keldoc>")),
       QStringLiteral("broken.keldoc:4: Opening and ending tag mismatch: page line 3 and keldoc")},
      {dir.write("nothing.keldoc", QByteArray()),
       QStringLiteral("nothing.keldoc:1: Document is empty")},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path.toStdString());
    EXPECT_EQ(loadError(c.path), c.message);
    expectPreviousState();
  }
}

// The file is read as a stream, yet a fault of the file found after pages
// have been read still changes nothing, and comes before a bad value.
TEST_F(LoadDocumentTest, FaultsOfTheFileFoundLateChangeNothing) {
  loadPrevious();
  struct Case {
    QByteArray xml;
    QString message;
  };
  const Case cases[] = {
      {"<keldoc title=\"Late\"><page/><page/><page/>\n<page></keldoc>",
       "late.keldoc:2: Opening and ending tag mismatch: page line 2 and keldoc"},
      {"<keldoc><page><line x=\"abc\"/></page><page/>\n<b></keldoc>",
       "late.keldoc:2: Opening and ending tag mismatch: b line 2 and keldoc"},
      {"<keldoc><page/>\n<page/>", "late.keldoc:2: Premature end of data in tag keldoc line 1"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.xml.toStdString());
    pumps = 0;
    EXPECT_EQ(loadError(dir.write("late.keldoc", c.xml)), c.message);
    EXPECT_GT(pumps, 0);  // the pages before the fault were read meanwhile
    expectPreviousState();
  }
}

// Each document stops the load at its last element; the state shows how far it got.
TEST_F(LoadDocumentTest, ErrorsKeepThePartialBookAndSkipTheFinalSteps) {
  const QString picture = test::pictureBase64(16, 16);
  struct Case {
    QByteArray attributes;
    QByteArray content;
    QString message;
    int pages;
    int objectsOnLastPage;
    int pictures;
  };
  // The counts include the page or picture in which the load stopped, but not the page object that
  // failed. In the case with five pages, the fifth keeps its first line and its text, so it has 2
  // objects, and the page after it is never added. A jpeg with a bad attribute or bad data still
  // counts as 1 picture.
  const Case cases[] = {
      {"title=\"\"", "<page/>", "bad.keldoc:2: <keldoc> attribute \"title\": the value is empty", 0,
       0, 0},
      {"page=\"\" title=\"T\"", "", "bad.keldoc:2: <keldoc> attribute \"page\": the value is empty",
       0, 0, 0},
      {"papersize=\"\"", "", "bad.keldoc:2: <keldoc> attribute \"papersize\": the value is empty",
       0, 0, 0},
      {"cansave=\"1\" delete=\"1\"",
       "<page/><page/><page/><page/>\n<page><line/><text>a</text>\n<line "
       "x=\"abc\"/><line/></page><page/>",
       "bad.keldoc:4: <line> attribute \"x\": \"abc\" is not a number", 5, 2, 0},
      {"", "<page><text>\nx<!--y--></text></page>",
       "bad.keldoc:3: <text> holds a comment; only one run of text is allowed here", 1, 0, 0},
      {"", "<page/><frame name=\"\"/>",
       "bad.keldoc:2: <frame> attribute \"name\": the value is empty", 1, 0, 0},
      {"", "<jpeg x=\"1cm\">" + picture.toLatin1() + "</jpeg>",
       "bad.keldoc:2: <jpeg> attribute \"x\": \"1cm\" is not a number", 0, 0, 1},
      {"", "<jpeg width=\"\"/>", "bad.keldoc:2: <jpeg> attribute \"width\": the value is empty", 0,
       0, 1},
      {"", "<page/><jpeg name=\"e\"/>", "bad.keldoc:2: <jpeg> picture \"e\" holds no JPEG data", 1,
       0, 1},
      {"", "<jpeg name=\"bad\">bm90IGEganBlZw==</jpeg>",
       "bad.keldoc:2: <jpeg> picture \"bad\" cannot be decoded: ", 0, 0, 1},
      {"", "<jpeg>\n<b/></jpeg>", "bad.keldoc:3: <jpeg> holds the element <b>", 0, 0, 1},
      {"", "<page><rect fill=\"orange\"/></page>",
       "bad.keldoc:2: <rect> attribute \"fill\": \"orange\" is not a colour", 1, 0, 0},
      {"", "<page><text size=\"12.5\"/></page>",
       "bad.keldoc:2: <text> attribute \"size\": \"12.5\" is not an integer", 1, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.message.toStdString());
    const QString path = dir.write("bad.keldoc", keldoc(c.attributes, c.content));
    // Clears the result of the previous case, so that a load which returned nothing would fail at
    // the null check below and not be judged by an old book.
    loaded = LoadResult();
    const QString message = loadError(path);
    // Only the beginning is compared, because the messages about pictures that cannot be decoded
    // go on with a reason that is not spelled out here.
    EXPECT_TRUE(message.startsWith(c.message)) << message.toStdString();
    ASSERT_NE(loaded.book, nullptr);
    const TKelBook& book = *loaded.book;
    EXPECT_EQ(book.count(), c.pages);
    if (c.pages > 0) {
      EXPECT_EQ(book.page(c.pages - 1)->Items().size(), size_t(c.objectsOnLastPage));
    }
    EXPECT_EQ(book.images().size(), size_t(c.pictures));
    if (c.pictures > 0) {
      // The picture that failed stays in the book as an entry without size or preview, so code
      // that walks the images of a partial book has to cope with empty ones.
      EXPECT_TRUE(book.image(0)->pixelSize().isEmpty());
      EXPECT_TRUE(book.image(0)->preview().isNull());
    }
    EXPECT_TRUE(QFile::exists(path));
  }
}

// Pictures are decoded ahead of the pages, yet the first broken one stops the
// load where it stands, whichever step finds the fault.
TEST_F(LoadDocumentTest, PicturesFailInDocumentOrder) {
  const auto jpeg = [](const char* name, const QString& base64) {
    return "<jpeg name=\"" + QByteArray(name) + "\">" + base64.toLatin1() + "</jpeg>\n";
  };
  const QString good = test::pictureBase64(48, 32);
  const QString truncated =
      good.left(good.size() * 2 / 3);  // the header reads, the body ends early
  const QString headerless = QStringLiteral("bm90IGEganBlZw==");
  struct Case {
    QByteArray content;
    QString message;
    int decoded;
  };
  const Case cases[] = {
      {jpeg("a", good) + jpeg("b", good) + "<page/>" + jpeg("c", truncated) + jpeg("d", good) +
           jpeg("e", headerless),
       "bad.keldoc:5: <jpeg> picture \"c\" cannot be decoded: ", 2},
      {jpeg("a", good) + jpeg("b", headerless) + jpeg("c", truncated) + jpeg("d", good),
       "bad.keldoc:4: <jpeg> picture \"b\" cannot be decoded: ", 1},
      {jpeg("a", good) + "<page><line x=\"?\"/></page>" + jpeg("b", truncated),
       "bad.keldoc:4: <line> attribute \"x\"", 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.message.toStdString());
    loaded = LoadResult();
    const QString message = loadError(dir.write("bad.keldoc", keldoc("", "\n" + c.content)));
    EXPECT_TRUE(message.startsWith(c.message)) << message.toStdString();
    const auto& images = loaded.book->images();
    ASSERT_GE(images.size(), size_t(c.decoded));
    // Pictures from the failing one on must have no size, even a good one such as d, so decoding
    // ahead leaves no trace behind the point where the load stopped.
    for (size_t i = 0; i < images.size(); ++i)
      EXPECT_EQ(images[i]->pixelSize(), i < size_t(c.decoded) ? QSize(48, 32) : QSize()) << i;
    // Checked once the whole document is read, after a decoding of the first picture, the
    // pictures fail alike.
    loaded = LoadResult();
    options.decodePicturesFirst = [](const LoadResult& result) {
      result.book->pictureCache().decoded(*result.book->image(0), 8);
    };
    EXPECT_EQ(loadError(dir.path("bad.keldoc")), message);
    // Removed again so that the first load of the next case runs without the callback.
    options.decodePicturesFirst = {};
  }
}

// A caller that decodes pictures at the size it draws them has them checked by that decoding:
// no picture it decodes is decoded at load as well, and the others are checked as usual.
TEST_F(LoadDocumentTest, PicturesDecodedFirstAreCheckedByThatDecoding) {
  const QByteArray good = test::pictureBase64(48, 32).toLatin1();
  const QString path =
      dir.write("two.keldoc", keldoc("", "<page/><jpeg name=\"a\">" + good +
                                             "</jpeg><jpeg name=\"b\">" + good + "</jpeg>"));
  std::shared_ptr<const QImage> drawn;
  int calls = 0;
  // Handing in a cache lets the decoding done in the callback outlast it; the checks below find
  // the same image in the cache of the finished book.
  options.pictureCache = std::make_shared<PictureCache>();
  options.decodePicturesFirst = [&](const LoadResult& result) {
    ++calls;
    const TKelImage& a = *result.book->image(0);
    EXPECT_EQ(a.pixelSize(), QSize(48, 32));
    // The scale counts in eighths, so 4 makes the 48 x 32 picture 24 x 16.
    drawn = result.book->pictureCache().decoded(a, 4);
  };
  ASSERT_NO_THROW(load(path));
  EXPECT_EQ(calls, 1);
  const TKelBook& book = *loaded.book;
  // No preview shows that the load did not decode a a second time. Picture b, which the callback
  // left alone, was checked by the load and so has its preview at an eighth: 48 / 8 = 6 by 32 / 8
  // = 4.
  EXPECT_TRUE(book.image(0)->preview().isNull());
  EXPECT_EQ(book.image(1)->preview().size(), QSize(6, 4));
  // Four bytes for each of 24 x 16 pixels, 1536 in all: the cache holds the half-size picture of a
  // and nothing for b.
  EXPECT_EQ(book.pictureCache().bytes(), 24 * 16 * 4);
  // Compares pointers: the second request has to return the image already held, not an equal one
  // decoded again.
  EXPECT_EQ(book.pictureCache().decoded(*book.image(0), 4), drawn);
  // The eighth of a picture without a preview is decoded when asked for.
  EXPECT_EQ(book.pictureCache().decoded(*book.image(0), 1)->size(), QSize(6, 4));
}

// Documents made to stall the viewer get short, plain messages; a number too
// small for a double is zero, not an error.
TEST_F(LoadDocumentTest, HugeValuesAndElementsAreReportedBriefly) {
  QByteArray attributes;
  // The names must all differ, since a repeated attribute would make the XML ill-formed and bring
  // up another error.
  for (int i = 0; i < 200000; ++i) attributes += " a" + QByteArray::number(i) + "=\"1\"";
  loadPrevious();
  const QString tooMany = loadError(
      dir.write("many.keldoc", keldoc("", "<page/>\n<page><text" + attributes + "/></page>")));
  EXPECT_EQ(tooMany, QStringLiteral("many.keldoc:3: <text> has more than 1000 attributes"));
  // Too many attributes is treated as a fault of the file: although a good page came before, no
  // partial book replaces the old one.
  expectPreviousState();

  // Nine million digits followed by an x, so the value is not a number. The message quotes the
  // first 80 characters and then three dots, which keeps it under 200 in total.
  const QString hugeNumber = loadError(dir.write(
      "huge.keldoc", keldoc("", "<page><line x=\"" + QByteArray(9000000, '1') + "x\"/></page>")));
  EXPECT_TRUE(hugeNumber.startsWith(
      QStringLiteral("huge.keldoc:2: <line> attribute \"x\": \"%1...").arg(QString(80, u'1'))))
      << hugeNumber.left(200).toStdString();
  EXPECT_LT(hugeNumber.size(), 200);

  ASSERT_NO_THROW(load(
      dir.write("tiny.keldoc", keldoc("", "<page><line x=\"1e-400\" y=\"-1e-400\"/></page>"))));
  EXPECT_EQ(loaded.book->page(0)->Items()[0]->x(), 0);
}

TEST_F(LoadDocumentTest, ErrorStateHoldsWhatTheRootAttributesSetSoFar) {
  // The empty orientation is the fault that stops the load. It stands last, so the attributes
  // before it are expected to have taken effect, each by its usual rule: cansave 3 becomes 1 and
  // papersize x falls back to 9.
  const QString path = dir.write(
      "partial.keldoc", keldoc("page=\"4\" cansave=\"3\" delete=\"1\" title=\"  \" papersize=\"x\" "
                               "orientation=\"\"",
                               "<page/>"));
  EXPECT_TRUE(loadError(path).startsWith(
      QLatin1String("partial.keldoc:2: <keldoc> attribute \"orientation\"")));
  EXPECT_EQ(loaded.attributes.nowpage, 4);
  EXPECT_EQ(loaded.attributes.cansave, 1);
  EXPECT_EQ(loaded.attributes.erase, 1);
  EXPECT_EQ(loaded.attributes.title, QStringLiteral("  "));  // not yet made "KelDoc"
  EXPECT_EQ(loaded.book->size(), 9);
  EXPECT_EQ(loaded.book->count(), 0);
  // cansave and delete are both 1 by now, so only the error keeps the file from being deleted.
  EXPECT_TRUE(QFile::exists(path));
}

TEST_F(LoadDocumentTest, ShiftJisDocument) {
  // 表 is 0x95 0x5C in Shift_JIS: its second byte is a backslash.
  const QByteArray title = QByteArray::fromHex("93fa967b8cea82cc91e8");
  // Read as the Windows code page: 0x5C stays a backslash and ① (0x8740) exists.
  const QByteArray text = QByteArray::fromHex("955c8ea68740");
  // The same bytes serve as attribute value and as element text, so both ways through the parser
  // are covered. The single backslash added to the text stands beside the one that is the second
  // half of a character, and only the former may come out as a backslash.
  const QByteArray xml = "<?xml version=\"1.0\" encoding=\"Shift_JIS\"?>\n<keldoc title=\"" +
                         title + "\"><page><text font=\"" + text + "\">" + text + "\\" +
                         "</text></page></keldoc>";
  ASSERT_NO_THROW(load(dir.write(QStringLiteral("日本語.keldoc"), xml)));
  EXPECT_EQ(loaded.attributes.title, QStringLiteral("日本語の題"));
  const auto& object = dynamic_cast<TKelText&>(*loaded.book->page(0)->Items()[0]);
  EXPECT_EQ(object.st(), QStringLiteral("表示①\\"));
  EXPECT_EQ(object.font().name, QStringLiteral("表示①"));
}

TEST_F(LoadDocumentTest, ExternalEntitiesAreNeverRead) {
  const QByteArray secret = "SECRET-CONTENT";
  const QString secretPath = dir.write("secret.txt", secret);
  const QByteArray secretUrl = QUrl::fromLocalFile(secretPath).toEncoded();
  // The entity x is reached in different ways: declared external by absolute or relative location,
  // or declared empty beside an external parameter entity or an external subset. In the latter two
  // x is harmless itself, and what is tested is that the other reference brings nothing in.
  const QByteArray doctypes[] = {
      "<!DOCTYPE keldoc [<!ENTITY x SYSTEM \"file:///etc/hostname\">]>",
      "<!DOCTYPE keldoc [<!ENTITY x SYSTEM \"" + secretUrl + "\">]>",
      "<!DOCTYPE keldoc [<!ENTITY x SYSTEM \"secret.txt\">]>",
      "<!DOCTYPE keldoc [<!ENTITY % p SYSTEM \"" + secretUrl + "\"> %p; <!ENTITY x \"\">]>",
      "<!DOCTYPE keldoc SYSTEM \"" + secretUrl + "\" [<!ENTITY x \"\">]>",
      "<!DOCTYPE keldoc [<!ENTITY x SYSTEM \"http://127.0.0.1:9/x\">]>",
  };
  QFile hostnameFile(QStringLiteral("/etc/hostname"));
  const QByteArray hostname =
      hostnameFile.open(QIODevice::ReadOnly) ? hostnameFile.readAll().trimmed() : QByteArray();
  for (const QByteArray& doctype : doctypes) {
    SCOPED_TRACE(doctype.toStdString());
    const QString path =
        dir.write("xxe.keldoc",
                  doctype + "\n<keldoc title=\"[&x;]\"><page><text>[&x;]</text></page></keldoc>");
    const QString message = loadError(path);
    EXPECT_FALSE(message.contains(QLatin1String(secret))) << message.toStdString();
    // Two outcomes are accepted: the document is refused with a message that does not quote the
    // secret, or it loads with the entity expanding to nothing. After a refusal loaded may hold an
    // older or partial result, so the checks below are skipped.
    if (!message.isEmpty()) continue;
    EXPECT_EQ(loaded.attributes.title, QStringLiteral("[]"));
    EXPECT_EQ(dynamic_cast<TKelText&>(*loaded.book->page(0)->Items()[0]).st(),
              QStringLiteral("[]"));
    // The host name is empty when the file could not be read, and every string contains the empty
    // string, so the check would then fail for no reason.
    if (!hostname.isEmpty()) {
      EXPECT_FALSE(loaded.attributes.title.contains(QLatin1String(hostname)));
    }
  }
}

}  // namespace
}  // namespace keldoc
