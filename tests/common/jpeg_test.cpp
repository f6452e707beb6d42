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

// The same frame read as progressive: in several scans.
QByteArray progressive(QByteArray jpeg) {
  const qsizetype sof = jpeg.indexOf(QByteArray("\xFF\xC0", 2));
  if (sof < 0)
    ADD_FAILURE() << "no baseline SOF marker";
  else
    jpeg[sof + 1] = char(0xC2);
  return jpeg;
}

TEST(Jpeg, RoundTripKeepsSizeAndColours) {
  const QByteArray bytes = encodeJpeg(twoColourPicture(64, 48), 95);
  ASSERT_TRUE(bytes.startsWith("\xFF\xD8\xFF\xE0")) << "baseline JFIF";
  const QImage decoded = decodeJpeg(bytes);
  EXPECT_EQ(decoded.size(), QSize(64, 48));
  EXPECT_EQ(decoded.format(), QImage::Format_RGB32);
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

// The scale that covers a drawn size, from the sides libjpeg gives each scale.
TEST(Jpeg, ScaleCoveringADrawnSize) {
  struct Case {
    QSize full, drawn;
    int eighths;
  };
  const Case cases[] = {
      {{4000, 3000}, {886, 665}, 2},      // 150 mm wide at 150 dpi: 1000 x 750
      {{4000, 3000}, {500, 375}, 1},      // exactly the eighth
      {{4000, 3000}, {501, 375}, 2},      // one pixel more
      {{4000, 3000}, {-886, 665}, 2},     // mirrored
      {{4000, 3000}, {100, 2000}, 6},     // stretched: the taller side decides
      {{4000, 3000}, {4000, 3000}, 8},    // its own size
      {{4000, 3000}, {9000, 6750}, 8},    // drawn larger than it is
      {{4000, 3000}, {0, 0}, 1},          // nothing drawn
      {{16384, 16384}, {7087, 7087}, 4},  // 150 mm at 1200 dpi
      {{301, 201}, {38, 26}, 1},          // sides rounded up: 38 x 26
      {{301, 201}, {39, 26}, 2},
  };
  for (const Case& c : cases)
    EXPECT_EQ(JpegScaleCovering(c.full, c.drawn), c.eighths)
        << c.full.width() << " " << c.drawn.width();
}

TEST(Jpeg, DecodesAtEveryScaleToTheSizeItsArithmeticGives) {
  const QByteArray bytes = encodeJpeg(twoColourPicture(301, 201), 90);
  for (int eighths = 1; eighths <= kJpegFullScale; ++eighths) {
    const QImage decoded = decodeJpeg(bytes, eighths);
    EXPECT_EQ(decoded.size(), JpegScaledSize(QSize(301, 201), eighths)) << eighths;
    EXPECT_NEAR(decoded.pixelColor(2, 2).red(), 200, 8) << eighths;
    EXPECT_NEAR(decoded.pixelColor(decoded.width() - 3, 2).blue(), 220, 8) << eighths;
  }
}

TEST(Jpeg, DecodesToAnyGivenSizeByAveragingAreas) {
  // Two colours meeting at column 150 of 301: shrunk, each pixel is the average of the area it
  // covers, so the column across the border mixes them and every other keeps its colour.
  const QByteArray bytes = encodeJpeg(twoColourPicture(301, 201), 95);
  const QImage whole = decodeJpeg(bytes);
  for (const QSize size : {QSize(301, 201), QSize(100, 67), QSize(37, 201), QSize(1, 1)}) {
    SCOPED_TRACE(testing::Message() << size.width() << "x" << size.height());
    const QImage shrunk = decodeJpegToSize(bytes, size);
    ASSERT_EQ(shrunk.size(), size);
    ASSERT_EQ(shrunk.format(), QImage::Format_RGB32);
    const QImage expected = whole.scaled(size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    for (const QPoint at : {QPoint(0, 0), QPoint(size.width() - 1, size.height() - 1),
                            QPoint(size.width() / 2, size.height() / 2)}) {
      const QColor got = shrunk.pixelColor(at), want = expected.pixelColor(at);
      EXPECT_NEAR(got.red(), want.red(), 12);
      EXPECT_NEAR(got.green(), want.green(), 12);
      EXPECT_NEAR(got.blue(), want.blue(), 12);
    }
  }
  // Larger than the picture it stays the picture's size.
  EXPECT_EQ(decodeJpegToSize(bytes, QSize(400, 100)).size(), QSize(301, 100));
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
      // Three components, chroma at a quarter: 1.5 x 2 bytes a pixel for the whole picture.
      {"progressive beyond the working memory", progressive(withDeclaredSize(good, 16384, 16384)),
       "16384 x 16384 pixels in 3 components stored in several scans: decoding it needs 768 MB "
       "of working memory, more than the 512 MB allowed"},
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
