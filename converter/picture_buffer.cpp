/*
 * Gives pictures of 2 MiB or more a buffer aligned for huge pages, freed with the last QImage
 * sharing it; smaller ones use Qt's own allocation.
 */
#include "picture_buffer.h"

#include <sys/mman.h>

#include <cstdlib>

namespace keldoc {
namespace {

constexpr size_t kHugePage = size_t(2) << 20;

void freePixels(void* pixels) { std::free(pixels); }

}  // namespace

QImage allocatePicture(int width, int height, QImage::Format format) {
  const QImage probe(1, 1, format);
  const qsizetype bytesPerPixel = probe.depth() / 8;
  // Scanlines of a QImage start on 32-bit boundaries.
  const qsizetype stride = (qsizetype(width) * bytesPerPixel + 3) & ~qsizetype(3);
  const size_t size = size_t(stride) * size_t(height);
  if (size < kHugePage) return QImage(width, height, format);
  // The size is rounded up to a multiple of the alignment: 5 MiB of pixels take 6 MiB.
  void* pixels = std::aligned_alloc(kHugePage, (size + kHugePage - 1) / kHugePage * kHugePage);
  if (!pixels) return {};
  madvise(pixels, size, MADV_HUGEPAGE);
  return QImage(static_cast<uchar*>(pixels), width, height, stride, format, freePixels, pixels);
}

}  // namespace keldoc
