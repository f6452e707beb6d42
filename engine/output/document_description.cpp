/*
 * Streams a loaded document to a device as one JSON object, each value being written as it is
 * read. describeDocument lays out the top level and passes each frame and each requested page to
 * describeObjects, which has describe write the items one by one. JsonWriter does not sort, so the
 * order of the calls is the order of the output: a new member must be added at its alphabetical
 * place within its object.
 */
#include "document_description.h"

#include <cstdio>
#include <string>

#include "json_writer.h"
#include "kel_book.h"
#include "kel_references.h"
#include "kel_shapes.h"
#include "kel_text.h"

namespace keldoc {
namespace {

// "#RRGGBB", "system:N", "none" or "default".
std::string colorName(TColor c) {
  if (c == clNone) return "none";
  if (c == clDefault) return "default";
  // The longest result, "system:255", takes 11 bytes with its terminator.
  char name[16];
  // Red sits in the low byte and blue in the third, so 0x000080FF becomes "#FF8000". A system
  // colour keeps its index in the low byte, printed in decimal.
  if ((c & 0xFF000000) == clSystemColor)
    std::snprintf(name, sizeof name, "system:%u", unsigned(c & 0xFF));
  else
    std::snprintf(name, sizeof name, "#%02X%02X%02X", unsigned(c & 0xFF), unsigned((c >> 8) & 0xFF),
                  unsigned((c >> 16) & 0xFF));
  return name;
}

void describePen(JsonWriter& json, const char* name, const TKelPen& pen) {
  json.key(name);
  json.beginObject();
  json.member("color", colorName(pen.color));
  json.member("style", int(pen.style));
  json.endObject();
}

// One object's members, in key order as QJsonObject writes them.
void describe(JsonWriter& json, const TVKelDocC& object) {
  json.beginObject();
  if (const auto* text = dynamic_cast<const TKelText*>(&object)) {
    const TKelFont& font = text->font();
    json.member("align", text->align());
    json.member("clip", text->clip());
    json.key("font");
    json.beginObject();
    json.member("bold", font.bold);
    json.member("color", colorName(font.color));
    json.member("italic", font.italic);
    json.member("name", font.name);
    json.member("size", font.size);
    json.endObject();
    json.member("height", text->height());
    json.member("kind", "text");
    json.member("orientation", text->orientation());
    json.member("text", text->st());
    json.member("valign", text->valign());
    json.member("width", text->width());
    json.member("wrap", text->wrap());
  } else if (const auto* line = dynamic_cast<const TKelLine*>(&object)) {
    // One class serves both shapes: a non-empty style makes it a rectangle, which alone gets a
    // brush. The brush is written first because its key sorts before "height".
    const bool rect = !line->style().isEmpty();
    if (rect) {
      json.key("brush");
      json.beginObject();
      json.member("color", colorName(line->Brush().color));
      json.member("style", int(line->Brush().style));
      json.endObject();
    }
    json.member("height", line->height());
    json.member("kind", rect ? "rect" : "line");
    describePen(json, "pen", line->pen());
    json.member("weight", line->weight());
    json.member("width", line->width());
  } else if (const auto* ellipse = dynamic_cast<const TKelEllipse*>(&object)) {
    json.member("height", ellipse->height());
    json.member("kind", "ellipse");
    describePen(json, "pen", ellipse->pen());
    json.member("weight", ellipse->weight());
    json.member("width", ellipse->width());
  } else if (const auto* draw = dynamic_cast<const TKelDraw*>(&object)) {
    json.member("height", draw->height());
    json.member("kind", "drawjpeg");
    json.member("name", draw->name());
    json.member("width", draw->width());
  } else if (const auto* frame = dynamic_cast<const TKelDrawFrame*>(&object)) {
    json.member("kind", "drawframe");
    json.member("name", frame->name());
  }
  // These keys sort after those of every branch, so all kinds share them. An object that matches
  // no branch is written with its position alone and no "kind".
  json.member("x", object.x());
  json.member("y", object.y());
  json.endObject();
}

// Writes a bare array, so the caller must have just written a key or be inside an array. A page
// without objects gives [].
void describeObjects(JsonWriter& json, const TKelPage& page) {
  json.beginArray();
  for (const auto& object : page.Items()) describe(json, *object);
  json.endArray();
}

}  // namespace

void describeDocument(const LoadResult& document, const std::vector<int>& pages, QIODevice& out) {
  const TKelBook& book = *document.book;

  JsonWriter json(out);
  json.beginObject();
  json.member("cansave", document.attributes.cansave);
  json.member("delete", document.attributes.erase);
  json.key("frames");
  json.beginArray();
  for (const auto& frame : book.frames()) {
    json.beginObject();
    json.member("name", frame->name());
    // The cast picks the int overload of value(); a wider integer would be ambiguous between int,
    // double and bool.
    json.member("objectCount", int(frame->Items().size()));
    json.key("objects");
    describeObjects(json, *frame);
    json.endObject();
  }
  json.endArray();
  json.member("pageCount", book.count());
  json.key("pageNumbers");
  json.beginArray();
  // Runs parallel to "pages" below, whose arrays carry no number of their own: for indexes 4 and 0
  // this holds 5 and 1, and the first array there is page 5.
  for (const int index : pages) json.value(index + 1);
  json.endArray();
  json.key("pages");
  json.beginArray();
  for (const int index : pages) describeObjects(json, *book.page(index));
  json.endArray();
  json.key("paper");
  json.beginObject();
  json.member("code", book.size());
  json.member("height", book.height());
  json.member("orientation", book.orientation());
  json.member("width", book.width());
  json.endObject();
  json.key("pictures");
  json.beginArray();
  for (const auto& image : book.images()) {
    json.beginObject();
    json.member("height", image->pixelSize().height());
    json.member("name", image->name());
    json.member("width", image->pixelSize().width());
    json.endObject();
  }
  json.endArray();
  json.member("startPage", document.attributes.nowpage);
  json.member("title", document.attributes.title);
  json.endObject();
  // Closing a bracket empties the buffer only from 64 KiB up, so the tail of the output, or all of
  // a short one, is still held here.
  json.flush();
}

}  // namespace keldoc
