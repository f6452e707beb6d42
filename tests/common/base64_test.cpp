#include "base64.h"

#include <gtest/gtest.h>

namespace keldoc {
namespace {

TEST(Base64, EncodesWithFillCharacters) {
  EXPECT_EQ(encodeBase64(""), "");
  EXPECT_EQ(encodeBase64("f"), "Zg==");
  EXPECT_EQ(encodeBase64("fo"), "Zm8=");
  EXPECT_EQ(encodeBase64("foo"), "Zm9v");
  EXPECT_EQ(encodeBase64("foobar"), "Zm9vYmFy");
  // The explicit length keeps the zero byte, at which a plain C string would end.
  EXPECT_EQ(encodeBase64(QByteArray("\xff\xfe\x00", 3)), "//4A");
}

TEST(Base64, DecodingSkipsEverythingOutsideTheAlphabet) {
  struct Case {
    const char* text;
    QByteArray bytes;
  };
  const Case cases[] = {
      {"Zm9vYmFy", "foobar"},
      {"Zm9v\r\n\t\tYmFy", "foobar"},   // line breaks and tabs between slices
      {"Zm9vY\nmFy", "foobar"},         // a break inside a group of four
      {"Z\nm9vYmFyYmF6", "foobarbaz"},  // every later group of four straddles it
      {"Zm9vYmF", "fooba"},
      {" Zm 9v Ym Fy ", "foobar"},  // spaces anywhere
      {"Zm=9vYm*Fy", "foobar"},     // fill character and foreign characters inside
      {"Zg==", "f"},
      {"Zg", "f"},  // missing fill
      {"Z", ""},    // leftover bits are dropped
      {"", ""},
      {"é日本", ""},
  };
  for (const Case& c : cases) EXPECT_EQ(decodeBase64Lenient(c.text), c.bytes) << c.text;
}

TEST(Base64, RoundTripsEveryByteValue) {
  QByteArray all;
  for (int i = 0; i < 256; ++i) all.append(static_cast<char>(i));
  EXPECT_EQ(decodeBase64Lenient(encodeBase64(all).toLatin1()), all);
  // Broken into lines of every length, as writers wrap it.
  const QByteArray line = encodeBase64(all).toLatin1();
  for (int width = 1; width <= 80; ++width) {
    QByteArray wrapped;
    for (qsizetype at = 0; at < line.size(); at += width) wrapped += line.mid(at, width) + "\r\n\t";
    EXPECT_EQ(decodeBase64Lenient(wrapped), all) << width;
  }
}

}  // namespace
}  // namespace keldoc
