// Loading a 500-page document with 20 embedded photos, against the anchor:
// libxml2 parsing the same file on its own plus libjpeg decoding the same
// pictures from their bytes. The ratio counter is load time over anchor time.
#include <benchmark/benchmark.h>
#include <libxml/parser.h>

#include <QFile>
#include <QImage>
#include <QTemporaryDir>
#include <algorithm>
#include <chrono>
#include <functional>
#include <vector>

#include "base64.h"
#include "document_loader.h"
#include "jpeg_decoder.h"
#include "jpeg_encoder.h"

namespace {

using namespace keldoc;

// One generated document feeds both sides of the comparison: fixture() writes it once and keeps
// the raw JPEG bytes, and the benchmark then times the anchor and the loader on it in turn. With
// 500 pages and 20 pictures, each picture is drawn on 25 pages.
constexpr int kPages = 500;
constexpr int kPictures = 20;

// Photo-like content: smooth gradients, a pattern per picture and grain.
QImage photo(int index) {
  QImage image(800, 600, QImage::Format_RGB888);
  quint32 seed = 977u * quint32(index + 1);
  for (int y = 0; y < image.height(); ++y) {
    uchar* row = image.scanLine(y);
    for (int x = 0; x < image.width(); ++x) {
      seed = seed * 1664525u + 1013904223u;
      const int grain = static_cast<int>(seed >> 28) - 8;
      row[3 * x] = static_cast<uchar>(std::clamp(x * 255 / 800 + grain, 0, 255));
      // The shift of 13 rows per picture stays in range: the last row of picture 19 gives (599 +
      // 247) * 255 / 900 = 239 before grain.
      row[3 * x + 1] = static_cast<uchar>(std::clamp((y + 13 * index) * 255 / 900 + grain, 0, 255));
      // The index sets the slant of the bands: picture 0 has level bands 8 rows high, and higher
      // indexes add steeper, narrower ones.
      row[3 * x + 2] = static_cast<uchar>(std::clamp(((x * index + y) / 8) % 256 + grain, 0, 255));
    }
  }
  return image;
}

// The converter's layout of picture text: slices of 128 characters on their
// own lines after two tabs.
QByteArray sliced(const QString& base64) {
  QByteArray out;
  // mid() stops at the end of the text, so 300 characters become lines of 128, 128 and 44.
  for (qsizetype i = 0; i < base64.size(); i += 128)
    out += "\r\n\t\t" + base64.mid(i, 128).toLatin1();
  return out + "\r\n\t";
}

// The directory removes itself when destroyed, so the document at path lasts only as long as the
// fixture. jpegs holds the same bytes that the document embeds as base64, for the anchor to decode
// directly.
struct Fixture {
  QTemporaryDir dir;
  QString path;
  std::vector<QByteArray> jpegs;
};

const Fixture& fixture() {
  static const Fixture f = [] {
    Fixture made;
    made.path = made.dir.filePath(QStringLiteral("bench.keldoc"));
    QByteArray xml =
        "\xef\xbb\xbf<?xml version=\"1.0\" encoding=\"UTF-8\" ?>\n"
        "<keldoc papersize=\"9\" title=\"Benchmark\" cansave=\"1\">\n"
        "\t<frame name=\"band\">\n"
        "\t\t<header size=\"9\" color=\"#404040\">Annual report {date(yyyy)}</header>\n"
        "\t\t<footer align=\"right\">{page} / {pages}</footer>\n"
        "\t\t<line x=\"15\" y=\"25\" width=\"180\" height=\"0\" weight=\"0.3\"/>\n"
        "\t</frame>\n";
    for (int p = 1; p <= kPages; ++p) {
      const QByteArray n = QByteArray::number(p);
      xml +=
          "\t<page>\n\t\t<drawframe name=\"band\" x=\"0\" y=\"0\"/>\n"
          "\t\t<text x=\"20\" y=\"40\" width=\"170\" size=\"18\" bold=\"1\">Chapter " +
          n +
          "</text>\n"
          "\t\t<text x=\"20\" y=\"55\" width=\"170\" height=\"120\" wrap=\"1\" "
          "font=\"ＭＳ Ｐ明朝\">第" +
          n +
          "章の本文です。The body text of the page, long enough to wrap over several lines "
          "of the box, with a page number {page} and a date {date(yyyy/mm/dd)}.</text>\n"
          "\t\t<rect x=\"20\" y=\"180\" width=\"80\" height=\"60\" weight=\"0.5\" "
          "color=\"navy\" fill=\"FFF0E0\" fillstyle=\"1\"/>\n"
          "\t\t<ellipse x=\"110\" y=\"180\" width=\"60\" height=\"40\" color=\"Red\" "
          "linestyle=\"2\"/>\n"
          "\t\t<drawjpeg name=\"photo" +
          QByteArray::number(p % kPictures) + "\" x=\"20\" y=\"200\" width=\"100\"/>\n\t</page>\n";
    }
    // The pictures follow the pages, so every drawjpeg refers forward in the file. Names run from
    // photo0 to photo19, the values p % kPictures can take; page 20 draws photo0.
    for (int i = 0; i < kPictures; ++i) {
      made.jpegs.push_back(encodeJpeg(photo(i), 80));
      xml += "\t<jpeg name=\"photo" + QByteArray::number(i) + "\">" +
             sliced(encodeBase64(made.jpegs.back())) + "</jpeg>\n";
    }
    xml += "</keldoc>\n";
    QFile file(made.path);
    // The rest of the buffered data reaches the file when QFile is destroyed at the end of this
    // lambda, before any caller can read the path.
    if (!file.open(QIODevice::WriteOnly) || file.write(xml) != xml.size()) std::abort();
    return made;
  }();
  return f;
}

double secondsOf(const std::function<void()>& work) {
  const auto start = std::chrono::steady_clock::now();
  work();
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// Anchor and load alternate within each iteration, so a slow spell of the machine tends to affect
// both and disturbs the ratio less.
void BM_LoadVersusParseAndDecode(benchmark::State& state) {
  const Fixture& f = fixture();
  const QByteArray path = QFile::encodeName(f.path);
  const RegionalSettings regional = RegionalSettings::japanese();
  double loadSeconds = 0;
  double anchorSeconds = 0;
  for (auto _ : state) {
    const double anchor = secondsOf([&] {
      // From memory: the loader refuses every external entity, the main file's name included.
      QFile file(f.path);
      if (!file.open(QIODevice::ReadOnly)) std::abort();
      const QByteArray bytes = file.readAll();
      // The path serves only as the document's name here; the content comes from bytes. NONET bars
      // network access and NOENT substitutes entities.
      xmlDocPtr doc = xmlReadMemory(bytes.constData(), int(bytes.size()), path.constData(), nullptr,
                                    XML_PARSE_NONET | XML_PARSE_NOENT);
      if (doc == nullptr) std::abort();
      // The tree is freed before decoding starts, so the anchor never holds both the tree and the
      // pictures.
      xmlFreeDoc(doc);
      // Kept until the end, as a loaded book keeps its pictures.
      std::vector<QImage> pictures;
      for (const QByteArray& jpeg : f.jpegs) pictures.push_back(decodeJpeg(jpeg));
      benchmark::DoNotOptimize(pictures.data());
    });
    LoadOptions options;
    options.regional = &regional;
    const double load = secondsOf([&] {
      if (loadBook(DocumentSource::file(f.path), options).error) std::abort();
    });
    // Only the load counts as the iteration's time; the anchor is left out of it and shows up in
    // the counters alone.
    state.SetIterationTime(load);
    loadSeconds += load;
    anchorSeconds += anchor;
  }
  state.counters["load_ms"] =
      benchmark::Counter(loadSeconds * 1000, benchmark::Counter::kAvgIterations);
  state.counters["anchor_ms"] =
      benchmark::Counter(anchorSeconds * 1000, benchmark::Counter::kAvgIterations);
  // Both sums cover the same iterations, so no averaging is needed: 3 s of loading over 2 s of
  // anchor gives 1.5.
  state.counters["ratio"] = loadSeconds / anchorSeconds;
  state.counters["file_MB"] = double(QFile(f.path).size()) / 1e6;
}
// Manual time makes the library use the value given to SetIterationTime. The three-second minimum
// is therefore measured in load time, and the whole run takes longer by the anchor's share.
BENCHMARK(BM_LoadVersusParseAndDecode)->UseManualTime()->Unit(benchmark::kMillisecond)->MinTime(3);

}  // namespace
