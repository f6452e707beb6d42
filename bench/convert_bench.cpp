// Saving a 12-megapixel picture as a document, against libjpeg compressing
// the same pixels with the same settings in-process (the anchor) and against
// the cjpeg program doing the same from a PPM file.
#include <benchmark/benchmark.h>

#include <QFile>
#include <QImage>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdlib>

#include "document_writer.h"

extern "C" {
#include <jpeglib.h>
}

namespace {

// All three runs compress the same 4000 x 3000 picture at this one quality, so their times and
// "bytes" counters can be set side by side. Each run fetches its picture or file before the timed
// loop, does one whole compression per iteration and reads the output size afterwards.
constexpr int kQuality = 80;

// Photo-like content: smooth gradients with some grain, fixed for every run.
const QImage& twelveMegapixels() {
  // Built on the first call and shared by the runs, so no pixel is generated inside a timed loop.
  static const QImage picture = [] {
    QImage image(4000, 3000, QImage::Format_RGB888);
    quint32 seed = 12345;
    for (int y = 0; y < image.height(); ++y) {
      uchar* row = image.scanLine(y);
      for (int x = 0; x < image.width(); ++x) {
        seed = seed * 1664525u + 1013904223u;
        // The top four bits give 0 to 15, so grain runs from -8 to 7. At x = 3999 the red gradient
        // is 254; a grain of 7 makes 261, which would wrap to 5 without the clamp.
        const int grain = static_cast<int>(seed >> 28) - 8;
        row[3 * x] = static_cast<uchar>(std::clamp(x * 255 / 4000 + grain, 0, 255));
        row[3 * x + 1] = static_cast<uchar>(std::clamp(y * 255 / 3000 + grain, 0, 255));
        row[3 * x + 2] = static_cast<uchar>(std::clamp(((x + y) / 16) % 256 + grain, 0, 255));
      }
    }
    return image;
  }();
  return picture;
}

const QTemporaryDir& workDir() {
  static const QTemporaryDir dir;
  return dir;
}

// Saving ends with the atomic file's flush to the device, which the anchor
// does not pay: the in-memory run shows the converter's own work.
void BM_WriteDocument(benchmark::State& state) {
  const bool inMemory = state.range(0) == 0;
  static const QTemporaryDir memoryDir(QStringLiteral("/dev/shm/convert_bench-XXXXXX"));
  if (inMemory && !memoryDir.isValid()) {
    state.SkipWithError("no /dev/shm");
    return;
  }
  const QString target =
      (inMemory ? memoryDir : workDir()).filePath(QStringLiteral("bench.keldoc"));
  state.SetLabel(inMemory ? "to /dev/shm" : "to the temporary folder");
  const QImage& picture = twelveMegapixels();
  for (auto _ : state)
    keldoc::writePicture(picture, kQuality, keldoc::OutputKind::Document, target);
  // Every iteration saves to the same path, so this is the size of the last save.
  state.counters["bytes"] = static_cast<double>(QFile(target).size());
}
// Arg(0) selects /dev/shm and Arg(1) the temporary folder. Wall time is used because waiting for
// the device hardly shows in CPU time.
BENCHMARK(BM_WriteDocument)
    ->Arg(0)
    ->Arg(1)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->MinTime(3);

void BM_LibjpegAnchor(benchmark::State& state) {
  const QImage& picture = twelveMegapixels();
  unsigned long size = 0;
  for (auto _ : state) {
    jpeg_compress_struct cinfo{};
    jpeg_error_mgr err{};
    cinfo.err = jpeg_std_error(&err);
    jpeg_create_compress(&cinfo);
    // A null pointer and a zero size make libjpeg allocate the output buffer. Both are reset in
    // each iteration because the previous buffer has been freed by then.
    unsigned char* buffer = nullptr;
    size = 0;
    jpeg_mem_dest(&cinfo, &buffer, &size);
    cinfo.image_width = static_cast<JDIMENSION>(picture.width());
    cinfo.image_height = static_cast<JDIMENSION>(picture.height());
    cinfo.input_components = 3;
    cinfo.in_color_space = JCS_RGB;
    jpeg_set_defaults(&cinfo);
    // Must follow jpeg_set_defaults, which sets a quality of its own. TRUE limits the quantization
    // tables to baseline values, matching -baseline in the cjpeg run.
    jpeg_set_quality(&cinfo, kQuality, TRUE);
    jpeg_start_compress(&cinfo, TRUE);
    while (cinfo.next_scanline < cinfo.image_height) {
      auto row = const_cast<JSAMPROW>(picture.constScanLine(static_cast<int>(cinfo.next_scanline)));
      jpeg_write_scanlines(&cinfo, &row, 1);
    }
    jpeg_finish_compress(&cinfo);
    jpeg_destroy_compress(&cinfo);
    benchmark::DoNotOptimize(buffer);
    // Destroying the compressor does not release the memory destination's buffer; that is left to
    // the caller.
    std::free(buffer);
  }
  state.counters["bytes"] = static_cast<double>(size);
}
BENCHMARK(BM_LibjpegAnchor)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(3);

void BM_CjpegProgram(benchmark::State& state) {
  if (QStandardPaths::findExecutable(QStringLiteral("cjpeg")).isEmpty()) {
    state.SkipWithError("cjpeg is not installed (libjpeg-turbo-progs)");
    return;
  }
  const QString ppm = workDir().filePath(QStringLiteral("bench.ppm"));
  const QString jpeg = workDir().filePath(QStringLiteral("bench.jpg"));
  // The library may call this function several times to settle the iteration count; the PPM file
  // is written once and reused.
  if (!QFile::exists(ppm) && !twelveMegapixels().save(ppm, "PPM")) {
    state.SkipWithError("cannot write the PPM picture");
    return;
  }
  const QStringList arguments{QStringLiteral("-quality"),
                              QString::number(kQuality),
                              QStringLiteral("-baseline"),
                              QStringLiteral("-outfile"),
                              jpeg,
                              ppm};
  for (auto _ : state) {
    QProcess cjpeg;
    cjpeg.start(QStringLiteral("cjpeg"), arguments);
    if (!cjpeg.waitForFinished(60000) || cjpeg.exitCode() != 0) {
      state.SkipWithError("cjpeg failed");
      return;
    }
  }
  state.counters["bytes"] = static_cast<double>(QFile(jpeg).size());
}
// The compression runs in a child process, whose CPU time is not counted here, so wall time is
// needed.
BENCHMARK(BM_CjpegProgram)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(3);

}  // namespace
