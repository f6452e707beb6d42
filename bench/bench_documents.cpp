// Writes the inputs of bench/compare into one directory:
//   dense.keldoc     one A4 page: 3,000 characters of mixed Japanese and English
//                    wrapped text, 40 shapes and 2 pictures
//   dense-a3.keldoc  the same page on A3 paper
//   pictures.keldoc  500 pages drawing 20 embedded pictures, with photo-N.jpg,
//                    the same JPEG files, beside it
//   photo.bmp        a 12-megapixel picture to convert
//   scale.keldoc     100,000 pages of a wrapped text and a rectangle each, about 20 MB
// Every run writes the same bytes.
#include <QDir>
#include <QFile>
#include <QImage>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <iterator>
#include <vector>

#include "base64.h"
#include "document_folder.h"
#include "jpeg_encoder.h"
#include "scale_document.h"

namespace {

constexpr const char* kProgram = "bench_documents";

using namespace keldoc;

constexpr int kQuality = 80;

// Photo-like content: smooth gradients, a pattern per picture and grain, so
// that JPEG sizes and decoding times are those of real photos.
QImage photo(int width, int height, int index) {
  QImage image(width, height, QImage::Format_RGB888);
  quint32 seed = 977u * quint32(index + 1);
  for (int y = 0; y < height; ++y) {
    uchar* row = image.scanLine(y);
    for (int x = 0; x < width; ++x) {
      seed = seed * 1664525u + 1013904223u;
      const int grain = int(seed >> 28) - 8;
      row[3 * x] = uchar(std::clamp(x * 255 / width + grain, 0, 255));
      row[3 * x + 1] = uchar(std::clamp((y + 13 * index) * 255 / (height + 100) + grain, 0, 255));
      row[3 * x + 2] = uchar(std::clamp(((x * (index + 1) + y) / 8) % 256 + grain, 0, 255));
    }
  }
  return image;
}

// Mixed prose: Japanese sentences with English words in them and English
// sentences, cut to exactly `length` code units.
QString prose(int length, int seed) {
  static const char* const kSentences[] = {
      "この文書は描画の速さを測るためのものです。",
      "The quick brown fox jumps over the lazy dog, and the page keeps its layout. ",
      "文字は参照フォントで一度だけ測られ、画面でも印刷でも同じ位置で折り返されます。",
      "Every character is measured once in a reference font and scaled to the device. ",
      "表や図形、写真を含むページは PDF と同じ速さで描けなければなりません。",
      "Lines break at spaces and after any ideographic character, 漢字 or かな alike. ",
      "東京、大阪、名古屋の各支店から届いた報告書を第3四半期の資料としてまとめました。",
      "Figures: 1,234 units shipped in Q3 (+12.5%) against 1,097 in Q2. ",
  };
  constexpr int kCount = int(std::size(kSentences));
  QString text;
  for (int i = seed; text.size() < length; ++i) {
    text += QString::fromUtf8(kSentences[i % kCount]);
    if (i % 5 == 4) text += QLatin1Char('\n');
  }
  text.truncate(length);
  return text;
}

QByteArray escaped(const QString& text) { return text.toHtmlEscaped().toUtf8(); }

// A4 unless told: paper numbers 9 for A4, 8 for A3.
QByteArray documentStart(const char* title, const char* paper = "9") {
  return QByteArray("\xef\xbb\xbf<?xml version=\"1.0\" encoding=\"UTF-8\" ?>\n") +
         "<keldoc papersize=\"" + paper + "\" title=\"" + title + "\" cansave=\"1\">\n";
}

// Ten shapes of each kind in a band below the text: filled and hatched
// rectangles, ellipses and lines in every line style, thin and thick.
QByteArray shapes() {
  QByteArray out;
  const auto n = [](double v) { return QByteArray::number(v); };
  for (int i = 0; i < 10; ++i) {
    const double x = 15 + 18 * i;
    const QByteArray style = n(1 + i % 5);
    out += "\t\t<rect x=\"" + n(x) + "\" y=\"228\" width=\"15\" height=\"12\" weight=\"" +
           n(0.2 + 0.1 * (i % 4)) + "\" linestyle=\"" + style +
           "\" color=\"Navy\" fill=\"#E0F0FF\" fillstyle=\"" + n(1 + i % 7) + "\"/>\n";
    out += "\t\t<ellipse x=\"" + n(x) + "\" y=\"243\" width=\"15\" height=\"12\" weight=\"" +
           n(0.3 + 0.2 * (i % 3)) + "\" linestyle=\"" + style + "\" color=\"Maroon\"/>\n";
    out += "\t\t<line x=\"" + n(x) + "\" y=\"258\" width=\"15\" height=\"" + n(i % 2 ? 10 : 0) +
           "\" weight=\"" + n(0.5 + 0.25 * (i % 3)) + "\" linestyle=\"" + style +
           "\" color=\"Green\"/>\n";
    out += "\t\t<line x=\"" + n(x) +
           "\" y=\"272\" width=\"15\" height=\"0\" weight=\"0\" linestyle=\"" + style + "\"/>\n";
  }
  return out;
}

QByteArray densePage(const QByteArray& jpegA, const QByteArray& jpegB, const char* paper) {
  QByteArray xml = documentStart("Dense page", paper);
  xml += "\t<page>\n";
  xml +=
      "\t\t<header position=\"8\" size=\"9\" color=\"Gray\" align=\"right\">Benchmark {page} / "
      "{pages}</header>\n";
  // Two columns of 1,500 characters each, gothic on the left and mincho on the right.
  xml += "\t\t<text x=\"15\" y=\"15\" width=\"87\" height=\"165\" size=\"10\" wrap=\"1\">" +
         escaped(prose(1500, 0)) + "</text>\n";
  xml +=
      "\t\t<text x=\"108\" y=\"15\" width=\"87\" height=\"165\" size=\"10\" wrap=\"1\" "
      "font=\"ＭＳ Ｐ明朝\">" +
      escaped(prose(1500, 3)) + "</text>\n";
  xml += "\t\t<drawjpeg name=\"a\" x=\"15\" y=\"183\" width=\"56\"/>\n";
  xml += "\t\t<drawjpeg name=\"b\" x=\"110\" y=\"183\" width=\"56\"/>\n";
  xml += shapes();
  xml += "\t</page>\n";
  xml += jpegElement(QStringLiteral("a"), jpegA);
  xml += jpegElement(QStringLiteral("b"), jpegB);
  return xml + "</keldoc>\n";
}

QByteArray picturePages(const std::vector<QByteArray>& jpegs) {
  QByteArray xml = documentStart("Pictures");
  xml +=
      "\t<frame name=\"band\">\n"
      "\t\t<header size=\"9\" color=\"#404040\">Annual report {date(yyyy)}</header>\n"
      "\t\t<footer align=\"right\">{page} / {pages}</footer>\n"
      "\t\t<line x=\"15\" y=\"25\" width=\"180\" height=\"0\" weight=\"0.3\"/>\n"
      "\t</frame>\n";
  for (int p = 1; p <= 500; ++p) {
    const QByteArray n = QByteArray::number(p);
    xml +=
        "\t<page>\n\t\t<drawframe name=\"band\"/>\n"
        "\t\t<text x=\"20\" y=\"40\" width=\"170\" size=\"18\" bold=\"1\">Chapter " +
        n +
        "</text>\n"
        "\t\t<text x=\"20\" y=\"55\" width=\"170\" height=\"60\" wrap=\"1\">" +
        escaped(prose(300, p)) +
        "</text>\n"
        "\t\t<rect x=\"20\" y=\"120\" width=\"80\" height=\"60\" weight=\"0.5\" color=\"navy\" "
        "fill=\"FFF0E0\"/>\n"
        "\t\t<drawjpeg name=\"photo-" +
        QByteArray::number(p % int(jpegs.size())) +
        "\" x=\"20\" y=\"190\" width=\"120\"/>\n\t</page>\n";
  }
  for (size_t i = 0; i < jpegs.size(); ++i)
    xml += jpegElement(QStringLiteral("photo-%1").arg(i), jpegs[i]);
  return xml + "</keldoc>\n";
}

}  // namespace

