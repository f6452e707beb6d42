#pragma once

#include <QString>
#include <memory>
#include <mutex>
#include <span>
#include <vector>

#include "kel_image.h"
#include "kel_page.h"
#include "picture_cache.h"
#include "string_pool.h"

namespace keldoc {

// One document: the paper, the pages, the named frames and the pictures.
class TKelBook {
 public:
  // The book's decoded pictures go into `pictures`, which other books may share; a book
  // given none has a cache of its own at the default bound.
  explicit TKelBook(std::shared_ptr<PictureCache> pictures = std::make_shared<PictureCache>());
  virtual ~TKelBook();
  TKelBook(const TKelBook&) = delete;
  TKelBook& operator=(const TKelBook&) = delete;

  TKelPage* addPage();
  TKelPage* addFrame();
  TKelImage* addImage();

  // The item at the 0-based index, or null when out of range.
  TKelPage* page(int n) const;
  TKelPage* frame(int n) const;
  TKelImage* image(int n) const;

  const std::vector<std::unique_ptr<TKelPage>>& frames() const { return FFrame; }
  const std::vector<std::unique_ptr<TKelImage>>& images() const { return FImage; }

  // Every frame, or picture, of the name in document order: what references draw. Found
  // through an index built on first use, so that a reference does not scan every frame; any
  // thread may ask once the book is complete.
  std::span<const TKelPage* const> framesNamed(const QString& name) const;
  std::span<const TKelImage* const> imagesNamed(const QString& name) const;
  // A frame or picture was added or renamed: the index is built again when next asked.
  void namesChanged();

  int count() const { return fn; }

  // Paper-size code (the printer driver's paper number). Setting one of the
  // five known codes also sets width and height; any other code keeps them.
  int size() const { return FSize; }
  void setSize(int code);

  // The upright (portrait) sheet in millimetres.
  double width() const { return FWidth; }
  void setWidth(double mm) { FWidth = mm; }
  double height() const { return FHeight; }
  void setHeight(double mm) { FHeight = mm; }

  // 1 is portrait; every other value is landscape.
  int orientation() const { return FOrientation; }
  void setOrientation(int o) { FOrientation = o; }

  // The sheet as laid out: width and height exchanged in landscape.
  double pageWidth() const { return FOrientation == 1 ? FWidth : FHeight; }
  double pageHeight() const { return FOrientation == 1 ? FHeight : FWidth; }

  // The strings the book's objects share.
  StringPool& strings() { return FStrings; }

  // The book's pictures decoded for drawing, shared by every thread that draws the book.
  PictureCache& pictureCache() const { return *FPictureCache; }

 private:
  std::vector<std::unique_ptr<TKelPage>> FPage;
  std::vector<std::unique_ptr<TKelPage>> FFrame;
  std::vector<std::unique_ptr<TKelImage>> FImage;
  struct NameIndex;
  const NameIndex& nameIndex() const;
  mutable std::unique_ptr<const NameIndex> FNameIndex;
  mutable std::mutex FNameIndexMutex;
  int fn = 0;
  int FSize = 0;
  double FWidth = 0;
  double FHeight = 0;
  int FOrientation = 1;
  StringPool FStrings;
  const std::shared_ptr<PictureCache> FPictureCache;
};

}  // namespace keldoc
