#include "page_renderer.h"

#include <QSignalSpy>
#include <QTest>

#include "kel_book.h"
#include "load_file.h"
#include "test_support.h"
#include "window_fixture.h"

namespace keldoc {
namespace {

class PageRendererTest : public WindowTest {
 protected:
  std::unique_ptr<const TKelBook> load(int pages) {
    return test::loadFile(writeFile("doc.keldoc", documentXml(pages)), regional).book;
  }

  const RegionalSettings regional = RegionalSettings::fromSystemLocale();
  const SystemColors colors{QGuiApplication::palette()};
};

TEST_F(PageRendererTest, DeliversEachRequestOnceAtItsScale) {
  const auto book = load(3);
  PageRenderer renderer(regional, colors);
  QSignalSpy rendered(&renderer, &PageRenderer::rendered);
  renderer.reset(book.get(), {86, 86, 50, 96, 1});
  for (int index : {0, 2, 2, 0}) renderer.request(index);
  ASSERT_TRUE(QTest::qWaitFor([&] { return rendered.size() == 2; }, 5000));
  QTest::qWait(50);
  ASSERT_EQ(rendered.size(), 2);
  QSet<int> pages;
  for (const QList<QVariant>& arrival : rendered) {
    pages.insert(arrival[0].toInt());
    EXPECT_EQ(arrival[1].value<QImage>().size(), QSize(356, 503));
  }
  EXPECT_EQ(pages, QSet<int>({0, 2}));
}

// Pages asked for before a reset or withdrawn never arrive, even when a worker was drawing them.
TEST_F(PageRendererTest, NothingOfAnEarlierBookOrWithdrawnRequestArrives) {
  const auto first = load(50);
  const auto second = load(2);
  PageRenderer renderer(regional, colors);
  QSignalSpy rendered(&renderer, &PageRenderer::rendered);
  renderer.reset(first.get(), {86, 86, 100, 96, 1});
  for (int index = 0; index < 50; ++index) renderer.request(index);
  renderer.reset(second.get(), {86, 86, 25, 96, 1});
  renderer.request(1);
  renderer.request(0);
  renderer.forgetAllBut({1});
  ASSERT_TRUE(QTest::qWaitFor([&] { return rendered.size() >= 1; }, 5000));
  QTest::qWait(100);
  ASSERT_EQ(rendered.size(), 1);
  EXPECT_EQ(rendered[0][0].toInt(), 1);
  EXPECT_EQ(rendered[0][1].value<QImage>().size(), QSize(178, 251));
}

// Three pages, each drawing its own 800 x 600 picture 100 mm wide: 339 pixels at 86 dpi, which
// the picture decoded at 4/8 covers, 480,000 bytes.
TEST_F(PageRendererTest, WarmingDecodesThePicturesOfAPageAtTheSizeItIsDrawn) {
  QByteArray xml = "<keldoc>";
  for (int i = 0; i < 3; ++i) {
    const QByteArray name = QByteArray::number(i);
    xml += "<jpeg name=\"" + name + "\">" + test::pictureBase64(800, 600).toLatin1() +
           "</jpeg><page><drawjpeg name=\"" + name + "\" x=\"10\" y=\"10\" width=\"100\"/></page>";
  }
  const LoadResult loaded =
      test::loadFile(writeFile("pictures.keldoc", xml + "</keldoc>"), regional);
  const TKelBook& book = *loaded.book;
  PageRenderer renderer(regional, colors);
  renderer.reset(&book, {86, 86, 100, 96, 1});
  renderer.warmPictures({1, 7, -1});  // pages outside the book are passed over
  ASSERT_TRUE(QTest::qWaitFor([&] { return book.pictureCache().bytes() == 480000; }, 5000));

  // Drawing the page finds its picture ready at that scale: nothing more is decoded.
  QSignalSpy rendered(&renderer, &PageRenderer::rendered);
  renderer.request(1);
  ASSERT_TRUE(QTest::qWaitFor([&] { return rendered.size() == 1; }, 5000));
  EXPECT_EQ(book.pictureCache().bytes(), 480000);
  EXPECT_EQ(rendered[0][1].value<QImage>().pixelColor(150, 100), QColor(0, 160, 0));
}

// A reset stops the page being drawn within the object in hand: the picture the page draws last
// is never decoded, and nothing of the page arrives.
TEST_F(PageRendererTest, ResetStopsThePageBeingDrawnAndShowsNothingOfIt) {
  // The first picture says that drawing began; minutes of sheet-filling rectangles follow, then
  // the second picture.
  QByteArray xml = "<keldoc><jpeg name=\"first\">" + test::pictureBase64(80, 60).toLatin1() +
                   "</jpeg><jpeg name=\"last\">" + test::pictureBase64(800, 600).toLatin1() +
                   "</jpeg><page><drawjpeg name=\"first\" x=\"0\" y=\"0\" width=\"10\"/>";
  for (int i = 0; i < 20000; ++i)
    xml += "<rect x=\"0\" y=\"0\" width=\"210\" height=\"297\" fill=\"#" +
           QByteArray::number(0x102030 + i % 4000, 16) + "\"/>";
  xml += "<drawjpeg name=\"last\" x=\"0\" y=\"0\" width=\"100\"/></page></keldoc>";
  const LoadResult document = test::loadFile(writeFile("slow.keldoc", xml), regional);
  const TKelBook& book = *document.book;
  PageRenderer renderer(regional, colors);
  QSignalSpy rendered(&renderer, &PageRenderer::rendered);
  renderer.reset(&book, {86, 86, 400, 96, 1});
  renderer.request(0);
  ASSERT_TRUE(QTest::qWaitFor([&] { return book.pictureCache().bytes() > 0; }, 10000));
  const qint64 firstPicture = book.pictureCache().bytes();
  renderer.reset(nullptr, {});
  EXPECT_EQ(book.pictureCache().bytes(), firstPicture);
  QTest::qWait(50);
  EXPECT_TRUE(rendered.isEmpty());
}

}  // namespace
}  // namespace keldoc
