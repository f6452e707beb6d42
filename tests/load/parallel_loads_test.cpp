#include <gtest/gtest.h>
#include <sys/inotify.h>
#include <unistd.h>

#include <QFile>
#include <QUrl>
#include <atomic>
#include <random>
#include <thread>
#include <vector>

#include "document_loader.h"
#include "kel_text.h"
#include "test_support.h"

namespace keldoc {
namespace {

// Reports every open and read of one file, from any process.
class OpenWatch {
 public:
  explicit OpenWatch(const QString& path) : fd_(inotify_init1(IN_NONBLOCK | IN_CLOEXEC)) {
    inotify_add_watch(fd_, QFile::encodeName(path).constData(), IN_OPEN | IN_ACCESS);
  }
  ~OpenWatch() { ::close(fd_); }
  OpenWatch(const OpenWatch&) = delete;
  OpenWatch& operator=(const OpenWatch&) = delete;

  bool valid() const { return fd_ >= 0; }
  // Whether the file was opened or read since the last call.
  bool touched() const {
    alignas(inotify_event) char events[4096];
    bool any = false;
    while (::read(fd_, events, sizeof events) > 0) any = true;
    return any;
  }

 private:
  int fd_;
};

// Many loads at once, some of hostile documents naming a local file through an external
// entity, others of ordinary documents of random lengths that finish at random moments: no
// load, whatever the others do meanwhile, ever opens the named file.
TEST(ParallelLoads, NoLoadEverOpensAFileAnEntityNames) {
  test::DocumentDir dir;
  const QString canary = dir.write("canary.txt", QByteArray("CANARY"));
  OpenWatch watch(canary);
  ASSERT_TRUE(watch.valid());
  const QByteArray url = QUrl::fromLocalFile(canary).toEncoded();
  const QByteArray hostile = "<!DOCTYPE keldoc [<!ENTITY x SYSTEM \"" + url +
                             "\">]>\n<keldoc><page><text>&x;</text></page></keldoc>";
  const RegionalSettings regional = RegionalSettings::japanese();
  LoadOptions options;
  options.regional = &regional;

  constexpr int kHostileThreads = 8;
  constexpr int kLoadsEach = 1000;
  std::atomic<int> hostileRunning = kHostileThreads;
  std::atomic<int> leaks = 0;
  std::vector<std::thread> threads;
  for (int t = 0; t < kHostileThreads; ++t) {
    threads.emplace_back([&] {
      for (int i = 0; i < kLoadsEach; ++i) {
        try {
          const LoadResult loaded =
              loadBook(DocumentSource::bytes(hostile, QStringLiteral("hostile.keldoc")), options);
          for (const auto& object : loaded.book->page(0)->Items()) {
            const auto* text = dynamic_cast<const TKelText*>(object.get());
            if (text != nullptr && text->st().contains(QLatin1String("CANARY"))) ++leaks;
          }
        } catch (const Error&) {
        }
      }
      --hostileRunning;
    });
  }
  for (int t = 0; t < 4; ++t) {
    threads.emplace_back([&, seed = t] {
      std::mt19937 random(seed);
      while (hostileRunning > 0) {
        QByteArray pages;
        for (int n = int(random() % 20); n > 0; --n) pages += "<page><line x=\"1\"/></page>";
        const LoadResult loaded = loadBook(
            DocumentSource::bytes("<keldoc>" + pages + "</keldoc>", QStringLiteral("plain.keldoc")),
            options);
        EXPECT_FALSE(loaded.error);
      }
    });
  }
  for (std::thread& thread : threads) thread.join();

  EXPECT_EQ(leaks, 0);
  EXPECT_FALSE(watch.touched()) << "the file an entity names was opened";
  // The watch sees an open when there is one.
  QFile file(canary);
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  EXPECT_TRUE(watch.touched());
}

}  // namespace
}  // namespace keldoc
