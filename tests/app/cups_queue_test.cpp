#include "cups_queue.h"

#include <gtest/gtest.h>

namespace keldoc {
namespace {

// Resolutions as PPD and IPP options write them, to dots per inch along the finer direction.
TEST(CupsQueue, ResolutionOptionsAreReadInDotsPerInch) {
  const struct {
    const char* value;
    std::optional<int> dotsPerInch;
  } cases[] = {
      {"300dpi", 300},           {"600x1200dpi", 1200},
      {"1200x600dpi", 1200},     {"118dpcm", 300},
      {"", std::nullopt},        {"300", std::nullopt},
      {"0dpi", std::nullopt},    {"-300dpi", std::nullopt},
      {"300 dpi", std::nullopt}, {"99999999dpi", std::nullopt},
  };
  for (const auto& c : cases)
    EXPECT_EQ(parseResolution(QString::fromLatin1(c.value)), c.dotsPerInch) << c.value;
}

}  // namespace
}  // namespace keldoc