int main(int argc, char** argv) {
  const QDir dir = documentFolder(kProgram, argc, argv);
  const QByteArray denseA = encodeJpeg(photo(1200, 900, 21), kQuality);
  const QByteArray denseB = encodeJpeg(photo(1200, 900, 22), kQuality);
  writeDocument(kProgram, dir, QStringLiteral("dense.keldoc"), densePage(denseA, denseB, "9"));
  writeDocument(kProgram, dir, QStringLiteral("dense-a3.keldoc"), densePage(denseA, denseB, "8"));

  std::vector<QByteArray> jpegs;
  for (int i = 0; i < 20; ++i) {
    jpegs.push_back(encodeJpeg(photo(1600, 1200, i), kQuality));
    writeDocument(kProgram, dir, QStringLiteral("photo-%1.jpg").arg(i), jpegs.back());
  }
  writeDocument(kProgram, dir, QStringLiteral("pictures.keldoc"), picturePages(jpegs));
  writeDocument(kProgram, dir, QStringLiteral("scale.keldoc"), scaleDocument());

  if (!photo(4000, 3000, 0).save(dir.filePath(QStringLiteral("photo.bmp")), "BMP")) {
    std::fprintf(stderr, "bench_documents: cannot write %s\n",
                 qPrintable(dir.filePath("photo.bmp")));
    return 1;
  }
  return 0;
}
