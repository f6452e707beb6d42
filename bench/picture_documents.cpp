// Writes the picture documents of bench/compare into one directory:
//   album.keldoc          24 pages, each drawing its own photo-like 12-megapixel JPEG
//                         (quality 90) 180 mm wide, with album-N.jpg, the same files, beside it
//   photo-page.keldoc     one page drawing album-0.jpg 150 mm wide
//   picture-16k.keldoc    one page drawing a 16384 x 16384 baseline JPEG 180 mm wide
//   cmyk-progressive.keldoc  a progressive CMYK picture at the pixel limit: a 16 x 16 picture
//                         whose frame header declares 16384 x 16384, a few hundred bytes
// Every run writes the same bytes.
#include <QDir>
#include <QFile>
#include <QImage>
#include <QPainter>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <vector>

#include "base64.h"
#include "document_folder.h"
#include "jpeg_encoder.h"

extern "C" {
#include <jpeglib.h>
}

namespace {

constexpr const char* kProgram = "picture_documents";

using namespace keldoc;

constexpr int kAlbumPhotos = 24;
constexpr int kPixelLimitSide = 16384;

// A photograph's make-up: smooth gradients, shapes with soft edges and grain, so that the
// compressed size and the decoding time are those of a real photo.
QImage photo(int width, int height, int index) {
  QImage image(width, height, QImage::Format_RGB32);
  for (int y = 0; y < height; ++y) {
    auto* row = reinterpret_cast<QRgb*>(image.scanLine(y));
    for (int x = 0; x < width; ++x)
      row[x] = qRgb(x * 200 / width + 30, (y + 40 * index) * 180 / (height + 960) + 40,
                    ((x + y) * (index + 3) / 64) % 120 + 60);
  }
  {
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    quint32 seed = 2654435761u * quint32(index + 1);
    const auto next = [&seed](int range) {
      seed = seed * 1664525u + 1013904223u;
      return int((seed >> 8) % quint32(range));
    };
    for (int i = 0; i < 40; ++i) {
      QRadialGradient shade(next(width), next(height), 80 + next(width / 4));
      shade.setColorAt(0, QColor(next(256), next(256), next(256)));
      shade.setColorAt(1, QColor(next(256), next(256), next(256), 40));
      painter.setBrush(shade);
      const QRectF box(next(width), next(height), 100 + next(width / 3), 100 + next(height / 3));
      if (i % 3 == 0)
        painter.drawRect(box);
      else
        painter.drawEllipse(box);
    }
  }
  quint32 seed = 977u * quint32(index + 1);
  for (int y = 0; y < height; ++y) {
    auto* row = reinterpret_cast<QRgb*>(image.scanLine(y));
    for (int x = 0; x < width; ++x) {
      seed = seed * 1664525u + 1013904223u;
      const int grain = int(seed >> 28) - 8;
      const QRgb c = row[x];
      row[x] = qRgb(std::clamp(qRed(c) + grain, 0, 255), std::clamp(qGreen(c) + grain, 0, 255),
                    std::clamp(qBlue(c) + grain, 0, 255));
    }
  }
  return image;
}

// A JPEG file compressed row by row, never holding the whole picture: `fill` writes row y.
QByteArray compressRows(int width, int height, int components, J_COLOR_SPACE space,
                        bool progressive, int quality,
                        const std::function<void(int y, JSAMPLE* row)>& fill) {
  jpeg_compress_struct cinfo{};
  jpeg_error_mgr err{};
  cinfo.err = jpeg_std_error(&err);
  jpeg_create_compress(&cinfo);
  unsigned char* buffer = nullptr;
  unsigned long size = 0;
  jpeg_mem_dest(&cinfo, &buffer, &size);
  cinfo.image_width = JDIMENSION(width);
  cinfo.image_height = JDIMENSION(height);
  cinfo.input_components = components;
  cinfo.in_color_space = space;
  jpeg_set_defaults(&cinfo);
  jpeg_set_quality(&cinfo, quality, TRUE);
  if (progressive) jpeg_simple_progression(&cinfo);
  jpeg_start_compress(&cinfo, TRUE);
  std::vector<JSAMPLE> row(size_t(width) * size_t(components));
  while (cinfo.next_scanline < cinfo.image_height) {
    fill(int(cinfo.next_scanline), row.data());
    JSAMPROW rows[] = {row.data()};
    jpeg_write_scanlines(&cinfo, rows, 1);
  }
  jpeg_finish_compress(&cinfo);
  jpeg_destroy_compress(&cinfo);
  QByteArray bytes(reinterpret_cast<const char*>(buffer), qsizetype(size));
  std::free(buffer);
  return bytes;
}

// Sets the size a frame header (baseline or progressive) declares.
QByteArray declaringSize(QByteArray jpeg, int width, int height) {
  qsizetype sof = jpeg.indexOf(QByteArray("\xFF\xC2", 2));
  if (sof < 0) sof = jpeg.indexOf(QByteArray("\xFF\xC0", 2));
  jpeg[sof + 5] = char(height >> 8);
  jpeg[sof + 6] = char(height & 0xFF);
  jpeg[sof + 7] = char(width >> 8);
  jpeg[sof + 8] = char(width & 0xFF);
  return jpeg;
}

QByteArray drawjpeg(const QString& name, int width) {
  return "\t<page>\n\t\t<drawjpeg name=\"" + name.toUtf8() + "\" x=\"15\" y=\"20\" width=\"" +
         QByteArray::number(width) + "\"/>\n\t</page>\n";
}

const QByteArray kStart = "<?xml version=\"1.0\" encoding=\"UTF-8\" ?>\n<keldoc papersize=\"9\">\n";

}  // namespace

