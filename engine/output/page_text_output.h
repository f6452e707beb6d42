#pragma once

#include <QIODevice>
#include <vector>

namespace keldoc {

class DrawingContext;
class SystemColors;
class TKelBook;

enum class TextForm {
  Plain,        // the lines as the layout breaks them, a form feed after each page
  Json,         // every line's font and colour and every character's box in millimetres
  CompactJson,  // the same without spaces or line breaks, for the wire
};

// The text that `pages` (0-based, in this order) of the context's book draw. Stops before a
// page once the context's request is stopped: returns how many of the pages were written whole.
size_t writeDocumentText(const TKelBook& book, DrawingContext& context,
                         const std::vector<int>& pages, TextForm form, const SystemColors& colors,
                         QIODevice& out);

}  // namespace keldoc
