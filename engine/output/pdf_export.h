#pragma once

#include <QString>
#include <functional>
#include <vector>

namespace keldoc {

class DrawingContext;

// Writes pages of the context's book (0-based indices, in the order given) to target as a
// vector PDF at the document's paper size; pageDone runs after each. Throws keldoc::Error
// naming the target when the PDF cannot be started, finished or written, and one of kind
// Cancelled, writing nothing, once the context's request is stopped.
void writePdf(DrawingContext& context, const QString& title, const std::vector<int>& pages,
              const QString& target, const std::function<void()>& pageDone = {});

}  // namespace keldoc
