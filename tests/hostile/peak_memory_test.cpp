#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <functional>

#include "gui_app.h"
#include "hostile_documents.h"
#include "kel_book.h"
#include "load_file.h"
#include "page_raster.h"
#include "regional_settings.h"
#include "test_drawing.h"
#include "test_support.h"

// Freed memory that AddressSanitizer holds back stays resident and would count as peak memory
// here; a small quarantine keeps the measure close to what the code keeps.
extern "C" const char* __asan_default_options() { return "quarantine_size_mb=8"; }

namespace keldoc {
namespace {

// How far the peak resident memory of a child process rises above what it
// held when it started, while it runs `action`; -1 when the child fails.
long peakGrowthKiB(const std::function<void()>& action) {
  int pipeEnds[2];
  if (::pipe(pipeEnds) != 0) return -1;
  const pid_t child = ::fork();
  if (child == 0) {
    rusage before{}, after{};
    ::getrusage(RUSAGE_SELF, &before);
    action();
    ::getrusage(RUSAGE_SELF, &after);
    const long growth = after.ru_maxrss - before.ru_maxrss;
    const bool sent = ::write(pipeEnds[1], &growth, sizeof growth) == sizeof growth;
    ::_exit(sent ? 0 : 1);
  }
  ::close(pipeEnds[1]);
  long growth = -1;
  if (::read(pipeEnds[0], &growth, sizeof growth) != sizeof growth) growth = -1;
  ::close(pipeEnds[0]);
  int status = 0;
  ::waitpid(child, &status, 0);
  return WIFEXITED(status) && WEXITSTATUS(status) == 0 ? growth : -1;
}

TEST(PeakMemory, PicturesDeclaringHugeSizesAreRefusedBeforeAllocating) {
  test::DocumentDir dir;
  const QByteArray documents[] = {
      test::documentWithPicture(test::jpegDeclaring(65000, 65000)),
      test::documentWithAPictureShortOfItsData(),
      test::documentWithPicture(test::jpegDeclaring(16384, 16384, true)),
  };
  for (const QByteArray& document : documents) {
    const QString path = dir.write(QStringLiteral("huge.keldoc"), document);
    const long growth = peakGrowthKiB([&] {
      try {
        const LoadResult loaded = test::loadFile(path, RegionalSettings::japanese());
      } catch (const Error&) {
      }
    });
    ASSERT_GE(growth, 0);
    std::printf("peak memory growth: %ld KiB\n", growth);
    EXPECT_LT(growth, 100 * 1024);
  }
}

TEST(PeakMemory, WrappedTextsInManyFacesOnOnePage) {
  ensureGuiApp();
  QByteArray texts;
  for (int i = 0; i < 2000; ++i) {
    texts += QStringLiteral(
                 "<text x=\"1\" y=\"1\" width=\"50\" height=\"9\" wrap=\"1\" "
                 "font=\"Face %1\">あa</text>")
                 .arg(i)
                 .toUtf8();
  }
  test::DocumentDir dir;
  const QString path =
      dir.write(QStringLiteral("faces.keldoc"), "<keldoc><page>" + texts + "</page></keldoc>");
  const long growth = peakGrowthKiB([&] {
    const LoadResult loaded = test::loadFile(path, RegionalSettings::japanese());
    TestContext test(*loaded.book);
    renderPage(test.context, 0, 96, 96, 100, 96);
  });
  ASSERT_GE(growth, 0);
  std::printf("peak memory growth: %ld KiB\n", growth);
  EXPECT_LT(growth, 100 * 1024);
}

}  // namespace
}  // namespace keldoc
