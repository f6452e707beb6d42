// The viewer opening 100,000 pages of a wrapped text and a rectangle each
// (about 20 MB) as the Open command does, up to page 1 drawn on the screen,
// on the offscreen platform. The target: within a second.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QFile>
#include <QTemporaryDir>
#include <cstdlib>

#include "kel_application.h"
#include "kel_doc_main.h"
#include "scale_document.h"

namespace {

using namespace keldoc;

QString writeScaleDocument(const QTemporaryDir& dir) {
  const QByteArray xml = scaleDocument();
  const QString path = dir.filePath(QStringLiteral("scale.keldoc"));
  QFile file(path);
  if (!file.open(QIODevice::WriteOnly) || file.write(xml) != xml.size()) std::abort();
  return path;
}

void BM_OpenHundredThousandPagesAndShowPageOne(benchmark::State& state) {
  const QTemporaryDir dir;
  const QString path = writeScaleDocument(dir);
  for (auto _ : state) {
    state.PauseTiming();
    auto window = std::make_unique<TFKelDocMain>();
    window->show();
    QApplication::processEvents();
    state.ResumeTiming();

    window->LoadFromFile(path);
    while (window->loading()) QApplication::processEvents(QEventLoop::WaitForMoreEvents);
    window->drawMonitor(window->state().nowpage - 1);
    QApplication::processEvents();

    state.PauseTiming();
    if (window->state().CurrentBook->count() != 100000) std::abort();
    window.reset();
    state.ResumeTiming();
  }
}
BENCHMARK(BM_OpenHundredThousandPagesAndShowPageOne)->Unit(benchmark::kMillisecond)->MinTime(3);

}  // namespace

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  KelApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
