/*
 * Writes a generated picture as a document, either directly or through a PHP script whose output
 * is saved, then loads the file with the viewer's loader and draws its page. Both tests end in the
 * same check of book, picture and drawn box. They differ in how the file comes about and in the
 * expected position, 1 mm for the written document and 10 mm for the served one.
 */
#include <gtest/gtest.h>

#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>

#include "document_writer.h"
#include "kel_references.h"
#include "load_file.h"
#include "object_drawing.h"
#include "php_cgi.h"
#include "recording_surface.h"
#include "test_drawing.h"
#include "test_support.h"

namespace keldoc {
namespace {

// 3:2, so a drawing that loses the aspect ratio shows.
QImage landscapePicture() {
  QImage image(300, 200, QImage::Format_RGB888);
  image.fill(QColor(90, 160, 60));
  return image;
}

// What the viewer makes of the file: one page drawing the picture 100 mm wide
// at the position, with the picture's own proportions.
void expectViewerShowsThePicture(const QString& file, double position) {
  const LoadResult loaded = test::loadFile(file, RegionalSettings::japanese());
  // A failed ASSERT leaves only this helper, but that is enough to keep the dereference of the
  // book below from running.
  ASSERT_FALSE(loaded.error);
  const TKelBook& book = *loaded.book;
  EXPECT_EQ(book.size(), 9);
  EXPECT_EQ(book.orientation(), 1);
  ASSERT_EQ(book.count(), 1);
  ASSERT_EQ(book.images().size(), 1u);
  EXPECT_EQ(book.images()[0]->name(), QStringLiteral("holiday"));
  EXPECT_EQ(book.images()[0]->pixelSize(), QSize(300, 200));
  ASSERT_EQ(book.page(0)->Items().size(), 1u);
  const auto* draw = dynamic_cast<const TKelDraw*>(book.page(0)->Items()[0].get());
  ASSERT_NE(draw, nullptr);
  EXPECT_EQ(draw->name(), QStringLiteral("holiday"));
  EXPECT_EQ(draw->x(), position);
  EXPECT_EQ(draw->y(), position);
  EXPECT_EQ(draw->width(), 100);
  // The height stays at -1 in the loaded object. The real one appears only in drawing, where 100
  // mm times 200/300 gives 66.7 mm.
  EXPECT_EQ(draw->height(), -1);

  RecordingSurface canvas;
  TestContext test(book);
  DrawBookPage(0, test.context, canvas, 254, 254, 100, 0, 0);
  // The four captures are the left, top, right and bottom edges, so sizes have to be taken as
  // differences. The fixed 300x200 makes a picture of any other size fail to match.
  const QRegularExpression stretch(
      QStringLiteral(R"(^stretch \((-?\d+),(-?\d+),(-?\d+),(-?\d+)\) picture=300x200$)"));
  const QStringList drawn = canvas.calls().filter(stretch);
  ASSERT_EQ(drawn.size(), 1) << canvas.calls().join('\n').toStdString();
  const QRegularExpressionMatch box = stretch.match(drawn[0]);
  // At 254 dots per inch a millimetre is 10 dots.
  EXPECT_EQ(box.captured(1).toInt(), position * 10);
  EXPECT_EQ(box.captured(3).toInt() - box.captured(1).toInt(), 1000);
  EXPECT_EQ(box.captured(4).toInt() - box.captured(2).toInt(), 667) << "3:2 kept, 666.7 rounded";
}

TEST(RoundTrip, TheViewerLoadsTheWrittenDocument) {
  QTemporaryDir dir;
  const QString document = dir.filePath(QStringLiteral("holiday.keldoc"));
  writePicture(landscapePicture(), 80, OutputKind::Document, document);
  expectViewerShowsThePicture(document, 1);
}

TEST(RoundTrip, TheViewerLoadsTheDocumentTheScriptServes) {
  if (!phpCgiInstalled()) GTEST_SKIP() << "php-cgi is not installed";
  QTemporaryDir dir;
  const QString script = dir.filePath(QStringLiteral("holiday.php"));
  writePicture(landscapePicture(), 80, OutputKind::PhpScript, script);
  const QString served = dir.filePath(QStringLiteral("served.keldoc"));
  QFile file(served);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  file.write(runPhpCgi(script).body);
  // Closing flushes the buffered bytes to disk, which must happen before the loader opens the same
  // path.
  file.close();
  expectViewerShowsThePicture(served, 10);
}

}  // namespace
}  // namespace keldoc
