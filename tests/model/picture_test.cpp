/*
 * Checks how a picture in a book takes its base64 JPEG text: the sizes it reports, its decoded
 * pixels and preview, and the errors for text it refuses. pictureText makes real JPEG data, sliced
 * lays it out in lines, and the local errorOf turns a thrown Error into its message, or an empty
 * string when the text is accepted.
 */
#include <gtest/gtest.h>

#include "base64.h"
#include "error.h"
#include "jpeg_encoder.h"
#include "kel_book.h"

namespace keldoc {
namespace {

QString pictureText(int width, int height) {
  QImage image(width, height, QImage::Format_RGB888);
  image.fill(QColor(0, 160, 0));
  return encodeBase64(encodeJpeg(image, 90));
}

// The converter's layout: slices of 128 characters, each on its own line
// after two tabs.
QString sliced(const QString& text) {
  QString out;
  // 300 characters give slices of 128, 128 and 44, as mid() stops at the end of the text.
  for (qsizetype i = 0; i < text.size(); i += 128)
    out += QStringLiteral("\r\n\t\t") + text.mid(i, 128);
  return out + QStringLiteral("\r\n\t");
}

QString errorOf(TKelImage& image, const QString& text) {
  try {
    image.setImage(text.toUtf8());
  } catch (const Error& e) {
    return e.message();
  }
  return {};
}

TEST(Picture, DecodesSlicedBase64AtFullSize) {
  TKelBook book;
  TKelImage* oneLine = book.addImage();
  TKelImage* slicedLines = book.addImage();
  const QString text = pictureText(300, 200);
  oneLine->setImage(text.toLatin1());
  slicedLines->setImage(sliced(text).toLatin1());
  EXPECT_EQ(oneLine->pixelSize(), QSize(300, 200));
  const QImage full = oneLine->decoded(kJpegFullScale);
  EXPECT_EQ(full.size(), QSize(300, 200));
  // Compares pixels, so the line breaks and tabs must not affect the decoding.
  EXPECT_EQ(full, slicedLines->decoded(kJpegFullScale));
  EXPECT_NEAR(full.pixelColor(150, 100).green(), 160, 4);
  // The preview is the picture at 1/8 of its size, sides rounded up.
  EXPECT_EQ(oneLine->preview().size(), QSize(38, 25));
  EXPECT_EQ(oneLine->decoded(1), oneLine->preview());
  EXPECT_EQ(oneLine->width(), -1);
  EXPECT_EQ(oneLine->height(), -1);
}

TEST(Picture, RefusalsNameThePicture) {
  const QString good = pictureText(64, 64);
  struct Case {
    QString text;
    const char* message;
  };
  // The first two texts yield no bytes at all, hence the different message. The last is a real
  // JPEG cut in half.
  const Case cases[] = {
      {QStringLiteral(" \r\n\t "), "picture \"logo\" holds no JPEG data"},
      {QStringLiteral("===="), "picture \"logo\" holds no JPEG data"},
      {QStringLiteral("bm90IGEganBlZw=="), "picture \"logo\" cannot be decoded"},
      {good.left(good.size() / 2), "picture \"logo\" cannot be decoded"},
  };
  for (const Case& c : cases) {
    TKelBook book;
    TKelImage* image = book.addImage();
    image->setName(QStringLiteral("logo"));
    EXPECT_TRUE(errorOf(*image, c.text).startsWith(QLatin1String(c.message)))
        << errorOf(*image, c.text).toStdString();
    // A refused text leaves the picture without size or preview.
    EXPECT_TRUE(image->pixelSize().isEmpty());
    EXPECT_TRUE(image->preview().isNull());
  }
}

}  // namespace
}  // namespace keldoc
