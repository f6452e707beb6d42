#include <QAccessible>
#include <QCheckBox>
#include <QClipboard>
#include <QLabel>
#include <QLineEdit>
#include <QScrollBar>
#include <QTest>
#include <QTimer>

#include "continuous_view.h"
#include "device_units.h"
#include "find_bar.h"
#include "page_text_cache.h"
#include "regional_settings.h"
#include "surface_color.h"
#include "window_fixture.h"

namespace keldoc {
namespace {

// Three pages of fixed-width text (IPAGothic: half-width characters advance half an em, 6 pt
// at 12 pt), the first line of each at (20, 30) mm.
const QByteArray kReport = R"(<?xml version="1.0" encoding="UTF-8"?>
<keldoc papersize="9" orientation="1">
  <page><text x="20" y="30" width="150" height="20" size="12" font="IPAGothic" wrap="1">Total sales
Second line</text></page>
  <page><text x="20" y="30" width="150" height="10" size="12" font="IPAGothic">ＴＯＴＡＬ in full width</text></page>
  <page><text x="20" y="30" width="150" height="10" size="12" font="IPAGothic">total and TOTAL</text></page>
</keldoc>
)";

constexpr double kHalfEm = 12 * 25.4 / 72 / 2;

class TextLayerView : public WindowTest {
 protected:
  void SetUp() override { showWindow({writeFile("report.keldoc", kReport)}); }
  QString count() const { return child<QLabel>("FindCount")->text(); }
  // Where on the sheet character `column` of line `line` (from 0) has its middle.
  QPoint onSheet(int line, int column) const {
    const double scale = PixelsPerMillimetre(window->dx(), window->zoomPercent());
    const QPointF mm(20 + (column + 0.5) * kHalfEm, 30 + (line + 0.5) * 2 * kHalfEm);
    return (mm * scale).toPoint();
  }
  // A drag with the left button from one point of a widget to another.
  static void drag(QWidget* on, QPoint from, QPoint to) {
    QTest::mousePress(on, Qt::LeftButton, {}, from);
    QTest::mouseMove(on, (from + to) / 2);
    QTest::mouseMove(on, to);
    QTest::mouseRelease(on, Qt::LeftButton, {}, to);
  }
};

TEST_F(TextLayerView, FindGoesFromMatchToMatchAcrossPagesWithTheCount) {
  press(Qt::Key_F, Qt::ControlModifier);
  auto* edit = child<QLineEdit>("FindText");
  ASSERT_EQ(QApplication::focusWidget(), edit);
  QTest::keyClicks(edit, "TOTAL");
  // Without regard to case, the full-width one aside: "Total", "total", "TOTAL".
  ASSERT_TRUE(QTest::qWaitFor([&] { return count() == "1 / 3 件"; }, 5000))
      << count().toStdString();
  EXPECT_EQ(pageText(), "1");

  const QStringList expected = {"3", "3", "1", "3"};
  QStringList pages;
  for (bool forward : {true, true, true, false}) {
    press(Qt::Key_Return, forward ? Qt::NoModifier : Qt::ShiftModifier);
    pages << pageText();
  }
  EXPECT_EQ(pages, expected);
  EXPECT_EQ(count(), "3 / 3 件");

  // From a page the user went to, the next match is the first after it.
  pageEdit()->setText("2");
  QTest::keyClick(pageEdit(), Qt::Key_Return);
  edit->setFocus();
  press(Qt::Key_Return);
  EXPECT_EQ(pageText(), "3");
  EXPECT_EQ(count(), "2 / 3 件");

  // Folding widths finds the full-width one on page 2 too.
  child<QCheckBox>("FindFolding")->setChecked(true);
  EXPECT_TRUE(QTest::qWaitFor([&] { return count().endsWith("/ 4 件"); }, 5000))
      << count().toStdString();
  QTest::keyClicks(edit, "xyz");
  EXPECT_TRUE(QTest::qWaitFor([&] { return count() == "見つかりません"; }, 5000));

  press(Qt::Key_Escape);
  EXPECT_TRUE(child<FindBar>("FindBar")->isHidden());
  EXPECT_EQ(QApplication::focusWidget(), display());
}

TEST_F(TextLayerView, DragSelectsInReadingOrderAndCtrlCCopiesIt) {
  QWidget* sheet = child<QWidget>("SheetText");
  QTest::mouseMove(sheet, onSheet(0, 2));
  EXPECT_EQ(sheet->cursor().shape(), Qt::IBeamCursor);
  QTest::mouseMove(sheet, onSheet(5, 2));
  EXPECT_NE(sheet->cursor().shape(), Qt::IBeamCursor);

  // From the "t" of "Total" to the "c" of "Second", across the line break.
  drag(sheet, onSheet(0, 2), onSheet(1, 2));
  press(Qt::Key_C, Qt::ControlModifier);
  EXPECT_EQ(QGuiApplication::clipboard()->text(), "tal sales\nSec");

  // Backwards selects the same way round.
  drag(sheet, onSheet(0, 10), onSheet(0, 6));
  press(Qt::Key_C, Qt::ControlModifier);
  EXPECT_EQ(QGuiApplication::clipboard()->text(), "sales");

  press(Qt::Key_A, Qt::ControlModifier);
  press(Qt::Key_C, Qt::ControlModifier);
  EXPECT_EQ(QGuiApplication::clipboard()->text(), "Total sales\nSecond line");

  // Read again, the page has its new text.
  writeFile("report.keldoc", QByteArray(kReport).replace("Total sales", "Net sales"));
  press(Qt::Key_F5);
  waitForLoad();
  press(Qt::Key_A, Qt::ControlModifier);
  press(Qt::Key_C, Qt::ControlModifier);
  EXPECT_EQ(QGuiApplication::clipboard()->text(), "Net sales\nSecond line");
}

TEST_F(TextLayerView, TheColumnSelectsOnEachPageItShows) {
  child<QAction>("Continuous")->trigger();
  auto* column = child<ContinuousView>("ContinuousView");
  ASSERT_TRUE(QTest::qWaitFor([&] { return !column->keptPages().isEmpty(); }, 5000));
  column->verticalScrollBar()->setValue(0);
  // The first sheet's top-left corner in the viewport.
  const QPoint corner(std::max(12, (column->viewport()->width() - sheetSize().width()) / 2), 12);
  drag(column->viewport(), corner + onSheet(0, 0), corner + onSheet(0, 4));
  press(Qt::Key_C, Qt::ControlModifier);
  EXPECT_EQ(QGuiApplication::clipboard()->text(), "Total");

  // Screen readers read the page in view, each character where the column shows it.
  QAccessibleInterface* page = QAccessible::queryAccessibleInterface(column);
  ASSERT_NE(page->textInterface(), nullptr);
  EXPECT_EQ(page->text(QAccessible::Name), "ページ 1");
  EXPECT_EQ(page->textInterface()->text(0, 5), "Total");
  const QPoint c = column->viewport()->mapToGlobal(corner + onSheet(1, 2));
  EXPECT_EQ(page->textInterface()->offsetAtPoint(c), 14);
  EXPECT_TRUE(page->textInterface()->characterRect(14).contains(c));
}

TEST_F(TextLayerView, ScreenReadersGetThePageTextWhereTheSheetShowsIt) {
  QWidget* sheet = child<QWidget>("SheetText");
  QAccessibleInterface* page = QAccessible::queryAccessibleInterface(sheet);
  ASSERT_NE(page, nullptr);
  QAccessibleTextInterface* text = page->textInterface();
  ASSERT_NE(text, nullptr);
  EXPECT_EQ(page->text(QAccessible::Name), "ページ 1");
  EXPECT_EQ(text->text(0, text->characterCount()), "Total sales\nSecond line");
  // Offset 14 is the "c" of "Second", after the line break.
  const QRect c = text->characterRect(14);
  EXPECT_TRUE(c.contains(sheet->mapToGlobal(onSheet(1, 2))));
  EXPECT_LT(c.width(), c.height());
  EXPECT_EQ(text->offsetAtPoint(sheet->mapToGlobal(onSheet(1, 2))), 14);
  int lineStart = -1, lineEnd = -1;
  EXPECT_TRUE(text->attributes(14, &lineStart, &lineEnd).contains("font-family:IPAGothic;"));
  EXPECT_EQ(std::pair(lineStart, lineEnd), std::pair(12, 23));

  // A selection made through the interface is the one Ctrl+C copies, and the other way round.
  text->setSelection(0, 6, 15);
  press(Qt::Key_C, Qt::ControlModifier);
  EXPECT_EQ(QGuiApplication::clipboard()->text(), "sales\nSec");
  press(Qt::Key_A, Qt::ControlModifier);
  int start = -1, end = -1;
  text->selection(0, &start, &end);
  EXPECT_EQ(std::pair(start, end), std::pair(0, 23));
}

// A paragraph in a proportional font: the glyphs' widths at the screen's pixel sizes differ
// from one zoom to another, and so do the places its lines break.
const QByteArray kParagraph = R"(<?xml version="1.0" encoding="UTF-8"?>
<keldoc papersize="9" orientation="1">
  <page><text x="20" y="30" width="61" height="120" size="11" font="IPAPGothic" wrap="1">The sales of the northern region were measured over the whole year and compared with the year before, which showed a modest rise in every quarter of the year but the last.</text></page>
</keldoc>
)";

