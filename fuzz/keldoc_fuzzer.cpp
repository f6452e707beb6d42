// Loads a document from the fuzzer's bytes and draws its first pages the
// ways the viewer does: recorded, on a small screen bitmap, and at printer
// resolution with the printer's offsets on a corner of a page.

#include <QByteArray>
#include <QDateTime>
#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QTemporaryDir>
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "document_loader.h"
#include "error.h"
#include "font_substitutions.h"
#include "kel_book.h"
#include "page_raster.h"
#include "qpainter_surface.h"
#include "recording_surface.h"
#include "regional_settings.h"

namespace {

// Enough pages to reach documents whose pages differ, few enough to stay fast.
constexpr int kPagesDrawn = 8;

QTemporaryDir* workDir = nullptr;
QString inputPath;

void drawPage(const keldoc::TKelBook& book, int index) {
  keldoc::RecordingSurface recorded(600);
  book.draw(index, recorded, 600, 600, 150, 0, 0);

  keldoc::renderPage(book, index, 20, 20, 100, 20);

  // The top-left corner of a 600 dpi printer page with 50-pixel margins.
  QImage corner(64, 64, QImage::Format_RGB32);
  corner.fill(Qt::white);
  QPainter painter(&corner);
  keldoc::QPainterSurface printer(painter, 600);
  book.draw(index, printer, 600, 600, 100, 50, 50);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  qputenv("QT_QPA_PLATFORM", "offscreen");
  static int argc = 1;
  static char name[] = "keldoc_fuzzer";
  static char* argv[] = {name, nullptr};
  keldoc::installFontSubstitutions();
  new QGuiApplication(argc, argv);
  // A fixed clock keeps each input's drawing the same from run to run.
  keldoc::RegionalSettings settings = keldoc::RegionalSettings::japanese();
  settings.now = [] { return QDateTime(QDate(2024, 2, 29), QTime(13, 5, 9, 7)); };
  keldoc::RegionalSettings::setCurrent(settings);
  workDir = new QTemporaryDir();
  if (!workDir->isValid()) std::abort();
  inputPath = workDir->filePath(QStringLiteral("input.keldoc"));
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  QFile file(inputPath);
  if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate)) std::abort();
  file.write(reinterpret_cast<const char*>(data), qint64(size));
  file.close();

  keldoc::ViewerState state;
  int pumps = 0;
  try {
    keldoc::LoadDocument(inputPath, state, keldoc::RegionalSettings::current(), [&] { ++pumps; });
  } catch (const keldoc::Error&) {
    // A failed load keeps what it built; the viewer shows that book.
  }
  if (!state.CurrentBook) return 0;
  const keldoc::TKelBook& book = *state.CurrentBook;
  for (int i = 0; i < std::min(book.count(), kPagesDrawn); ++i) drawPage(book, i);
  return 0;
}
