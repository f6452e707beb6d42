#include <QGuiApplication>
#include <cmath>

#include "command_line.h"
#include "drawing_context.h"
#include "drawing_notices.h"
#include "json_writer.h"
#include "kel_book.h"
#include "output_file.h"
#include "output_name.h"
#include "page_text_cache.h"
#include "read_only_document.h"
#include "surface_color.h"
#include "text_capture_surface.h"
#include "tool_command.h"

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

// The text of the pages of one document: plain lines with a form feed after each page, or
// the JSON description of every character.
void writeText(const QString& input, const CommandLine& commandLine,
               const RegionalSettings& regional, const SystemColors& colors, QIODevice& out) {
  const LoadResult document = loadReadOnly(input, regional);
  const TKelBook& book = *document.book;
  const std::vector<int> pages = commandLine.pages(book.count(), everyPage(book.count()));
  DrawingContext context(book, regional, colors);
  // One surface for every page, so that each face is measured once.
  TextCaptureSurface surface(kPaperTextScale.dpi, kPaperTextScale.fontPixelsPerInch,
                             kPaperTextScale.zoom, colors);
  if (commandLine.isSet(QStringLiteral("json"))) {
    JsonWriter json(out);
    json.beginObject();
    json.key("pages");
    json.beginArray();
    for (const int index : pages)
      writePage(json, book, index, CapturePageText(context, surface, index));
    json.endArray();
    json.endObject();
    json.flush();
  } else {
    for (const int index : pages)
      out.write((CapturePageText(context, surface, index).plainText() + u'\f').toUtf8());
  }
  warnAboutCutPages(input, context);
}

int runText(const CommandLine& commandLine, const CancelFlag& /*stop*/) {
  const QStringList& inputs = commandLine.inputs("document");
  const bool asJson = commandLine.isSet(QStringLiteral("json"));
  const OutputName output(commandLine.isSet(QStringLiteral("output"))
                              ? commandLine.value(QStringLiteral("output"))
                              : QStringLiteral("-"),
                          asJson ? QStringLiteral("%n.json") : QStringLiteral("%n.txt"));
  output.checkDistinct(inputs);
  output.prepare();
  const RegionalSettings regional = RegionalSettings::fromSystemLocale();
  const SystemColors colors(QGuiApplication::palette());
  for (const QString& input : inputs) {
    OutputFile out(output.path(input));
    writeText(input, commandLine, regional, colors, out);
    out.commit();
  }
  return kExitOk;
}

}  // namespace

ToolCommand textCommand() {
  return {
      QStringLiteral("text"),
      QStringLiteral("FILE... [-o OUT] [--pages LIST] [--json]"),
      QStringLiteral("print the text pages draw, line by line"),
      QStringLiteral(
          "Lines as the layout breaks them, text boxes in the order the page draws them, a\n"
          "form feed after each page; frames' text where pages draw them, placeholders\n"
          "filled in, characters a box cuts off left out. With --json, every line's font and\n"
          "colour and every character's box in millimetres from the page's top-left corner.\n"
          "With several documents, OUT names each one's file with %n, or is a directory."),
      {option::output(QStringLiteral("the text file, a name pattern with %n, a directory, or - "
                                     "(the default)")),
       option::pages(QStringLiteral("the pages to read, in this order (1-3,5,7-; N is the last)")),
       QCommandLineOption(QStringLiteral("json"),
                          QStringLiteral("describe every character as JSON instead"))},
      QStringLiteral("doc.keldoc\n"
                     "doc.keldoc --page 2 | grep -c total\n"
                     "doc.keldoc --json -o doc.json"),
      true,
      runText,
  };
}

}  // namespace keldoc