class TextAtZoom : public WindowTest {
 protected:
  // The page's text as the screen draws it at a zoom: the lines broken where they are drawn.
  QString drawnText(int zoom) const {
    PageTextCache cache(*window->state().CurrentBook, regional, colors,
                        TextCaptureScale{window->dx(), 96, zoom});
    const std::shared_ptr<const PageText> page = cache.page(0);
    return page->text(0, int(page->chars.size()));
  }
  QString copiedPage() {
    press(Qt::Key_A, Qt::ControlModifier);
    press(Qt::Key_C, Qt::ControlModifier);
    return QGuiApplication::clipboard()->text();
  }

  const RegionalSettings regional = RegionalSettings::fromSystemLocale();
  const SystemColors colors{QGuiApplication::palette()};
};

TEST_F(TextAtZoom, SelectionAndCopyFollowTheLinesAsDrawnInBothViews) {
  showWindow({writeFile("paragraph.keldoc", kParagraph)});
  ASSERT_EQ(window->zoomPercent(), 100);
  const QString at100 = drawnText(100), at150 = drawnText(150);
  ASSERT_NE(at150, at100) << "the lines must break differently at 150 %";
  EXPECT_EQ(copiedPage(), at100);
  press(Qt::Key_Plus, Qt::ControlModifier);
  press(Qt::Key_Plus, Qt::ControlModifier);
  ASSERT_EQ(window->zoomPercent(), 150);
  EXPECT_EQ(copiedPage(), at150);

  child<QAction>("Continuous")->trigger();
  EXPECT_EQ(copiedPage(), at150);
  press(Qt::Key_0, Qt::ControlModifier);
  EXPECT_EQ(copiedPage(), at100);
}

}  // namespace
}  // namespace keldoc
