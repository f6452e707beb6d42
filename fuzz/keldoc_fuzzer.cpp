// Loads a document from the fuzzer's bytes and draws its first pages the
// ways the viewer does: recorded, on a small screen bitmap, and at printer
// resolution with the printer's offsets on a corner of a page.

#include <QByteArray>
#include <QDateTime>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "document_loader.h"
#include "drawing_context.h"
#include "error.h"
#include "font_substitutions.h"
#include "kel_book.h"
#include "object_drawing.h"
#include "page_raster.h"
#include "qpainter_surface.h"
#include "recording_surface.h"
#include "regional_settings.h"
#include "surface_color.h"

namespace {

// Enough pages to reach documents whose pages differ, few enough to stay fast.
constexpr int kPagesDrawn = 8;

// What the whole run shares: a fixed clock keeps each input's drawing the same from run to run.
struct Fixture {
  keldoc::RegionalSettings regional = [] {
    keldoc::RegionalSettings settings = keldoc::RegionalSettings::japanese();
    settings.now = [] { return QDateTime(QDate(2024, 2, 29), QTime(13, 5, 9, 7)); };
    return settings;
  }();
  keldoc::SystemColors colors;
};
Fixture* fixture = nullptr;

// Each way of drawing is one output with a context of its own, as in the programs.
void drawPages(const keldoc::TKelBook& book) {
  const int pages = std::min(book.count(), kPagesDrawn);
  keldoc::DrawingContext recordedContext(book, fixture->regional, fixture->colors);
  keldoc::DrawingContext screenContext(book, fixture->regional, fixture->colors);
  keldoc::DrawingContext printerContext(book, fixture->regional, fixture->colors);
  for (int index = 0; index < pages; ++index) {
    keldoc::RecordingSurface recorded(600);
    keldoc::DrawBookPage(index, recordedContext, recorded, 600, 600, 150, 0, 0);

    keldoc::renderPage(screenContext, index, 20, 20, 100, 20);

    // The top-left corner of a 600 dpi printer page with 50-pixel margins.
    QImage corner(64, 64, QImage::Format_RGB32);
    corner.fill(Qt::white);
    QPainter painter(&corner);
    keldoc::QPainterSurface printer(painter, 600, fixture->colors);
    keldoc::DrawBookPage(index, printerContext, printer, 600, 600, 100, 50, 50);
  }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  qputenv("QT_QPA_PLATFORM", "offscreen");
  static int argc = 1;
  static char name[] = "keldoc_fuzzer";
  static char* argv[] = {name, nullptr};
  keldoc::installFontSubstitutions();
  new QGuiApplication(argc, argv);
  fixture = new Fixture;
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  keldoc::LoadOptions options;
  options.regional = &fixture->regional;
  int pumps = 0;
  options.pump = [&] { ++pumps; };
  keldoc::LoadResult result;
  try {
    result = keldoc::loadBook(keldoc::DocumentSource::bytes(
                                  QByteArray(reinterpret_cast<const char*>(data), qsizetype(size)),
                                  QStringLiteral("input.keldoc")),
                              options);
  } catch (const keldoc::Error&) {
    return 0;
  }
  // A load cut short by an error keeps what it built; the viewer shows that book.
  if (!result.book) return 0;
  drawPages(*result.book);
  return 0;
}
