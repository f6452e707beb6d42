#include "file_name.h"

#include <gtest/gtest.h>

#include "test_support.h"

namespace keldoc {
namespace {

// Every name comes back as the same bytes, whatever they are.
TEST(FileName, BytesRoundTripThroughText) {
  QList<QByteArray> names = {
      "plain.keldoc",
      "\xE5\x86\x99\xE7\x9C\x9F.keldoc",  // UTF-8
      "\xF0\x90\x82\x80",                 // U+10080: its low surrogate is U+DC80
      "\xC0\x80",                         // an overlong NUL
      "\xED\xA0\x80",                     // an encoded surrogate
      "\xF4\x90\x80\x80",                 // past U+10FFFF
      "\xE3\x81",                         // a sequence cut short
      "\xE3\x81.txt",
  };
  for (int byte = 1; byte < 256; ++byte) names << QByteArray(1, char(byte));
  for (const QByteArray& name : names) {
    EXPECT_EQ(encodeFileName(decodeFileName(name)), name) << name.toHex().toStdString();
    if (QString::fromUtf8(name).toUtf8() == name) {
      EXPECT_EQ(decodeFileName(name), QString::fromUtf8(name)) << name.toHex().toStdString();
    }
  }
}

TEST(FileName, BytesThatAreNotUtf8AreShownEscapedAndCarriedAsReplacement) {
  const QString name = decodeFileName("a\xFF\xE3\x81.keldoc");
  EXPECT_EQ(shownFileName(name), QStringLiteral("a\\xFF\\xE3\\x81.keldoc"));
  EXPECT_EQ(fileNameText(name), QStringLiteral("a\uFFFD\uFFFD\uFFFD.keldoc"));
  // Control characters, C1 ones included, as their UTF-8 bytes.
  EXPECT_EQ(shownFileName(QStringLiteral("a\nb\x7F\u0085\u00A0.keldoc")),
            QStringLiteral("a\\x0Ab\\x7F\\xC2\\x85\u00A0.keldoc"));
  const QString astral = decodeFileName("\xF0\x90\x82\x80");
  EXPECT_EQ(shownFileName(astral), astral);
  EXPECT_EQ(fileNameText(astral), astral);
}

}  // namespace
}  // namespace keldoc
