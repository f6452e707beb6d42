#pragma once

#include <gtest/gtest.h>

#include <QByteArray>
#include <QColor>
#include <QImage>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <array>
#include <functional>
#include <ostream>

#include "base64.h"
#include "error.h"
#include "jpeg_encoder.h"

// Readable failure output for Qt strings.
inline void PrintTo(const QString& text, std::ostream* out) {
  *out << '"' << text.toStdString() << '"';
}
inline void PrintTo(const QStringList& lines, std::ostream* out) {
  for (const QString& line : lines) *out << "\n  \"" << line.toStdString() << '"';
}

namespace keldoc::test {

// Whether keldoc-tool's peak memory tells what the code keeps: a sanitizer's shadow and
// quarantine add to it.
#if defined(__SANITIZE_ADDRESS__)
inline constexpr bool kPeakMemoryIsMeaningful = false;
#else
inline constexpr bool kPeakMemoryIsMeaningful = true;
#endif

// Base64 text of a small one-colour JPEG file.
inline QString pictureBase64(int width, int height, QColor color = QColor(0, 160, 0)) {
  QImage image(width, height, QImage::Format_RGB888);
  image.fill(color);
  return encodeBase64(encodeJpeg(image, 90));
}

// A grey-scale and a palette picture: the 8-bit sources that must still give
// three-component JPEGs.
inline std::array<QImage, 2> eightBitPictures(int width, int height) {
  QImage grey(width, height, QImage::Format_Grayscale8);
  grey.fill(90);
  QImage palette(width, height, QImage::Format_Indexed8);
  palette.setColorTable({qRgb(255, 0, 0), qRgb(0, 0, 255)});
  palette.fill(1);
  return {grey, palette};
}

// A temporary folder that documents are written into.
class DocumentDir {
 public:
  DocumentDir() { EXPECT_TRUE(dir_.isValid()); }

  QString write(const QString& name, const QByteArray& bytes) const {
    const QString path = dir_.filePath(name);
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate)) << path.toStdString();
    file.write(bytes);
    return path;
  }
  QString write(const QString& name, const QString& xml) const { return write(name, xml.toUtf8()); }
  QString path(const QString& name) const { return dir_.filePath(name); }

 private:
  QTemporaryDir dir_;
};

// The message of the keldoc::Error that `action` throws, or empty.
inline QString errorOf(const std::function<void()>& action) {
  try {
    action();
  } catch (const Error& e) {
    return e.message();
  }
  return {};
}

}  // namespace keldoc::test
