/*
 * Looks the paper code up as a Windows paper number, falling back to the book's own dimensions.
 */
#include "paper_layout.h"

#include <QPageSize>

#include "kel_book.h"

namespace keldoc {

QPageLayout paperLayout(const TKelBook& book) {
  QPageSize size(QPageSize::id(book.size()));
  // Code 0 takes the dimensions whatever the lookup gives.
  if (!size.isValid() || book.size() == 0)
    size = QPageSize(QSizeF(book.width(), book.height()), QPageSize::Millimeter);
  const auto orientation = book.orientation() == 1 ? QPageLayout::Portrait : QPageLayout::Landscape;
  return QPageLayout(size, orientation, QMarginsF());
}

}  // namespace keldoc
