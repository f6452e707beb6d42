/*
 * Feeds a table of malformed, oversized or misleading documents to the loader and the page drawing
 * code, within the test process. For each row the test builds the bytes, writes them to a document
 * directory and loads them from there. It then carries out any delete request and draws the first
 * pages twice, as recorded calls and as a small bitmap. What came out is held against the row's
 * expected outcome, and a row may add a check of its own. Documents are built only when their test
 * runs, so the table itself stays small.
 */
#include "hostile_documents.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <QFile>
#include <QFileInfo>
#include <algorithm>
#include <functional>
#include <ostream>
#include <string>

#include "gui_app.h"
#include "kel_book.h"
#include "load_file.h"
#include "object_drawing.h"
#include "page_raster.h"
#include "recording_surface.h"
#include "regional_settings.h"
#include "test_drawing.h"
#include "test_support.h"

namespace keldoc {
namespace {

using test::DocumentDir;

// Pages drawn of each document: all of them, up to this many.
constexpr int kPagesDrawn = 8;
// Text that only files outside the document hold: it must never reach the book.
const QByteArray kSecret = "secret-of-another-file";

// Drawn asks for an empty error and a book, not for a picture of a certain look. Error asks for a
// message that starts with the file's name; a book built before the failure may still be there and
// is drawn too.
enum class Outcome { Drawn, Error };

// What one run leaves for the checks. The error text is filled both from a result that carries an
// error and from a thrown one, so a check need not know which way the load failed.
struct Loaded {
  LoadResult result;
  QString error;
  QStringList calls;    // every page drawn, recorded
  QStringList notices;  // pages a drawing limit cut short
};

// One row of the table. The members after the outcome have defaults, so a plain row can stop
// there. The name is also the file's name before ".keldoc" and, with underscores for hyphens, the
// test's name, so two rows must not share one.
struct Hostile {
  std::string name;
  // The document's bytes; `dir` holds it and any file it points at.
  std::function<QByteArray(const DocumentDir& dir)> bytes;
  Outcome outcome;
  // Words of the error message, which always names the file too.
  QString errorSays = {};
  // Further checks on the result; `path` is where the document was.
  std::function<void(const Loaded&, const QString& path)> check = {};
  bool readOnly = false;
};

// Reads a document kept on disk. ASSERT_TRUE needs a function returning void, so a missing file is
// recorded as a failure here and the test goes on with no bytes.
QByteArray fixture(const char* name) {
  QFile file(QStringLiteral(KELDOC_TEST_DATA "/hostile/%1").arg(name));
  EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << name;
  return file.readAll();
}

// Puts off the reading until the row's test runs: the table is built before any test starts, and a
// missing file should fail only its own row. The pointer is kept, not the characters, so pass a
// string literal.
std::function<QByteArray(const DocumentDir&)> file(const char* name) {
  return [name](const DocumentDir&) { return fixture(name); };
}

QByteArray page(const QByteArray& objects) {
  return "<keldoc><page>" + objects + "</page></keldoc>";
}

// Looks in the two places where outside text could surface: the drawn text, through the external
// entity, and the title, through the default that the external DTD gives that attribute.
void secretNeverRead(const Loaded& loaded, const QString&) {
  EXPECT_FALSE(loaded.calls.join('\n').contains(QString::fromLatin1(kSecret)));
  EXPECT_FALSE(loaded.result.attributes.title.contains(QString::fromLatin1(kSecret)));
}

// Code units of the text lines drawn, as recorded: text X,Y clip=(...) "line" dx=...
qsizetype drawnTextUnits(const QStringList& calls) {
  // Counts from the first quote of a call to the last `" dx=`, so quotes within the text are
  // counted as text. With the opening quote at 20 and "abc" after it, the closing mark is at 24,
  // and 24 - 20 - 1 gives 3.
  qsizetype units = 0;
  for (const QString& call : calls) {
    if (!call.startsWith(QLatin1String("text "))) continue;
    const qsizetype open = call.indexOf(u'"');
    units += call.lastIndexOf(QLatin1String("\" dx=")) - open - 1;
  }
  return units;
}

// Each of 17 frames draws the next twice, and the last one holds `leaf`: 2^17 copies of it
// without the page draw's limits. `before` gives further top-level elements.
std::function<QByteArray(const DocumentDir&)> fanOut(const QByteArray& leaf,
                                                     QByteArray (*before)() = nullptr) {
  // The leaf is captured by value because the row passes a temporary that is gone when the test
  // runs. Levels 0 to 16 each draw the level after them: the first arg() fills %1 and the second
  // both places of %2, so frame "0" draws "1" twice.
  return [leaf, before](const DocumentDir&) {
    QByteArray frames;
    for (int level = 0; level < 17; ++level) {
      frames += QStringLiteral(
                    "<frame name=\"%1\"><drawframe name=\"%2\"/><drawframe name=\"%2\"/></frame>")
                    .arg(level)
                    .arg(level + 1)
                    .toUtf8();
    }
    return "<keldoc>" + (before ? before() : QByteArray()) + frames + "<frame name=\"17\">" + leaf +
           "</frame><page><drawframe name=\"0\"/></page></keldoc>";
  };
}

// Puts the text after the nest, not in it, so drawing it shows that the reader came back out to
// the page's level with nothing lost.
QByteArray nested(int depth) {
  return "<keldoc><page>" + QByteArray("<unknown>").repeated(depth) +
         QByteArray("</unknown>").repeated(depth) +
         "<text x=\"1\" y=\"1\">after the nest</text></page></keldoc>";
}

// Copies the code units as they lie in memory, so an unpaired surrogate reaches the file
// unchanged, where a conversion to UTF-8 would replace it. The byte order is the machine's own,
// and the mark in front tells the reader which that is.
QByteArray utf16Document(const QString& text) {
  const QString xml =
      QStringLiteral("<keldoc><page><text x=\"1\" y=\"1\">%1</text></page></keldoc>");
  const QString document = QChar(QChar::ByteOrderMark) + xml.arg(text);
  return QByteArray(reinterpret_cast<const char*>(document.utf16()), document.size() * 2);
}

// Test names are enough in failure output.
void PrintTo(const Hostile& c, std::ostream* out) { *out << c.name; }

const Hostile kHostile[] = {
    {"not-well-formed", file("not-well-formed.keldoc"), Outcome::Error,
     ":5: Opening and ending tag mismatch: text line 4 and page"},
    {"truncated", file("truncated.keldoc"), Outcome::Error, ":8: Premature end of data"},
    {"empty", file("empty.keldoc"), Outcome::Error, "empty"},
    {"binary", file("binary.keldoc"), Outcome::Error, ":1: "},
    {"entity-expansion", file("entity-expansion.keldoc"), Outcome::Error, "entity"},
    {"external-entity",
     [](const DocumentDir& dir) {
       // The file exists and its full path is in the declaration, so a parser that follows
       // external entities would find it. Leaving the reference unresolved must not count as an
       // error either.
       const QString secret = dir.write("entity.txt", kSecret);
       return "<!DOCTYPE keldoc [<!ENTITY x SYSTEM \"file://" + secret.toUtf8() +
              "\">]><keldoc title=\"t\"><page><text x=\"1\" y=\"1\">&x;</text></page></keldoc>";
     },
     Outcome::Drawn, "", secretNeverRead},
    {"external-dtd",
     [](const DocumentDir& dir) {
       // The document neither sets a title nor uses the entity, so the default attribute value is
       // the way in: a title holding the text would show that the DTD had been loaded.
       const QString dtd =
           dir.write("secret.dtd", "<!ENTITY x \"" + kSecret +
                                       "\"><!ATTLIST keldoc title CDATA \"" + kSecret + "\">");
       return "<!DOCTYPE keldoc SYSTEM \"" + dtd.toUtf8() +
              "\"><keldoc><page><text x=\"1\" y=\"1\">a</text></page></keldoc>";
     },
     Outcome::Drawn, "", secretNeverRead},
    {"nested-200-deep", [](const DocumentDir&) { return nested(200); }, Outcome::Drawn, "",
     [](const Loaded& loaded, const QString&) {
       EXPECT_EQ(loaded.calls.filter("after the nest").size(), 1);
     }},
    {"nested-beyond-the-parser-limit", [](const DocumentDir&) { return nested(100000); },
     Outcome::Error, "depth"},
    {"picture-65000-square",
     [](const DocumentDir&) {
       // Both sides fit the header's 16-bit fields, whose largest value is 65535, so the header is
       // well formed and only the size itself can be the ground for refusal.
       return test::documentWithPicture(test::jpegDeclaring(65000, 65000));
     },
     Outcome::Error, "65000 x 65000 pixels"},
    // libjpeg reads the missing data as grey and warns; a picture that decodes is no error.
    {"picture-short-of-its-data",
     [](const DocumentDir&) { return test::documentWithAPictureShortOfItsData(); }, Outcome::Drawn,
     "",
     [](const Loaded& loaded, const QString&) {
       // The document has no page to draw, so the pictures in the book are examined instead. The
       // count is asserted first because the next line indexes the second one.
       const auto& images = loaded.result.book->images();
       ASSERT_EQ(images.size(), 2u);
       EXPECT_EQ(images[1]->pixelSize(), QSize(16383, 16383));
     }},
    {"progressive-picture-beyond-the-working-memory",
     [](const DocumentDir&) {
       // One pixel a side more than the row above, and progressive. The 768 MB in the message are
       // three bytes for each of the 16384 x 16384 pixels.
       return test::documentWithPicture(test::jpegDeclaring(16384, 16384, true));
     },
     Outcome::Error,
     ":1: <jpeg> picture \"p\" cannot be decoded: the picture is 16384 x 16384 pixels in 3 "
     "components stored in several scans: decoding it needs 768 MB of working memory, more "
     "than the 512 MB allowed"},
    {"truncated-picture",
     [](const DocumentDir&) {
       QImage pixels(64, 64, QImage::Format_RGB888);
       pixels.fill(Qt::red);
       const QByteArray jpeg = encodeJpeg(pixels, 90);
       return test::documentWithPicture(jpeg.left(jpeg.size() / 2));
     },
     Outcome::Error, "picture \"p\" cannot be decoded"},
    {"base64-garbage", file("base64-garbage.keldoc"), Outcome::Error,
     "picture \"p\" cannot be decoded"},
    {"drawframe-cycle", file("drawframe-cycle.keldoc"), Outcome::Drawn},
    {"frame-fan-out", file("frame-fan-out.keldoc"), Outcome::Drawn, "",
     [](const Loaded& loaded, const QString&) {
       EXPECT_LE(loaded.calls.filter("ellipse").size(), 100000);
     }},
    {"frame-fan-out-of-a-long-text",
     fanOut("<text x=\"1\" y=\"1\" width=\"50\" height=\"20\" wrap=\"1\">" +
            QByteArray("long words wrapped in a small box, ").repeated(300) + "</text>"),
     Outcome::Drawn, "",
     [](const Loaded& loaded, const QString&) {
       // A page draw lays out at most a million code units.
       EXPECT_GT(drawnTextUnits(loaded.calls), 900000);
       // One copy is 35 x 300 = 10500 units, and 2^17 copies would come to about 1.4 billion. The
       // limit has room for some 95 copies, so the lower bound shows that drawing went on up to it
       // and the upper one that it stopped there.
       EXPECT_LE(drawnTextUnits(loaded.calls), 1000000);
     }},
    {"frame-fan-out-of-huge-dotted-ellipses",
     fanOut("<ellipse x=\"-1e5\" y=\"-1e5\" width=\"3e5\" height=\"2e5\" weight=\"50\" "
            "linestyle=\"3\"/><ellipse x=\"1e5\" y=\"1e5\" width=\"3e5\" height=\"2e5\" "
            "weight=\"1\" linestyle=\"2\"/>"),
     Outcome::Drawn},
    {"frame-fan-out-of-huge-dashed-lines",
     fanOut("<line x=\"-1e5\" y=\"-1e5\" width=\"3e5\" height=\"2e5\" weight=\"20\" "
            "linestyle=\"4\"/><rect x=\"-1e5\" y=\"-1e5\" width=\"3e5\" height=\"2e5\" "
            "weight=\"20\" linestyle=\"5\" fillstyle=\"7\"/>"),
     Outcome::Drawn},
    {"frame-fan-out-of-a-mirrored-picture",
     fanOut("<drawjpeg name=\"p\" x=\"150\" y=\"10\" width=\"-100\"/>",
            [] {
              // Only a lambda without captures converts to the plain function pointer that fanOut
              // takes. It is called when the document is built, so the picture is not encoded
              // while the table is set up.
              QImage pixels(1500, 1500, QImage::Format_RGB888);
              pixels.fill(Qt::darkGreen);
              return "<jpeg name=\"p\">" + encodeJpeg(pixels, 50).toBase64() + "</jpeg>";
            }),
     Outcome::Drawn},
    {"frame-fan-out-of-a-page-sized-picture",
     fanOut("<drawjpeg name=\"p\" x=\"0\" y=\"0\" width=\"210\" height=\"297\"/>",
            [] { return "<jpeg name=\"p\">" + test::pictureBase64(64, 64).toUtf8() + "</jpeg>"; }),
     Outcome::Drawn},
    {"frame-fan-out-of-page-sized-fills",
     fanOut("<rect x=\"0\" y=\"0\" width=\"210\" height=\"297\" fillstyle=\"7\"/><ellipse "
            "x=\"0\" y=\"0\" width=\"210\" height=\"297\" weight=\"100\"/>"),
     Outcome::Drawn},
    {"100000-pages",
     [](const DocumentDir&) {
       return "<keldoc>" +
              QByteArray("<page><text x=\"1\" y=\"1\">{page}</text></page>").repeated(100000) +
              "</keldoc>";
     },
     Outcome::Drawn, "",
     [](const Loaded& loaded, const QString&) {
       // Asserted again although the test expects a book too: that expectation does not stop the
       // test, and the next line would follow a null pointer.
       ASSERT_TRUE(loaded.result.book);
       EXPECT_EQ(loaded.result.book->count(), 100000);
     }},
    {"10MB-wrapped-text",
     [](const DocumentDir&) {
       // 28 characters times 360000 is just over 10 MB, with a space after every word where a line
       // can break.
       return page("<text x=\"10\" y=\"10\" width=\"100\" height=\"100\" wrap=\"1\">" +
                   QByteArray("Lorem ipsum dolor sit amet, ").repeated(360000) + "</text>");
     },
     Outcome::Drawn, "",
     [](const Loaded& loaded, const QString&) {
       // value(2) gives an empty string when fewer calls were recorded, so the check fails instead
       // of reading past the list.
       EXPECT_TRUE(loaded.calls.value(2).contains("\"Lorem ipsum dolor sit amet, Lorem"));
     }},
    {"10MB-line",
     [](const DocumentDir&) {
       // Ten million letters without a space, used twice: once clipped to a box and once with an
       // orientation and no box. The document is thus about 20 MB.
       const QByteArray text = QByteArray("ABCDEFGHIJ").repeated(1000000);
       return page("<text x=\"10\" y=\"10\" width=\"100\" height=\"10\" clip=\"1\">" + text +
                   "</text><text x=\"10\" y=\"30\" orientation=\"10\">" + text + "</text>");
     },
     Outcome::Drawn},
    {"unpaired-surrogate-in-utf16",
     [](const DocumentDir&) { return utf16Document(QString(QChar(0xD800)) + "x"); }, Outcome::Error,
     ""},
    {"unpaired-surrogate-reference",
     [](const DocumentDir&) { return page("<text x=\"1\" y=\"1\">a&#xDC00;b</text>"); },
     Outcome::Error, "invalid xmlChar value 56320"},
    {"font-sizes", file("font-sizes.keldoc"), Outcome::Drawn},
    {"infinite-coordinate", file("infinite-coordinate.keldoc"), Outcome::Error,
     ":3: <line> attribute \"x\": \"1e999\" is not a number"},
    {"nan-coordinate", file("nan-coordinate.keldoc"), Outcome::Error,
     ":3: <drawframe> attribute \"y\": \"NaN\" is not a number"},
    {"non-finite-box", file("non-finite-box.keldoc"), Outcome::Drawn},
    {"extreme-sizes", file("extreme-sizes.keldoc"), Outcome::Drawn},
    {"delete-request-on-a-read-only-file",
     [](const DocumentDir&) {
       return QByteArray("<keldoc cansave=\"1\" delete=\"1\"><page/></keldoc>");
     },
     Outcome::Drawn, "",
     [](const Loaded& loaded, const QString& path) {
       // On POSIX systems, removing a file takes write permission on its directory, not on the
       // file, so the mode alone would not keep it. The code that honours the request has to look
       // at the file's permission.
       EXPECT_TRUE(QFileInfo::exists(path)) << "a file without write permission is kept";
       // Shows that the request was read, so the file was not kept merely because the attribute
       // went unnoticed.
       EXPECT_EQ(loaded.result.attributes.erase, 1);
     },
     true},
};

class HostileDocument : public ::testing::TestWithParam<Hostile> {
 protected:
  static void SetUpTestSuite() { ensureGuiApp(); }

