#pragma once

#include <QImage>
#include <QMutex>
#include <QObject>
#include <QSet>
#include <QStringList>
#include <list>
#include <vector>

#include "cancel_flag.h"
#include "task_group.h"

namespace keldoc {

class SystemColors;
class TKelBook;
struct RegionalSettings;

// How a page is drawn for the screen: resolution, zoom, the fonts' resolution and the
// device-pixel ratio of the sharper bitmap.
struct PageScale {
  int dx = 0;
  int dy = 0;
  int zoom = 100;
  int fontPixelsPerInch = 96;
  qreal devicePixelRatio = 1;
  // When above 0, the drawn page is scaled down smoothly to this longer side: small pictures
  // of a page read better drawn larger and reduced than drawn at a tiny resolution.
  int reducedSide = 0;
  bool operator==(const PageScale&) const = default;
};

// Draws pages of the shown book on worker threads, each with its own drawing context over
// the shared, read-only book, and hands each page back on the owner's thread. The latest
// requests are drawn first, so scrolling fast draws where the user stopped.
class PageRenderer : public QObject {
  Q_OBJECT

 public:
  PageRenderer(const RegionalSettings& regional, const SystemColors& systemColors,
               QObject* parent = nullptr);
  ~PageRenderer() override;

  // Starts over with another book (none stops all drawing) or scale: stops the pages being
  // drawn, waits only for the objects in hand, and never delivers a page of the earlier book
  // or scale. The book must stay unchanged until the next call.
  void reset(const TKelBook* book, const PageScale& scale);
  const TKelBook* book() const { return job_.book; }
  const PageScale& scale() const { return job_.scale; }

  // Asks for page index once; it arrives through rendered() unless forgotten first.
  void request(int index);
  // Withdraws every request except those in `keep`: none of the others arrives, and those
  // being drawn stop.
  void forgetAllBut(const QSet<int>& keep);
  // Decodes the pictures of these pages into the book's cache at the size they will be drawn,
  // after every page asked for, in this order; pages given earlier and not yet started are
  // dropped. Nothing arrives.
  void warmPictures(const std::vector<int>& indexes);

 signals:
  // A page drawn for the current book and scale, with what drawing limits cut short.
  void rendered(int index, const QImage& image, const QStringList& notices);

 private:
  struct Job {
    const TKelBook* book = nullptr;
    PageScale scale;
    int generation = 0;
  };
  // One page being drawn or warmed, with the flag that stops it.
  struct Drawing {
    int index = 0;
    bool warming = false;
    CancelFlag stop;
  };
  // Registers a drawing of index, to be stopped when nobody wants it any more.
  Drawing& startDrawing(int index, bool warming);
  void finishDrawing(const Drawing& drawing);
  void renderNext(const Job& job);
  void warmNext(const Job& job);
  void deliver(int generation, int index, const QImage& image, const QStringList& notices);

  const RegionalSettings& regional_;
  const SystemColors& systemColors_;
  Job job_;
  // Indexes asked for and not yet delivered (owner's thread only).
  QSet<int> requested_;
  // Indexes not yet started, shared with the workers.
  QMutex queueMutex_;
  std::vector<int> queue_;
  std::vector<int> warmQueue_;   // pages whose pictures to decode, the next first
  std::list<Drawing> drawings_;  // running on the workers
  TaskGroup pool_{*QThreadPool::globalInstance()};
};

}  // namespace keldoc
