#pragma once

#include <QIODevice>
#include <QString>
#include <functional>
#include <vector>

namespace keldoc {

class TKelBook;

// Draws pages of a book (0-based indices, in the order given) into a vector PDF
// at the document's paper size; pageDone runs after each. Throws keldoc::Error
// when the PDF cannot be started or finished.
void writePdf(const TKelBook& book, const QString& title, const std::vector<int>& pages,
              QIODevice& device, const std::function<void()>& pageDone = {});

}  // namespace keldoc