  // Loads the document and draws its first pages recorded and on a 20 dpi bitmap.
  static Loaded loadAndDraw(const QString& path) {
    // If the load throws, the result stays as it is built here, and only the error text is set.
    Loaded loaded;
    try {
      loaded.result = test::loadFile(path, RegionalSettings::japanese());
      if (loaded.result.error) loaded.error = loaded.result.error->message();
    } catch (const Error& e) {
      loaded.error = e.message();
    }
    // The viewer carries out a complete document's delete request, and shows whatever a
    // failed load had built.
    const LoadResult& result = loaded.result;
    honourDeleteRequest(result);
    if (!result.book) return loaded;
    const TKelBook& book = *result.book;
    // Each output has its own context, so the notices taken below come from the recorded drawing
    // alone and are not mixed with those of the bitmap.
    TestContext recordedOutput(book), bitmapOutput(book);
    for (int i = 0; i < std::min(book.count(), kPagesDrawn); ++i) {
      RecordingSurface recorded;
      DrawBookPage(i, recordedOutput.context, recorded, 96, 96, 100, 0, 0);
      loaded.calls += recorded.calls();
      const QImage sheet = renderPage(bitmapOutput.context, i, 20, 20, 100, 20);
      EXPECT_FALSE(sheet.isNull());
    }
    loaded.notices = recordedOutput.context.takeNotices();
    return loaded;
  }
};

TEST_P(HostileDocument, IsDrawnOrReportedClearly) {
  const Hostile& c = GetParam();
  DocumentDir dir;
  const QString name = QString::fromStdString(c.name) + ".keldoc";
  // The bytes are built first, and a row may write the files it points at into the same directory
  // while doing so.
  const QString path = dir.write(name, c.bytes(dir));
  // Comes after the write, which needs the permission that this takes away.
  if (c.readOnly) ::chmod(QFile::encodeName(path), 0444);

  const Loaded loaded = loadAndDraw(path);
  if (c.outcome == Outcome::Error) {
    EXPECT_TRUE(loaded.error.startsWith(name)) << loaded.error.toStdString();
    // A row with no words to look for passes here with any message, as every string contains the
    // empty one; only the file's name is then tested.
    EXPECT_TRUE(loaded.error.contains(c.errorSays)) << loaded.error.toStdString();
  } else {
    EXPECT_EQ(loaded.error, QString());
    EXPECT_TRUE(loaded.result.book);
  }
  // Runs even when the expectations above failed, so a check must itself assert whatever it is
  // about to dereference or index.
  if (c.check) c.check(loaded, path);
}

// GoogleTest takes only letters, digits and underscores in these names, so "100000-pages" becomes
// "100000_pages".
INSTANTIATE_TEST_SUITE_P(Corpus, HostileDocument, ::testing::ValuesIn(kHostile),
                         [](const auto& info) {
                           std::string name = info.param.name;
                           std::replace(name.begin(), name.end(), '-', '_');
                           return name;
                         });

}  // namespace
}  // namespace keldoc