int main(int argc, char** argv) {
  const QDir dir = documentFolder(kProgram, argc, argv);

  QByteArray album = kStart;
  QByteArray pictures;
  QByteArray firstPhoto;
  for (int i = 0; i < kAlbumPhotos; ++i) {
    const QString name = QStringLiteral("album-%1").arg(i);
    const QByteArray jpeg = encodeJpeg(photo(4000, 3000, i), 90);
    writeDocument(kProgram, dir, name + QStringLiteral(".jpg"), jpeg);
    album += drawjpeg(name, 180);
    pictures += jpegElement(name, jpeg);
    if (i == 0) firstPhoto = jpeg;
  }
  writeDocument(kProgram, dir, QStringLiteral("album.keldoc"), album + pictures + "</keldoc>\n");
  writeDocument(kProgram, dir, QStringLiteral("photo-page.keldoc"),
                kStart + drawjpeg(QStringLiteral("album-0"), 150) +
                    jpegElement(QStringLiteral("album-0"), firstPhoto) + "</keldoc>\n");

  const QByteArray huge = compressRows(kPixelLimitSide, kPixelLimitSide, 3, JCS_RGB, false, 80,
                                       [](int y, JSAMPLE* row) {
                                         for (int x = 0; x < kPixelLimitSide; ++x) {
                                           row[3 * x] = JSAMPLE(x >> 6);
                                           row[3 * x + 1] = JSAMPLE(y >> 6);
                                           row[3 * x + 2] = JSAMPLE(((x ^ y) >> 7) * 16);
                                         }
                                       });
  writeDocument(kProgram, dir, QStringLiteral("picture-16k.keldoc"),
                kStart + drawjpeg(QStringLiteral("huge"), 180) +
                    jpegElement(QStringLiteral("huge"), huge) + "</keldoc>\n");

  const QByteArray cmyk = compressRows(16, 16, 4, JCS_CMYK, true, 75, [](int y, JSAMPLE* row) {
    for (int x = 0; x < 4 * 16; ++x) row[x] = JSAMPLE(x * 4 + y);
  });
  writeDocument(kProgram, dir, QStringLiteral("cmyk-progressive.keldoc"),
                kStart + drawjpeg(QStringLiteral("cmyk"), 100) +
                    jpegElement(QStringLiteral("cmyk"),
                                declaringSize(cmyk, kPixelLimitSide, kPixelLimitSide)) +
                    "</keldoc>\n");
  return 0;
}
