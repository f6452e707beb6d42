/*
 * Loads one example document from a path, from bytes, from an open file and from a pipe, and
 * checks that each gives the same book. Books are compared by a list of text lines, the paper and
 * attributes first and then the drawing calls of each page in order. A second test checks that
 * error messages carry the name given with the source.
 */
#include <gtest/gtest.h>

#include <QBuffer>
#include <QFile>
#include <QProcess>
#include <QStringList>

#include "document_loader.h"
#include "gui_app.h"
#include "object_drawing.h"
#include "recording_surface.h"
#include "test_drawing.h"
#include "test_support.h"

namespace keldoc {
namespace {

const QString kExample = QStringLiteral(KELDOC_SOURCE_DIR "/examples/welcome.keldoc");

// Everything a book shows: its paper, then every page's drawing calls.
QStringList drawnBook(const LoadResult& loaded) {
  const TKelBook& book = *loaded.book;
  QStringList calls{QStringLiteral("paper %1 %2, %3 pages, start %4, \"%5\", %6 %7")
                        .arg(book.size())
                        .arg(book.orientation())
                        .arg(book.count())
                        .arg(loaded.attributes.nowpage)
                        .arg(loaded.attributes.title)
                        .arg(loaded.attributes.cansave)
                        .arg(loaded.attributes.erase)};
  TestContext output(book);
  for (int index = 0; index < book.count(); ++index) {
    RecordingSurface recorded;
    DrawBookPage(index, output.context, recorded, 96, 96, 100, 0, 0);
    calls += recorded.calls();
  }
  return calls;
}

LoadResult load(const DocumentSource& source) {
  const RegionalSettings regional = fixedJapaneseSettings();
  LoadOptions options;
  options.regional = &regional;
  LoadResult loaded = loadBook(source, options);
  // The message is evaluated only when the expectation fails, so the error is not dereferenced
  // when there is none.
  EXPECT_FALSE(loaded.error) << loaded.error->message().toStdString();
  return loaded;
}

TEST(LoadSources, BytesAFileAndDevicesGiveTheSameBook) {
  ensureGuiApp();
  QFile file(kExample);
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  const QByteArray bytes = file.readAll();
  // Reading everything leaves the file at its end. It is rewound because the same open file is
  // loaded as a device below.
  file.seek(0);

  const LoadResult fromFile = load(DocumentSource::file(kExample));
  ASSERT_TRUE(fromFile.origin);
  const QStringList expected = drawnBook(fromFile);
  // The paper line is there even if nothing is drawn, so this keeps the comparisons from passing
  // on books without content.
  ASSERT_GT(expected.size(), 10);

  EXPECT_EQ(drawnBook(load(DocumentSource::bytes(bytes, QStringLiteral("welcome.keldoc")))),
            expected);
  EXPECT_EQ(drawnBook(load(DocumentSource::device(file, QStringLiteral("welcome.keldoc")))),
            expected);
  // A pipe delivers the document in pieces, with waits between them.
  QProcess cat;
  cat.start(QStringLiteral("cat"), {kExample});
  ASSERT_TRUE(cat.waitForStarted());
  cat.closeWriteChannel();
  // A process is a sequential device: it cannot seek or tell its full size in advance. The result
  // also has no origin, unlike the one loaded from a path.
  const LoadResult fromPipe = load(DocumentSource::device(cat, QStringLiteral("welcome.keldoc")));
  EXPECT_FALSE(fromPipe.origin);
  EXPECT_EQ(drawnBook(fromPipe), expected);
  cat.waitForFinished();
}

TEST(LoadSources, MessagesNameTheSourceAsGiven) {
  const RegionalSettings regional = fixedJapaneseSettings();
  LoadOptions options;
  options.regional = &regional;
  const LoadResult loaded =
      loadBook(DocumentSource::bytes("<keldoc>\n<page><line x=\"abc\"/></page></keldoc>",
                                     QStringLiteral("upload.keldoc")),
               options);
  ASSERT_TRUE(loaded.error);
  EXPECT_EQ(loaded.error->message(),
            QStringLiteral("upload.keldoc:2: <line> attribute \"x\": \"abc\" is not a number"));

  // The buffer is never opened. This failure is picked up by errorOf, while the bad attribute
  // above is reported in the result.
  QBuffer closed;
  EXPECT_EQ(test::errorOf([&] {
              loadBook(DocumentSource::device(closed, QStringLiteral("upload.keldoc")), options);
            }),
            QStringLiteral("cannot read \"upload.keldoc\": it is not open for reading"));
}

}  // namespace
}  // namespace keldoc
