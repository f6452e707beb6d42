/*
 * Runs generated scripts through php-cgi and checks the headers and body it serves. The first test
 * writes one picture as a script and as a document and expects the same JPEG text from both; the
 * second feeds in base64 chosen to look like the end of the here-document. Without php-cgi the
 * tests are skipped.
 */
#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

#include "document_writer.h"
#include "output_file.h"
#include "php_cgi.h"
#include "test_support.h"

namespace keldoc {
namespace {

QImage stripes() {
  QImage image(40, 20, QImage::Format_RGB888);
  for (int y = 0; y < image.height(); ++y)
    for (int x = 0; x < image.width(); ++x)
      image.setPixelColor(x, y, (x / 5) % 2 ? QColor(240, 200, 20) : QColor(20, 60, 180));
  return image;
}

// The base64 text as the document carries it, slices joined by CR LF.
QByteArray jpegText(const QByteArray& document) {
  // The cut starts at the opening tag, so a comparison covers the name attribute and the line ends
  // as well as the data.
  const qsizetype start = document.indexOf("<jpeg");
  return document.mid(start, document.indexOf("</jpeg>") - start);
}

class PhpScript : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!phpCgiInstalled()) GTEST_SKIP() << "php-cgi is not installed";
  }
  QTemporaryDir dir_;
};

TEST_F(PhpScript, ServesTheDocumentWithItsHeaders) {
  struct Case {
    QString name;
    QByteArray attribute;
    QByteArray disposition;
  };
  // The header carries the name as it is, while the XML attribute carries it with entities; the
  // second name tries both with characters that PHP or XML treats specially.
  for (const Case& c : {Case{QStringLiteral("holiday"), "holiday", "holiday.keldoc"},
                        Case{QStringLiteral("a$b\"c\\d&e<f"), "a$b&quot;c\\d&amp;e&lt;f",
                             "a$b\"c\\d&e<f.keldoc"}}) {
    SCOPED_TRACE(c.name.toStdString());
    const QString script = dir_.filePath(c.name + QStringLiteral(".php"));
    const QString document = dir_.filePath(c.name + QStringLiteral(".keldoc"));
    writePicture(stripes(), 80, OutputKind::PhpScript, script);
    writePicture(stripes(), 80, OutputKind::Document, document);
    QFile documentFile(document);
    ASSERT_TRUE(documentFile.open(QIODevice::ReadOnly));

    const CgiReply reply = runPhpCgi(script);
    EXPECT_TRUE(reply.headers.contains("Content-type: application/keldoc; charset=UTF-8"));
    EXPECT_TRUE(
        reply.headers.contains("Content-Disposition:inline;filename=\"" + c.disposition + '"'));
    // Lines printed by echo end in LF, those of the here-document in CR LF.
    const QByteArray head =
        "\xEF\xBB\xBF<?xml version=\"1.0\" encoding=\"UTF-8\" ?>\n"
        "<keldoc papersize=\"9\" orientation=\"1\">\n"
        "\t<jpeg name=\"" +
        c.attribute + "\">\r\n\t\t";
    // PHP drops the line end before the closing marker, so the page tag follows the end of the
    // jpeg element on the same line.
    const QByteArray tail =
        "</jpeg>\t<page>\n"
        "\t\t<drawjpeg name=\"" +
        c.attribute +
        "\" x=\"10\" y=\"10\" width=\"100\" />\n"
        "\t</page>\n"
        "</keldoc>\n";
    EXPECT_TRUE(reply.body.startsWith(head)) << reply.body.left(200).toStdString();
    EXPECT_TRUE(reply.body.endsWith(tail)) << reply.body.right(200).toStdString();
    EXPECT_EQ(jpegText(reply.body), jpegText(documentFile.readAll()));
  }
}

TEST_F(PhpScript, SliceThatLooksLikeTheMarkerStaysInTheBody) {
  const QString base64 = QString(128, QLatin1Char('A')) + QStringLiteral("EOF+AAAA");
  const QString script = dir_.filePath(QStringLiteral("marker.php"));
  // The base64 is made up rather than encoded from a picture, so the script is built with
  // outputBytes instead of writePicture.
  writeWholeFile(script, outputBytes(OutputKind::PhpScript, QStringLiteral("marker"), base64));
  const CgiReply reply = runPhpCgi(script);
  EXPECT_TRUE(reply.body.contains("\r\n\t\tEOF+AAAA\r\n\t</jpeg>\t<page>\n"))
      << reply.body.toStdString();
}

}  // namespace
}  // namespace keldoc
