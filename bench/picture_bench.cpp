// setImage (base64 text to a checked picture: all its data decoded at 1/8 of
// its size, kept as the preview) beside libjpeg-turbo decoding the same JPEG
// bytes at full size into a plain buffer. Target: setImage at most 1.15x.
#include <benchmark/benchmark.h>

#include <QImage>
#include <QRandomGenerator>
#include <cmath>
#include <vector>

#include "base64.h"
#include "jpeg_encoder.h"
#include "kel_book.h"

extern "C" {
#include <jpeglib.h>
}

namespace {

// A 12-megapixel picture with the smooth gradients and fine noise of a photograph.
const QByteArray& photoJpeg() {
  static const QByteArray bytes = [] {
    const int width = 4000, height = 3000;
    QImage image(width, height, QImage::Format_RGB888);
    QRandomGenerator random(42);
    for (int y = 0; y < height; ++y) {
      uchar* row = image.scanLine(y);
      for (int x = 0; x < width; ++x) {
        const int noise = int(random.bounded(24)) - 12;
        row[3 * x] = uchar(std::clamp(int(128 + 100 * std::sin(x / 300.0)) + noise, 0, 255));
        row[3 * x + 1] = uchar(std::clamp(int(128 + 90 * std::cos(y / 200.0)) + noise, 0, 255));
        row[3 * x + 2] = uchar(std::clamp((x + y) * 255 / (width + height) + noise, 0, 255));
      }
    }
    return keldoc::encodeJpeg(image, 90);
  }();
  return bytes;
}

void BM_PlainLibjpegDecode(benchmark::State& state) {
  const QByteArray& bytes = photoJpeg();
  for (auto _ : state) {
    jpeg_decompress_struct cinfo;
    jpeg_error_mgr err;
    cinfo.err = jpeg_std_error(&err);
    jpeg_create_decompress(&cinfo);
    jpeg_mem_src(&cinfo, reinterpret_cast<const unsigned char*>(bytes.constData()), bytes.size());
    jpeg_read_header(&cinfo, TRUE);
    cinfo.out_color_space = JCS_RGB;
    jpeg_start_decompress(&cinfo);
    const size_t stride = size_t(cinfo.output_width) * 3;
    std::vector<unsigned char> pixels(stride * cinfo.output_height);
    while (cinfo.output_scanline < cinfo.output_height) {
      JSAMPROW row = pixels.data() + stride * cinfo.output_scanline;
      jpeg_read_scanlines(&cinfo, &row, 1);
    }
    jpeg_finish_decompress(&cinfo);
    jpeg_destroy_decompress(&cinfo);
    benchmark::DoNotOptimize(pixels.data());
  }
}
BENCHMARK(BM_PlainLibjpegDecode)->Unit(benchmark::kMillisecond)->MinTime(2.0);

void BM_SetImage(benchmark::State& state) {
  const QByteArray text = keldoc::encodeBase64(photoJpeg()).toLatin1();
  for (auto _ : state) {
    keldoc::TKelBook book;
    keldoc::TKelImage* image = book.addImage();
    image->setImage(text);
    benchmark::DoNotOptimize(image->preview().constBits());
  }
}
BENCHMARK(BM_SetImage)->Unit(benchmark::kMillisecond)->MinTime(2.0);

}  // namespace
