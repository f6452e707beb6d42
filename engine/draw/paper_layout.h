#pragma once

#include <QPageLayout>

namespace keldoc {

class TKelBook;

// The document's paper as a page layout with no margins: the five known
// paper codes by their standard size (12 and 13 are the JIS B sizes), any
// other code by the book's dimensions; landscape for every orientation but 1.
QPageLayout paperLayout(const TKelBook& book);

}  // namespace keldoc
