/*
 * Runs the tool's text command on a three-page report and checks its output from three sides: the
 * words against what pdftotext finds in the PDF the tool makes of the same report, the line and
 * page structure, and the positions in the JSON form. The fixture writes the report into its
 * folder and hands the path to the tool. The words helper strips layout from both texts so that
 * they can be compared as lists.
 */
#include <gtest/gtest.h>

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include "test_support.h"
#include "tool_process.h"

namespace keldoc::test {
namespace {

// Three pages of paragraphs, wrapped, aligned and filled in, with a header and a footer drawn
// through frames: every box below the one before, so that reading order is drawing order.
const QString kReport = QStringLiteral(R"(<keldoc papersize="9" orientation="1">
  <frame name="head"><text x="15" y="10" width="180" height="8" size="9" align="right">Quarterly report 四半期報告</text></frame>
  <frame name="foot"><text x="15" y="280" width="180" height="8" size="9" align="center">page {page} of {pages}</text></frame>
  <page>
    <drawframe name="head"/>
    <text x="15" y="25" width="180" height="12" size="20" bold="1">Sales rose in every region</text>
    <text x="15" y="45" width="120" height="60" size="11" wrap="1">Orders from the northern stores grew by a fifth over the quarter, while the coast held steady through a wet summer. Returns fell again, and the new catalogue reached twice as many homes as the last one.</text>
    <text x="15" y="110" width="120" height="40" size="11" wrap="1">売上はすべての地域で伸びました。北部の店舗では注文が前期より二割増え、沿岸部も雨の多い夏を通して横ばいを保ちました。</text>
    <text x="15" y="160" width="180" height="10" size="11" align="center">Centred: totals on the next page</text>
    <drawframe name="foot"/>
  </page>
  <page>
    <drawframe name="head"/>
    <text x="15" y="25" width="180" height="60" size="12" wrap="1">North 1,204 units, coast 988 units, inland 1,530 units; all figures are before returns and exclude the web shop, which reports separately.</text>
    <text x="15" y="90" width="180" height="10" size="12" align="right">Total: 3,722 units</text>
    <drawframe name="foot"/>
  </page>
  <page>
    <drawframe name="head"/>
    <text x="15" y="25" width="180" height="30" size="11" wrap="1">お問い合わせは営業部までお願いします。Questions go to the sales office.</text>
    <drawframe name="foot"/>
  </page>
</keldoc>)");

// Words as whitespace, the ideographic space and form feeds separate them.
QStringList words(const QString& text) {
  // A word is kept only once it has a character, so runs of separators give no empty entries: "a",
  // two spaces, "b" and a form feed give just "a" and "b".
  QStringList result;
  QString word;
  for (const QChar c : text) {
    if (!c.isSpace()) {
      word += c;
    } else if (!word.isEmpty()) {
      result << word;
      word.clear();
    }
  }
  // Text that ends without a separator still has its last word pending here.
  if (!word.isEmpty()) result << word;
  return result;
}

class TextCommand : public ::testing::Test {
 protected:
  DocumentDir dir;
  // Each call writes the same content to the same name, so a test may call it once per command and
  // still compare results for one document.
  QString report() { return dir.write("report.keldoc", kReport); }
};

TEST_F(TextCommand, SameWordsInTheSameOrderAsPdftotextReadsFromOurPdf) {
  if (!havePoppler()) GTEST_SKIP() << "poppler-utils not installed";
  const QString pdf = dir.path("report.pdf");
  ASSERT_EQ(tool({"pdf", report(), "-o", pdf}).exitCode, 0);
  const ToolRun ours = tool({"text", report()});
  ASSERT_EQ(ours.exitCode, 0) << ours.err.toStdString();
  // The final "-" sends the text to standard output, and UTF-8 is asked for because both outputs
  // are decoded as such below.
  const ToolRun poppler = run(QStringLiteral("pdftotext"), {"-enc", "UTF-8", pdf, "-"});
  ASSERT_EQ(poppler.exitCode, 0) << poppler.err.toStdString();
  const QStringList expected = words(QString::fromUtf8(poppler.out));
  // Without a floor on the count, two empty or nearly empty outputs would agree and pass.
  ASSERT_GT(expected.size(), 80);
  // The lists must match in order as well as content. Japanese text has no spaces, so each
  // unbroken run up to a line end counts as one word, and a line broken at another place would
  // fail too.
  EXPECT_EQ(words(QString::fromUtf8(ours.out)), expected);
}

TEST_F(TextCommand, LinesAsLaidOutAndAFormFeedAfterEachPage) {
  const ToolRun all = tool({"text", report()});
  ASSERT_EQ(all.exitCode, 0) << all.err.toStdString();
  const QString text = QString::fromUtf8(all.out);
  // The form feed ends a page rather than separating two, so three pages give three, the last at
  // the very end.
  EXPECT_EQ(text.count(u'\f'), 3);
  EXPECT_TRUE(text.endsWith(u'\f'));
  // Splitting at three form feeds gives four parts, the last empty; index 2 is the third page.
  // Blank lines are dropped, so only lines with text are compared.
  const QStringList third = text.split(u'\f')[2].split(u'\n', Qt::SkipEmptyParts);
  // Frame text appears where the frame is drawn, header first and footer last, with {page} and
  // {pages} filled in for this page.
  EXPECT_EQ(third, QStringList({"Quarterly report 四半期報告",
                                "お問い合わせは営業部までお願いします。Questions go to the sales "
                                "office.",
                                "page 3 of 3"}));

  const ToolRun second = tool({"text", report(), "--pages", "2"});
  // The split removed the form feed, so it is put back. As the footer is part of the comparison, a
  // page printed alone must keep its number and the total of the whole document.
  EXPECT_EQ(QString::fromUtf8(second.out), text.split(u'\f')[1] + u'\f');
}

TEST_F(TextCommand, JsonGivesEveryCharactersBoxInMillimetres) {
  const ToolRun run = tool({"text", report(), "--page", "2", "--json"});
  ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
  const QJsonArray pages = QJsonDocument::fromJson(run.out).object()["pages"].toArray();
  ASSERT_EQ(pages.size(), 1);
  const QJsonObject page = pages[0].toObject();
  EXPECT_EQ(page["page"].toInt(), 2);
  EXPECT_EQ(page["width"].toDouble(), 210);
  const QJsonObject line = page["blocks"].toArray()[1].toObject()["lines"].toArray()[0].toObject();
  EXPECT_TRUE(line["text"].toString().startsWith("North 1,204 units"));
  EXPECT_EQ(line["color"].toString(), "#000000");
  const QJsonArray chars = line["chars"].toArray();
  // QString sizes count UTF-16 units; this line is plain ASCII, so that equals its number of
  // characters.
  EXPECT_EQ(chars.size(), line["text"].toString().size());
  const QJsonObject first = chars[0].toObject();
  EXPECT_EQ(first["c"].toString(), "N");
  const QJsonArray box = first["box"].toArray();
  // The box starts a rounded-up pixel right of and below its corner at (15, 25) mm.
  EXPECT_NEAR(box[0].toDouble(), 15, 0.05);
  EXPECT_NEAR(box[1].toDouble(), 25, 0.1);
  // Index 2 is the right edge, not a width: near x = 15 a width of a few millimetres would be
  // smaller than the left edge and fail.
  EXPECT_GT(box[2].toDouble(), box[0].toDouble());
  EXPECT_EQ(first["quad"].toArray().size(), 8);
}

}  // namespace
}  // namespace keldoc::test
