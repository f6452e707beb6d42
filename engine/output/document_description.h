#pragma once

#include <QIODevice>
#include <vector>

#include "document_loader.h"

namespace keldoc {

// The document as JSON: its settings, paper, pictures, frames and the objects of `pages`
// (0-based, in this order). Written while the book is walked, members in key order as
// QJsonObject has them.
void describeDocument(const LoadResult& document, const std::vector<int>& pages, QIODevice& out);

}  // namespace keldoc
