/*
 * Checks how PictureCache holds decoded pictures: what it keeps, what it drops when its byte bound
 * is reached, and how books and threads share it. Pictures are made in memory by addPicture and
 * asked for at a scale in eighths. Since decoded() returns shared pointers, comparing two results
 * tells a cached picture from a fresh decoding. Several tests depend on the order of the calls,
 * because each use makes a picture the most recent.
 */
#include "picture_cache.h"

#include <gtest/gtest.h>

#include <thread>

#include "base64.h"
#include "error.h"
#include "jpeg_encoder.h"
#include "kel_book.h"

namespace keldoc {
namespace {

// A picture of 160 x 120 pixels: 40 x 30 at 2/8, 4,800 bytes decoded.
TKelImage* addPicture(TKelBook& book, QColor colour) {
  QImage pixels(160, 120, QImage::Format_RGB888);
  pixels.fill(colour);
  TKelImage* picture = book.addImage();
  picture->setImage(encodeBase64(encodeJpeg(pixels, 90)).toLatin1());
  return picture;
}

TEST(PictureCache, KeepsTheMostRecentlyUsedWithinItsBound) {
  // Two pictures take 9600 bytes; a third would make 14400, so one has to go.
  TKelBook book(std::make_shared<PictureCache>(10000));  // two pictures at 2/8
  TKelImage* a = addPicture(book, Qt::red);
  TKelImage* b = addPicture(book, Qt::green);
  TKelImage* c = addPicture(book, Qt::blue);
  PictureCache& cache = book.pictureCache();
  const auto firstA = cache.decoded(*a, 2);
  EXPECT_EQ(firstA->size(), QSize(40, 30));
  const auto firstB = cache.decoded(*b, 2);
  EXPECT_EQ(cache.bytes(), 9600);
  EXPECT_EQ(cache.decoded(*a, 2), firstA);  // a used again: b is now the oldest
  cache.decoded(*c, 2);
  EXPECT_EQ(cache.bytes(), 9600);
  EXPECT_EQ(cache.decoded(*a, 2), firstA);
  // firstB still keeps the old pixels alive, so the new decoding cannot land at the same address
  // and the pointers must differ.
  EXPECT_NE(cache.decoded(*b, 2), firstB);  // b went and is decoded again
  EXPECT_LE(cache.bytes(), cache.maxBytes());
  // Each scale is a picture of its own; the eighth is the preview, never held.
  EXPECT_EQ(cache.decoded(*a, 4)->size(), QSize(80, 60));
  // Compares the pixels through the pointer, not the pointers themselves.
  EXPECT_EQ(*cache.decoded(*a, 1), a->preview());
  EXPECT_LE(cache.bytes(), cache.maxBytes());
}

TEST(PictureCache, PictureLargerThanTheBoundIsDecodedForTheCallerAlone) {
  TKelBook book(std::make_shared<PictureCache>(10000));
  TKelImage* a = addPicture(book, Qt::red);
  TKelImage* b = addPicture(book, Qt::green);
  const auto small = book.pictureCache().decoded(*b, 2);
  // At full size the picture takes 160 x 120 x 4 = 76800 bytes, far over the bound. Holding it
  // would mean dropping b for nothing.
  const auto pixels = book.pictureCache().decoded(*a, 8);
  EXPECT_EQ(pixels->size(), QSize(160, 120));
  // JPEG is lossy, so the red is checked within a tolerance.
  EXPECT_NEAR(pixels->pixelColor(80, 60).red(), 254, 2);
  // The pictures held stay.
  EXPECT_EQ(book.pictureCache().bytes(), 4800);
  EXPECT_EQ(book.pictureCache().decoded(*b, 2), small);
}

TEST(PictureCache, BooksSharingACacheShareItsBound) {
  const auto cache = std::make_shared<PictureCache>(10000);  // two pictures at 2/8
  TKelBook first(cache), second(cache);
  TKelImage* a = addPicture(first, Qt::red);
  TKelImage* b = addPicture(second, Qt::green);
  TKelImage* c = addPicture(second, Qt::blue);
  const auto firstA = cache->decoded(*a, 2);
  cache->decoded(*b, 2);
  // a is the least recently used of the three, so it goes although it belongs to the other book.
  cache->decoded(*c, 2);
  // The second book's pictures pushed the first book's out: one bound for both.
  EXPECT_EQ(cache->bytes(), 9600);
  EXPECT_NE(cache->decoded(*a, 2), firstA);
  EXPECT_EQ(cache->bytes(), 9600);
}

TEST(PictureCache, ABooksPicturesLeaveTheCacheWithIt) {
  const auto cache = std::make_shared<PictureCache>();
  TKelBook kept(cache);
  TKelImage* a = addPicture(kept, Qt::red);
  const auto keptPixels = cache->decoded(*a, 2);
  {
    TKelBook closed(cache);
    TKelImage* b = addPicture(closed, Qt::green);
    cache->decoded(*b, 2);
    cache->decoded(*b, 4);
    // One picture from the kept book, then b at 2/8 and at 4/8 (80 x 60 x 4 = 19200). Closing the
    // book must remove both entries of b.
    EXPECT_EQ(cache->bytes(), 4800 + 4800 + 19200);
  }
  EXPECT_EQ(cache->bytes(), 4800);
  EXPECT_EQ(cache->decoded(*a, 2), keptPixels);
  // The cache works on as before.
  TKelBook next(cache);
  EXPECT_EQ(cache->decoded(*addPicture(next, Qt::blue), 2)->size(), QSize(40, 30));
  EXPECT_EQ(cache->bytes(), 9600);
}

TEST(PictureCache, ThreadsAskingAtOnceShareOneDecoding) {
  TKelBook book;
  TKelImage* a = addPicture(book, Qt::red);
  std::shared_ptr<const QImage> seen[4];
  {
    std::vector<std::jthread> threads;
    // Each thread writes its own element of seen, so the writes need no lock. The jthreads join
    // when the vector goes out of scope, before seen is read.
    for (auto& s : seen) threads.emplace_back([&] { s = book.pictureCache().decoded(*a, 8); });
  }
  for (const auto& s : seen) EXPECT_EQ(s, seen[0]);
}

TEST(PictureCache, BoundComesFromTheEnvironmentInMegabytes) {
  // Zero is a valid bound, while empty, negative and partly numeric text falls back to the
  // default: "12MB" is not read as 12. 64 shifted left by 20 is 67108864 bytes.
  const struct {
    const char* value;
    qint64 bytes;
  } cases[] = {{"64", qint64(64) << 20},
               {"0", 0},
               {"", PictureCache::kDefaultBytes},
               {"-3", PictureCache::kDefaultBytes},
               {"12MB", PictureCache::kDefaultBytes}};
  for (const auto& c : cases) {
    qputenv("KELDOC_PICTURE_CACHE_MB", c.value);
    EXPECT_EQ(PictureCacheBytesFromEnvironment(), c.bytes) << c.value;
  }
  // The environment belongs to the whole process, so the variable is removed for later tests,
  // which also gives the case of no variable at all.
  qunsetenv("KELDOC_PICTURE_CACHE_MB");
  EXPECT_EQ(PictureCacheBytesFromEnvironment(), PictureCache::kDefaultBytes);
}

}  // namespace
}  // namespace keldoc
