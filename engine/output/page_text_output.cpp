#include "page_text_output.h"

#include <cmath>
#include <optional>

#include "drawing_context.h"
#include "json_writer.h"
#include "kel_book.h"
#include "page_text_cache.h"
#include "text_capture_surface.h"

namespace keldoc {
namespace {

// Millimetres to the micrometre: finer than any layout places a character.
double micrometres(double mm) { return std::round(mm * 1000) / 1000; }

void writePoints(JsonWriter& json, std::initializer_list<QPointF> points) {
  json.beginArray();
  for (const QPointF& p : points) {
    json.value(micrometres(p.x()));
    json.value(micrometres(p.y()));
  }
  json.endArray();
}

// One line with its font and every character's cell, members in key order.
void writeLine(JsonWriter& json, const PageText& text, int index) {
  const TextLine& line = text.lines[size_t(index)];
  json.beginObject();
  json.member("angle", line.angle);
  json.member("bold", line.bold);
  json.key("chars");
  json.beginArray();
  for (int i = line.firstChar; i < line.firstChar + line.charCount; ++i) {
    const TextChar& c = text.chars[size_t(i)];
    const QRectF box = c.bounds();
    json.beginObject();
    // The bounds as left, top, right, bottom; the quad as the cell's corners in its own
    // direction, which a turned line needs.
    json.key("box");
    writePoints(json, {box.topLeft(), box.bottomRight()});
    json.member("c", c.text());
    json.key("quad");
    writePoints(json, {c.quad[0], c.quad[1], c.quad[2], c.quad[3]});
    json.endObject();
  }
  json.endArray();
  json.member("color", QColor(line.color).name().toUpper());
  json.member("font", line.font);
  json.member("italic", line.italic);
  json.member("size", micrometres(line.size));
  json.member("text", text.lineText(index));
  json.endObject();
}

void writePage(JsonWriter& json, const TKelBook& book, int index, const PageText& text) {
  json.beginObject();
  json.key("blocks");
  json.beginArray();
  for (const TextBlock& block : text.blocks) {
    json.beginObject();
    json.key("lines");
    json.beginArray();
    for (int line = block.firstLine; line < block.firstLine + block.lineCount; ++line)
      writeLine(json, text, line);
    json.endArray();
    json.endObject();
  }
  json.endArray();
  json.member("height", book.pageHeight());
  json.member("page", index + 1);
  json.member("width", book.pageWidth());
  json.endObject();
}

}  // namespace

size_t writeDocumentText(const TKelBook& book, DrawingContext& context,
                         const std::vector<int>& pages, TextForm form, const SystemColors& colors,
                         QIODevice& out) {
  // One surface for every page, so that each face is measured once.
  TextCaptureSurface surface(kPaperTextScale.dpi, kPaperTextScale.fontPixelsPerInch,
                             kPaperTextScale.zoom, colors);
  // Each page's text, unless the request was stopped before the page was whole.
  size_t written = 0;
  const auto capture = [&](int index) -> std::optional<PageText> {
    PageText text = CapturePageText(context, surface, index);
    if (context.cancelled()) return std::nullopt;
    return text;
  };
  if (form != TextForm::Plain) {
    JsonWriter json(out, form == TextForm::CompactJson ? JsonWriter::Layout::Compact
                                                       : JsonWriter::Layout::Indented);
    json.beginObject();
    json.key("pages");
    json.beginArray();
    for (; written < pages.size(); ++written) {
      const std::optional<PageText> text = capture(pages[written]);
      if (!text) return written;
      writePage(json, book, pages[written], *text);
    }
    json.endArray();
    json.endObject();
    json.flush();
  } else {
    for (; written < pages.size(); ++written) {
      const std::optional<PageText> text = capture(pages[written]);
      if (!text) return written;
      out.write((text->plainText() + u'\f').toUtf8());
    }
  }
  return written;
}

}  // namespace keldoc
