#include <gtest/gtest.h>

#include "error.h"
#include "jpeg_decoder.h"
#include "jpeg_encoder.h"
#include "test_support.h"

namespace keldoc {
namespace {

QImage twoColourPicture(int width, int height) {
  QImage image(width, height, QImage::Format_RGB888);
  image.fill(QColor(200, 30, 40));
  for (int y = 0; y < height; ++y)
    for (int x = width / 2; x < width; ++x) image.setPixelColor(x, y, QColor(20, 40, 220));
  return image;
}

// Replaces the dimensions in the first start-of-frame marker.
QByteArray withDeclaredSize(QByteArray jpeg, int width, int height) {
  for (qsizetype i = 2; i + 9 < jpeg.size(); ++i) {
    if (uchar(jpeg[i]) == 0xFF && (uchar(jpeg[i + 1]) == 0xC0 || uchar(jpeg[i + 1]) == 0xC2)) {
      jpeg[i + 5] = char(height >> 8), jpeg[i + 6] = char(height & 0xFF);
      jpeg[i + 7] = char(width >> 8), jpeg[i + 8] = char(width & 0xFF);
      return jpeg;
    }
  }
  ADD_FAILURE() << "no SOF marker";
  return jpeg;
}

TEST(Jpeg, RoundTripKeepsSizeAndColours) {
  const QByteArray bytes = encodeJpeg(twoColourPicture(64, 48), 95);
  ASSERT_TRUE(bytes.startsWith("\xFF\xD8\xFF\xE0")) << "baseline JFIF";
  const QImage decoded = decodeJpeg(bytes);
  EXPECT_EQ(decoded.size(), QSize(64, 48));
  EXPECT_EQ(decoded.format(), QImage::Format_RGB888);
  const QColor left = decoded.pixelColor(8, 24), right = decoded.pixelColor(56, 24);
  EXPECT_NEAR(left.red(), 200, 6);
  EXPECT_NEAR(left.blue(), 40, 6);
  EXPECT_NEAR(right.blue(), 220, 6);
}

TEST(Jpeg, GreyAndPalettePicturesEncodeAsThreeComponents) {
  for (const QImage& source : test::eightBitPictures(16, 16)) {
    const QByteArray bytes = encodeJpeg(source, 80);
    // SOF0 carries the component count right after the dimensions.
    const qsizetype sof = bytes.indexOf("\xFF\xC0");
    ASSERT_GT(sof, 0);
    EXPECT_EQ(bytes[sof + 9], 3);
  }
}

// Layouts libjpeg reads directly give the bytes a converted copy gives.
TEST(Jpeg, EveryPixelLayoutEncodesAlike) {
  const QImage rgb = twoColourPicture(40, 24);
  const QByteArray expected = encodeJpeg(rgb, 85);
  for (QImage::Format format : {QImage::Format_RGB32, QImage::Format_ARGB32, QImage::Format_BGR888})
    EXPECT_EQ(encodeJpeg(rgb.convertToFormat(format), 85), expected) << format;
}

TEST(Jpeg, QualityZeroIsQualityOne) {
  const QImage picture = twoColourPicture(32, 32);
  EXPECT_EQ(encodeJpeg(picture, 0), encodeJpeg(picture, 1));
}

TEST(Jpeg, RefusesBrokenData) {
  const QByteArray good = encodeJpeg(twoColourPicture(64, 64), 90);
  struct Case {
    const char* what;
    QByteArray bytes;
    const char* message;
  };
  const Case cases[] = {
      {"empty", QByteArray(), "no JPEG data"},
      {"not a JPEG", QByteArray("hello, world"), "JPEG"},
      {"truncated", good.left(good.size() / 2), "Premature end"},
      {"oversized", withDeclaredSize(good, 65000, 65000), "65000 x 65000"},
  };
  for (const Case& c : cases) {
    try {
      decodeJpeg(c.bytes);
      ADD_FAILURE() << c.what << " decoded";
    } catch (const Error& e) {
      EXPECT_TRUE(e.message().contains(QLatin1String(c.message))) << c.what << ": " << e.what();
    }
  }
}

}  // namespace
}  // namespace keldoc
