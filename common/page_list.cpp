#include "page_list.h"

#include <QList>
#include <QString>

#include "error.h"

namespace keldoc {
namespace {

Error notAPageList(QStringView text) {
  return Error(QStringLiteral("\"%1\" is not a page list (pages such as 1,3-5,7-N)").arg(text),
               ErrorKind::BadValue);
}

// One page number of a range: ASCII digits or "N"; empty means the given default end.
int pageNumber(QStringView part, int missing, int pageCount, QStringView whole) {
  if (part.isEmpty()) return missing;
  if (part == u"N" || part == u"n") return pageCount;
  bool ok = true;
  for (QChar c : part) ok = ok && c >= u'0' && c <= u'9';
  const qlonglong n = ok ? part.toLongLong(&ok) : 0;
  if (!ok) throw notAPageList(whole);
  if (n < 1 || n > pageCount) {
    throw Error(QStringLiteral("page %1 is not in the document, which has %2 page(s)")
                    .arg(part)
                    .arg(pageCount),
                ErrorKind::BadValue);
  }
  return int(n);
}

}  // namespace

std::vector<PageRange> parsePageList(QStringView text, int pageCount) {
  QString compact = text.toString();
  compact.remove(u' ');
  if (compact.isEmpty()) throw Error(QStringLiteral("the page list is empty"), ErrorKind::BadValue);
  std::vector<PageRange> ranges;
  for (QStringView item : QStringView(compact).split(u',')) {
    const qsizetype dash = item.indexOf(u'-');
    const QStringView from = dash < 0 ? item : item.left(dash);
    const QStringView to = dash < 0 ? item : item.mid(dash + 1);
    if (from.isEmpty() && to.isEmpty()) throw notAPageList(text);
    ranges.push_back(
        {pageNumber(from, 1, pageCount, text), pageNumber(to, pageCount, pageCount, text)});
  }
  return ranges;
}

}  // namespace keldoc
