// A wrapped text box of 5,000 mixed Japanese and Latin code units at 600 dpi:
// laid out and drawn on a QPainterSurface over a QImage, laid out alone, and,
// as the anchor, Qt's own word-wrapped drawText of the same text and font.
// Figures: the time per code unit and the ratio to the anchor.
#include <benchmark/benchmark.h>

#include <QGuiApplication>
#include <QImage>
#include <QPainter>

#include "font_substitutions.h"
#include "qpainter_surface.h"
#include "recording_surface.h"
#include "text_layout.h"

namespace keldoc {
namespace {

constexpr int kDpi = 600;
constexpr int kUnits = 5000;
// A 180 x 257 mm box (A4 less its margins) at 600 dpi.
constexpr int kBoxWidth = 4252;
constexpr int kBoxHeight = 6071;
// 10 points at 600 dpi.
constexpr int kFontHeight = -83;

const QString& mixedText() {
  static const QString text = [] {
    const QString parts[] = {
        QStringLiteral("文書は用紙の大きさと向きを指定し、各ページに文字や図形を描きます。"),
        QStringLiteral("The viewer draws every page at the same positions on screen and paper. "),
        QStringLiteral("印刷では、プリンタの解像度に合わせて文字の位置を計算します。"),
        QStringLiteral("Line breaks fall after spaces and wide characters alike. "),
        QStringLiteral("\n")};
    QString t;
    for (int i = 0; t.size() < kUnits; ++i) t += parts[i % 5];
    t.truncate(kUnits);
    return t;
  }();
  return text;
}

SurfaceFont boxFont() {
  SurfaceFont font;
  font.height = kFontHeight;
  return font;
}

QImage& page() {
  static QImage image(kBoxWidth, kBoxHeight, QImage::Format_RGB32);
  return image;
}

void perUnit(benchmark::State& state) {
  state.SetItemsProcessed(state.iterations() * kUnits);
  state.counters["time_per_unit"] = benchmark::Counter(
      kUnits, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

void BM_WrappedBoxLayoutAndDraw(benchmark::State& state) {
  page().fill(Qt::white);
  QPainter painter(&page());
  const SystemColors colors;
  QPainterSurface surface(painter, kDpi, colors);
  surface.setFont(boxFont());
  for (auto _ : state) {
    DrawWrappedText(mixedText(), surface, kBoxHeight, kBoxWidth, kDpi, 0, 0, "", "");
  }
  perUnit(state);
}
BENCHMARK(BM_WrappedBoxLayoutAndDraw)->Unit(benchmark::kMillisecond);

// Measures with Qt like the real surface but draws nothing: the layout's share.
class MeasuringOnlySurface : public RecordingSurface {
 public:
  using RecordingSurface::RecordingSurface;
  void extTextOut(int, int, const QRect&, QStringView, const TDXArray&) override {}
  TextMeasurer& measurer() override { return measurer_; }

 private:
  QtTextMeasurer measurer_;
};

void BM_WrappedBoxLayoutOnly(benchmark::State& state) {
  MeasuringOnlySurface surface(kDpi);
  surface.setFont(boxFont());
  for (auto _ : state) {
    DrawWrappedText(mixedText(), surface, kBoxHeight, kBoxWidth, kDpi, 0, 0, "", "");
  }
  perUnit(state);
}
BENCHMARK(BM_WrappedBoxLayoutOnly)->Unit(benchmark::kMillisecond);

void BM_AnchorQtWordWrap(benchmark::State& state) {
  page().fill(Qt::white);
  QPainter painter(&page());
  painter.setFont(qtFont(boxFont(), -kFontHeight));
  for (auto _ : state) {
    painter.drawText(QRect(0, 0, kBoxWidth, kBoxHeight), Qt::TextWordWrap, mixedText());
  }
  perUnit(state);
}
BENCHMARK(BM_AnchorQtWordWrap)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace keldoc

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  keldoc::installFontSubstitutions();
  QGuiApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
