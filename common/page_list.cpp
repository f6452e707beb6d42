/*
 * Turns a text such as 1,3-5,7-N into page ranges, or only checks its form when no page count is
 * known. Both entry points share one parser, which splits the text at commas and reads each end of
 * a range separately. Ranges keep the order they were written in and are neither merged nor
 * sorted.
 */
#include "page_list.h"

#include <QList>
#include <QString>
#include <algorithm>
#include <limits>
#include <optional>

#include "error.h"

namespace keldoc {
namespace {

Error notAPageList(QStringView text) {
  return Error(QStringLiteral("\"%1\" is not a page list (pages such as 1,3-5,7-N)").arg(text),
               ErrorKind::BadValue);
}

// One page number of a range: ASCII digits or "N"; empty means the given default end. Without
// a page count (none is known yet) only what no document has is refused: page 0.
int pageNumber(QStringView part, int missing, std::optional<int> pageCount, QStringView whole) {
  const int last = pageCount.value_or(std::numeric_limits<int>::max());
  if (part.isEmpty()) return missing;
  if (part == u"N" || part == u"n") return last;
  bool ok = true;
  // toLongLong alone would accept a sign; this also refuses the second dash of "1-2-3", whose end
  // part is "2-3".
  for (QChar c : part) ok = ok && c >= u'0' && c <= u'9';
  const qlonglong n = ok ? part.toLongLong(&ok) : 0;
  if (!ok) throw notAPageList(whole);
  if (n < 1)
    throw Error(QStringLiteral("page %1 is not a page: pages are numbered from 1").arg(part),
                ErrorKind::BadValue);
  // Without a count, a number too large for int is capped: 3000000000 becomes 2147483647.
  if (!pageCount) return int(std::min<qlonglong>(n, last));
  if (n > last) {
    throw Error(
        QStringLiteral("page %1 is not in the document, which has %2 page(s)").arg(part).arg(last),
        ErrorKind::BadValue);
  }
  return int(n);
}

std::vector<PageRange> parseRanges(QStringView text, std::optional<int> pageCount) {
  QString compact = text.toString();
  compact.remove(u' ');
  if (compact.isEmpty()) throw Error(QStringLiteral("the page list is empty"), ErrorKind::BadValue);
  const int last = pageCount.value_or(std::numeric_limits<int>::max());
  std::vector<PageRange> ranges;
  for (QStringView item : QStringView(compact).split(u',')) {
    const qsizetype dash = item.indexOf(u'-');
    const QStringView from = dash < 0 ? item : item.left(dash);
    const QStringView to = dash < 0 ? item : item.mid(dash + 1);
    if (from.isEmpty() && to.isEmpty()) throw notAPageList(text);
    // With 10 pages, "4" gives {4, 4}, "-4" gives {1, 4} and "7-" gives {7, 10}. An empty item, as
    // in "1,,2", was refused above.
    ranges.push_back({pageNumber(from, 1, pageCount, text), pageNumber(to, last, pageCount, text)});
  }
  return ranges;
}

}  // namespace

std::vector<PageRange> parsePageList(QStringView text, int pageCount) {
  return parseRanges(text, pageCount);
}

void checkPageList(QStringView text) { parseRanges(text, std::nullopt); }

}  // namespace keldoc
