/*
 * Checks the in-memory book: its defaults, paper sizes and orientation, its lists of pages, frames
 * and images, lookup by name, and the order in which it frees its contents. Objects made through
 * the book's add methods are used through plain pointers and never deleted here, since the book
 * owns them. Probe, an object that records its own destruction, makes the freeing order visible.
 */
#include <gtest/gtest.h>

#include <vector>

#include "kel_book.h"

namespace keldoc {
namespace {

// Logs its destruction.
class Probe : public TVKelDocC {
 public:
  Probe(TKelPage* parent, std::vector<int>& log, int id) : TVKelDocC(parent), log_(log), id_(id) {}
  // Logs the negative id. log_ is a reference, so the vector has to outlive the book that holds
  // the probe.
  ~Probe() override { log_.push_back(-id_); }
  void accept(TKelObjectVisitor&) const override {}

 private:
  std::vector<int>& log_;
  int id_;
};

TEST(Book, NewBookIsEmptyA4Portrait) {
  TKelBook book;
  EXPECT_EQ(book.count(), 0);
  EXPECT_EQ(book.size(), 9);
  EXPECT_EQ(book.width(), 210);
  EXPECT_EQ(book.height(), 297);
  EXPECT_EQ(book.orientation(), 1);
  EXPECT_EQ(book.page(0), nullptr);
}

TEST(Book, PaperCodesSetTheUprightSheet) {
  struct Case {
    int code;
    double width, height;
  };
  // The order matters: code 10 comes right after 13, so the 182 x 257 it expects is carried over,
  // while size() still reports 10.
  const Case cases[] = {{8, 297, 420},  {9, 210, 297},  {11, 148, 210},
                        {12, 257, 364}, {13, 182, 257}, {10, 182, 257}};  // 10 keeps the previous
  TKelBook book;
  for (const Case& c : cases) {
    book.setSize(c.code);
    EXPECT_EQ(book.size(), c.code);
    EXPECT_EQ(book.width(), c.width) << c.code;
    EXPECT_EQ(book.height(), c.height) << c.code;
  }
}

TEST(Book, EveryOrientationButOneIsLandscape) {
  TKelBook book;
  // pageWidth() and pageHeight() follow the orientation; width() stays that of the upright sheet.
  for (int orientation : {2, 0, -1}) {
    book.setOrientation(orientation);
    EXPECT_EQ(book.pageWidth(), 297);
    EXPECT_EQ(book.pageHeight(), 210);
    EXPECT_EQ(book.width(), 210);
  }
  book.setOrientation(1);
  EXPECT_EQ(book.pageWidth(), 210);
}

TEST(Book, ListsAndIndexRanges) {
  TKelBook book;
  TKelPage* first = book.addPage();
  TKelPage* frame = book.addFrame();
  TKelImage* image = book.addImage();
  EXPECT_EQ(book.count(), 1);  // frames do not count
  EXPECT_EQ(book.page(0), first);
  EXPECT_EQ(book.page(book.count()), nullptr);
  EXPECT_EQ(book.frame(0), frame);
  EXPECT_EQ(book.frame(-1), nullptr);
  EXPECT_EQ(book.image(0), image);
  EXPECT_EQ(book.image(1), nullptr);
  EXPECT_EQ(first->parent(), &book);
  EXPECT_EQ(image->book(), &book);
  EXPECT_EQ(frame->PageNum(), 0);
}

TEST(Book, FindsFramesAndPicturesByNameInDocumentOrderAsTheyChange) {
  TKelBook book;
  TKelPage* a = book.addFrame();
  a->setName("head");
  TKelPage* b = book.addFrame();
  b->setName("foot");
  book.addImage()->setName("logo");
  // begin() and end() come from separate calls, so both must refer to the same stored list.
  EXPECT_EQ(std::vector(book.framesNamed("head").begin(), book.framesNamed("head").end()),
            std::vector<const TKelPage*>{a});
  EXPECT_TRUE(book.framesNamed("HEAD").empty());
  // A rename has to move b between lists: "foot" ends up empty, and b takes its place between a
  // and c.
  b->setName("head");
  TKelPage* c = book.addFrame();
  c->setName("head");
  EXPECT_EQ(std::vector(book.framesNamed("head").begin(), book.framesNamed("head").end()),
            (std::vector<const TKelPage*>{a, b, c}));
  EXPECT_TRUE(book.framesNamed("foot").empty());
  EXPECT_EQ(book.imagesNamed("logo").size(), 1u);
  EXPECT_TRUE(book.imagesNamed("head").empty());
}

TEST(Book, FreesPagesThenFramesEachObjectOnceFromTheLast) {
  std::vector<int> log;
  {
    TKelBook book;
    for (int p = 0; p < 2; ++p) {
      TKelPage* page = book.addPage();
      // The ids carry the page in the tens: 11 and 12 on the first, 21 and 22 on the second.
      page->add(std::make_unique<Probe>(page, log, 10 * (p + 1) + 1));
      page->add(std::make_unique<Probe>(page, log, 10 * (p + 1) + 2));
    }
    TKelPage* frame = book.addFrame();
    frame->add(std::make_unique<Probe>(frame, log, 31));
  }
  // Read after the inner scope has destroyed the book. The last page goes first and its last
  // object before the other, then the frame's.
  EXPECT_EQ(log, (std::vector<int>{-22, -21, -12, -11, -31}));
}

}  // namespace
}  // namespace keldoc
