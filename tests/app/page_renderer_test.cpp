#include "page_renderer.h"

#include <QSignalSpy>
#include <QTest>

#include "window_fixture.h"

namespace keldoc {
namespace {

class PageRendererTest : public WindowTest {
 protected:
  std::unique_ptr<TKelBook> load(int pages) {
    ViewerState state;
    LoadDocument(writeFile("doc.keldoc", documentXml(pages)), state, regional);
    return std::move(state.CurrentBook);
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

}  // namespace
}  // namespace keldoc
