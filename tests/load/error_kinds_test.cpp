/*
 * Checks that failed loads and bad page lists end with the expected ErrorKind. Each table row
 * pairs an action with a kind; load() wraps a source into such an action, and kindOf() runs it and
 * catches the Error. The rows are built first and run afterwards, so the regional settings and the
 * cancel flag they refer to have to outlive the table.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QImage>
#include <functional>
#include <optional>

#include "document_loader.h"
#include "jpeg_encoder.h"
#include "page_list.h"
#include "test_support.h"

namespace keldoc {
namespace {

// A picture whose header declares more pixels than a picture may have.
QByteArray hugeJpeg() {
  QImage pixels(16, 16, QImage::Format_RGB888);
  pixels.fill(Qt::darkCyan);
  QByteArray bytes = encodeJpeg(pixels, 75);
  // After the two marker bytes come two of length and one of precision, so the height stands at
  // offsets 5 and 6 and the width at 7 and 8, high byte first: 0x75 0x30 is 28672 + 1280 + 48 =
  // 30000.
  const qsizetype frame = bytes.indexOf(QByteArray("\xFF\xC0", 2));
  // 30000 x 30000 pixels in the frame header.
  for (const int at : {5, 7}) bytes[frame + at] = char(0x75);
  for (const int at : {6, 8}) bytes[frame + at] = char(0x30);
  return bytes;
}

// The kind of the error that ends the action, or of the error a load ended with.
std::optional<ErrorKind> kindOf(const std::function<void()>& action) {
  try {
    action();
  } catch (const Error& e) {
    return e.kind();
  }
  // An action that ends without an Error gives no kind, which equals none of the expected ones, so
  // its row fails.
  return std::nullopt;
}

// A caller answers each failure by its kind, whatever its words.
TEST(ErrorKinds, FailuresCarryTheirKind) {
  test::DocumentDir dir;
  QDir().mkpath(dir.path("folder.keldoc"));
  QByteArray manyAttributes = "<keldoc><page><text";
  // The names a0 to a1000 differ because XML forbids a repeated attribute, which would make the
  // document malformed before its count mattered.
  for (int i = 0; i < 1001; ++i) manyAttributes += " a" + QByteArray::number(i) + "=\"1\"";
  manyAttributes += "/></page></keldoc>";

  const RegionalSettings regional = RegionalSettings::japanese();
  CancelFlag cancelled;
  // The flag is set before the load starts, so the result does not depend on timing.
  cancelled.cancel();
  const auto load = [&](const DocumentSource& source, const CancelFlag* cancel = nullptr) {
    // The action runs after load() has returned, so the parameters are copied into it; only the
    // regional settings are held by reference.
    return [&, source, cancel] {
      LoadOptions options;
      options.regional = &regional;
      options.cancel = cancel;
      const LoadResult loaded = loadBook(source, options);
      // A load can throw or hand back its error in the result. Throwing the latter too lets
      // kindOf() treat both alike.
      if (loaded.error) throw *loaded.error;
    };
  };
  const auto bytes = [](const QByteArray& xml) {
    return DocumentSource::bytes(xml, QStringLiteral("doc.keldoc"));
  };
  struct Case {
    const char* what;
    std::function<void()> action;
    ErrorKind kind;
  };
  const Case cases[] = {
      {"missing file", load(DocumentSource::file(dir.path("missing.keldoc"))),
       ErrorKind::InputOutput},
      {"a folder", load(DocumentSource::file(dir.path("folder.keldoc"))), ErrorKind::InputOutput},
      {"other root", load(bytes("<html/>")), ErrorKind::NotDocument},
      // Text, a picture or nothing is no document, whatever else is wrong with it.
      {"not XML", load(bytes("\x89PNG\r\n")), ErrorKind::NotDocument},
      {"empty", load(bytes("")), ErrorKind::NotDocument},
      {"unclosed", load(bytes("<keldoc><page></keldoc>")), ErrorKind::Malformed},
      {"bytes against the declared encoding",
       load(bytes("<?xml version=\"1.0\" encoding=\"UTF-8\"?><keldoc><page><text>\xFF</text>"
                  "</page></keldoc>")),
       ErrorKind::Malformed},
      {"not a number", load(bytes("<keldoc><page><line x=\"abc\"/></page></keldoc>")),
       ErrorKind::BadValue},
      {"not a colour", load(bytes("<keldoc><page><rect fill=\"orange\"/></page></keldoc>")),
       ErrorKind::BadValue},
      {"element in a text", load(bytes("<keldoc><page><text><b/></text></page></keldoc>")),
       ErrorKind::BadValue},
      {"broken picture", load(bytes("<keldoc><jpeg name=\"p\">bm90IGEganBlZw==</jpeg></keldoc>")),
       ErrorKind::Malformed},
      {"picture too large",
       load(bytes("<keldoc><jpeg name=\"p\">" + hugeJpeg().toBase64() + "</jpeg></keldoc>")),
       ErrorKind::Limit},
      {"too many attributes", load(bytes(manyAttributes)), ErrorKind::Limit},
      {"cancelled", load(bytes("<keldoc><page/></keldoc>"), &cancelled), ErrorKind::Cancelled},
      {"page list", [] { parsePageList(QStringLiteral("3-x"), 5); }, ErrorKind::BadValue},
      {"page outside the document", [] { parsePageList(QStringLiteral("9"), 5); },
       ErrorKind::BadValue},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(kindOf(c.action), c.kind);
  }
}

}  // namespace
}  // namespace keldoc
