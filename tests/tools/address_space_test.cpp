/*
 * Renders one very large page in a child process whose address space is capped, then checks the
 * exit code, standard error and picture size. The cap is set inside the child alone, so the test
 * process itself stays unlimited. Builds with AddressSanitizer skip the test.
 */
#include <gtest/gtest.h>
#include <sys/resource.h>

#include <QBuffer>
#include <QImageReader>

#include "test_support.h"
#include "tool_process.h"

namespace keldoc::test {
namespace {

#if defined(__SANITIZE_ADDRESS__)
constexpr bool kAddressSanitizer = true;
#elif defined(__has_feature)
constexpr bool kAddressSanitizer = __has_feature(address_sanitizer);
#else
constexpr bool kAddressSanitizer = false;
#endif

// What `ulimit -v 2000000` allows a shell's children: 2,000,000 KiB of address space.
void limitAddressSpace() {
  const rlim_t bytes = rlim_t(2000000) * 1024;
  // Soft and hard limit are equal, 2,048,000,000 bytes, so an unprivileged child cannot raise its
  // own limit again.
  const rlimit limit{bytes, bytes};
  ::setrlimit(RLIMIT_AS, &limit);
}

TEST(AddressSpace, APageOfAGigabyteRendersUnderAnAddressSpaceLimit) {
  if (kAddressSanitizer)
    GTEST_SKIP() << "AddressSanitizer maps terabytes of shadow memory: no process of this build "
                    "runs under a limit on address space";
  // A5 at 2400 dpi: 13984 x 19843 pixels, 1.1 GB as one picture, drawn in bands on two threads.
  // A diagonal crosses every band.
  DocumentDir dir;
  const QString path = dir.write(
      QStringLiteral("a5.keldoc"),
      QStringLiteral("<keldoc papersize=\"11\"><page>"
                     "<line x=\"5\" y=\"5\" width=\"138\" height=\"200\" weight=\"1\"/>"
                     "<rect x=\"40\" y=\"100\" width=\"60\" height=\"10\" fill=\"black\"/>"
                     "</page></keldoc>"));
  const QStringList args{QStringLiteral("render"), path,
                         QStringLiteral("-o"),     QStringLiteral("-"),
                         QStringLiteral("--dpi"),  QStringLiteral("2400"),
                         QStringLiteral("-j"),     QStringLiteral("2")};
  // The modifier runs in the child between fork and exec, and the limit survives the exec.
  const ToolRun run =
      tool(args, [](QProcess& process) { process.setChildProcessModifier(limitAddressSpace); });
  ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
  EXPECT_EQ(run.err, "");
  QBuffer png;
  png.setData(run.out);
  png.open(QIODevice::ReadOnly);
  // Asking the reader for the size takes it from the PNG header, without decoding a gigabyte here.
  // 148 mm at 2400 dpi is 13984.25 pixels, and 210 mm is 19842.5.
  EXPECT_EQ(QImageReader(&png, "png").size(), QSize(13984, 19843));
}

}  // namespace
}  // namespace keldoc::test
