/*
 * Checks how parsePageList turns text into page ranges for a document of ten pages, and which
 * texts make it throw Error.
 */
#include "page_list.h"

#include <gtest/gtest.h>

#include "error.h"

namespace keldoc {
namespace {

struct ListCase {
  const char* text;
  std::vector<PageRange> ranges;
};

TEST(PageList, ReadsNumbersRangesAndTheLastPage) {
  // An open end is filled in from the document: 7- gives 7 to 10 and -3 gives 1 to 3. Reversed and
  // repeated ranges stay as written, so 5-3 keeps its descending order.
  const ListCase cases[] = {
      {"3", {{3, 3}}},           {"1,3-4", {{1, 1}, {3, 4}}},
      {"7-", {{7, 10}}},         {"-3", {{1, 3}}},
      {"N", {{10, 10}}},         {"2-N", {{2, 10}}},
      {"5-3", {{5, 3}}},         {" 1 , 2 ", {{1, 1}, {2, 2}}},
      {"2,2", {{2, 2}, {2, 2}}},
  };
  for (const ListCase& c : cases) {
    EXPECT_EQ(parsePageList(QString::fromUtf8(c.text), 10), c.ranges) << c.text;
  }
}

TEST(PageList, RefusesWhatIsNoPageList) {
  for (const char* text :
       {"", "0", "11", "1,,2", "-", "a", "1-2-3", "+1", "1.5", "１", "99999999999"}) {
    EXPECT_THROW(parsePageList(QString::fromUtf8(text), 10), Error) << text;
  }
  try {
    parsePageList(u"12", 10);
  } catch (const Error& e) {
    EXPECT_EQ(e.message(), "page 12 is not in the document, which has 10 page(s)");
  }
}

}  // namespace
}  // namespace keldoc
