// Loading at scale: 100,000 pages of a wrapped text and a rectangle each
// (about 20 MB), and the heap the book takes per drawing object; and a
// hostile element of 200,000 attributes, which the loader refuses before
// libxml2 spends time quadratic in their number on it.
#include <benchmark/benchmark.h>
#include <malloc.h>

#include <QFile>
#include <QTemporaryDir>
#include <cstdlib>

#include "document_loader.h"
#include "error.h"
#include "scale_document.h"

namespace {

using namespace keldoc;

QString writeDocument(const QTemporaryDir& dir, const char* name, const QByteArray& xml) {
  const QString path = dir.filePath(QString::fromLatin1(name));
  QFile file(path);
  if (!file.open(QIODevice::WriteOnly) || file.write(xml) != xml.size()) std::abort();
  return path;
}

void BM_LoadHundredThousandPages(benchmark::State& state) {
  const QTemporaryDir dir;
  const QByteArray xml = scaleDocument();
  const QString path = writeDocument(dir, "scale.keldoc", xml);
  const RegionalSettings regional = RegionalSettings::japanese();
  double heapBytes = 0;
  LoadOptions options;
  options.regional = &regional;
  for (auto _ : state) {
    const std::size_t before = mallinfo2().uordblks;
    LoadResult loaded = loadBook(DocumentSource::file(path), options);
    if (loaded.error) std::abort();
    heapBytes = double(mallinfo2().uordblks - before);
    state.PauseTiming();
    loaded.book.reset();
    state.ResumeTiming();
  }
  // Two drawing objects a page; the pages themselves are counted in.
  state.counters["heap_bytes_per_object"] = heapBytes / 200000;
  state.counters["file_MB"] = double(xml.size()) / 1e6;
}
BENCHMARK(BM_LoadHundredThousandPages)->Unit(benchmark::kMillisecond)->MinTime(2);

void BM_RefuseTwoHundredThousandAttributes(benchmark::State& state) {
  const QTemporaryDir dir;
  QByteArray xml = "<keldoc><page><text";
  for (int i = 0; i < 200000; ++i) xml += " a" + QByteArray::number(i) + "=\"1\"";
  const QString path = writeDocument(dir, "attributes.keldoc", xml + "/></page></keldoc>");
  const RegionalSettings regional = RegionalSettings::japanese();
  LoadOptions options;
  options.regional = &regional;
  for (auto _ : state) {
    try {
      loadBook(DocumentSource::file(path), options);
      std::abort();
    } catch (const Error&) {
    }
  }
  state.counters["file_MB"] = double(xml.size()) / 1e6;
}
BENCHMARK(BM_RefuseTwoHundredThousandAttributes)->Unit(benchmark::kMillisecond);

}  // namespace
