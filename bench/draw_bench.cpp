// Drawing work that documents can multiply, each measured as a whole output:
//  - one page drawing a frame among 100,000 frames (each reference used to scan them all);
//  - 1,000 pages each drawing a fan-out of frames, exported to PDF (minutes before the output's
//    work budget);
//  - 2,000 pages each drawing a header frame, the ordinary case the budget must leave whole.
#include <benchmark/benchmark.h>

#include <QBuffer>
#include <QGuiApplication>
#include <QPainter>
#include <QPdfWriter>

#include "drawing_context.h"
#include "font_substitutions.h"
#include "kel_book.h"
#include "kel_references.h"
#include "kel_shapes.h"
#include "kel_text.h"
#include "object_drawing.h"
#include "paper_layout.h"
#include "qpainter_surface.h"
#include "recording_surface.h"
#include "regional_settings.h"

namespace {

using namespace keldoc;

template <typename Object>
Object* add(TKelPage& on) {
  return static_cast<Object*>(on.add(std::make_unique<Object>(&on)));
}

void addReference(TKelPage& on, const QString& name) { add<TKelDrawFrame>(on)->setName(name); }

TKelPage& addFrame(TKelBook& book, const QString& name) {
  TKelPage* frame = book.addFrame();
  frame->setName(name);
  return *frame;
}

TKelPage& addPage(TKelBook& book) {
  TKelPage* page = book.addPage();
  page->setPageNum(book.count());
  return *page;
}

// Every page of the book into a PDF held in memory, as keldoc-tool pdf draws it.
void exportPdf(const TKelBook& book) {
  const RegionalSettings regional = RegionalSettings::japanese();
  const SystemColors colors;
  DrawingContext context(book, regional, colors);
  QBuffer out;
  out.open(QIODevice::WriteOnly);
  QPdfWriter writer(&out);
  writer.setResolution(1200);
  writer.setPageLayout(paperLayout(book));
  QPainter painter(&writer);
  QPainterSurface surface(painter, 1200, colors);
  for (int i = 0; i < book.count(); ++i) {
    if (i > 0) writer.newPage();
    DrawBookPage(i, context, surface, 1200, 1200, 100, 0, 0);
  }
  painter.end();
  benchmark::DoNotOptimize(out.size());
}

void BM_PageAmongManyFrames(benchmark::State& state) {
  TKelBook book;
  for (int i = 0; i < 100000; ++i) add<TKelLine>(addFrame(book, QString::number(i)));
  addReference(addPage(book), QStringLiteral("99999"));
  const RegionalSettings regional = RegionalSettings::japanese();
  const SystemColors colors;
  for (auto _ : state) {
    DrawingContext context(book, regional, colors);
    RecordingSurface canvas;
    DrawBookPage(0, context, canvas, 96, 96, 100, 0, 0);
    benchmark::DoNotOptimize(canvas.calls().size());
  }
}
BENCHMARK(BM_PageAmongManyFrames)->Unit(benchmark::kMillisecond);

void BM_PdfOfFanOutPages(benchmark::State& state) {
  TKelBook book;
  // Each of 20 levels draws the next twice: a million frame draws on every page.
  for (int level = 0; level < 20; ++level) {
    TKelPage& frame = addFrame(book, QString::number(level));
    TKelEllipse* ellipse = add<TKelEllipse>(frame);
    ellipse->setWidth(5);
    ellipse->setHeight(5);
    for (int copy = 0; copy < 2; ++copy) addReference(frame, QString::number(level + 1));
  }
  for (int i = 0; i < 1000; ++i) addReference(addPage(book), QStringLiteral("0"));
  for (auto _ : state) exportPdf(book);
}
BENCHMARK(BM_PdfOfFanOutPages)->Unit(benchmark::kMillisecond)->Iterations(1);

void BM_PdfOfHeaderPages(benchmark::State& state) {
  TKelBook book;
  TKelPage& header = addFrame(book, QStringLiteral("header"));
  for (int i = 0; i < 10; ++i) add<TKelLine>(header)->setWidth(20 * i);
  add<TKelText>(header)->setSt(QStringLiteral("KelDoc {page}/{pages}"));
  for (int i = 0; i < 2000; ++i) addReference(addPage(book), QStringLiteral("header"));
  for (auto _ : state) exportPdf(book);
}
BENCHMARK(BM_PdfOfHeaderPages)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QGuiApplication app(argc, argv);
  installFontSubstitutions();
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  return 0;
}
