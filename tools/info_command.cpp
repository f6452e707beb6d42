#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include "command_line.h"
#include "error.h"
#include "kel_book.h"
#include "kel_references.h"
#include "kel_shapes.h"
#include "kel_text.h"
#include "output_file.h"
#include "output_name.h"
#include "read_only_document.h"
#include "tool_command.h"

namespace keldoc {
namespace {

QString colorName(TColor c) {
  if (c == clNone) return QStringLiteral("none");
  if (c == clDefault) return QStringLiteral("default");
  if ((c & 0xFF000000) == clSystemColor) return QStringLiteral("system:%1").arg(c & 0xFF);
  return QStringLiteral("#%1%2%3")
      .arg(c & 0xFF, 2, 16, QLatin1Char('0'))
      .arg((c >> 8) & 0xFF, 2, 16, QLatin1Char('0'))
      .arg((c >> 16) & 0xFF, 2, 16, QLatin1Char('0'))
      .toUpper();
}

QJsonObject describePen(const TKelPen& pen) {
  return {{"color", colorName(pen.color)}, {"style", pen.style}};
}

QJsonObject describe(const TVKelDocC& object) {
  QJsonObject o{{"x", object.x()}, {"y", object.y()}};
  if (const auto* text = dynamic_cast<const TKelText*>(&object)) {
    const TKelFont& font = text->font();
    o.insert("kind", "text");
    o.insert("width", text->width());
    o.insert("height", text->height());
    o.insert("text", text->st());
    o.insert("font", QJsonObject{{"name", font.name},
                                 {"size", font.size},
                                 {"bold", font.bold},
                                 {"italic", font.italic},
                                 {"color", colorName(font.color)}});
    o.insert("align", text->align());
    o.insert("valign", text->valign());
    o.insert("clip", text->clip());
    o.insert("wrap", text->wrap());
    o.insert("orientation", text->orientation());
  } else if (const auto* line = dynamic_cast<const TKelLine*>(&object)) {
    o.insert("kind", line->style().isEmpty() ? "line" : "rect");
    o.insert("width", line->width());
    o.insert("height", line->height());
    o.insert("weight", line->weight());
    o.insert("pen", describePen(line->pen()));
    if (!line->style().isEmpty())
      o.insert("brush", QJsonObject{{"color", colorName(line->Brush().color)},
                                    {"style", line->Brush().style}});
  } else if (const auto* ellipse = dynamic_cast<const TKelEllipse*>(&object)) {
    o.insert("kind", "ellipse");
    o.insert("width", ellipse->width());
    o.insert("height", ellipse->height());
    o.insert("weight", ellipse->weight());
    o.insert("pen", describePen(ellipse->pen()));
  } else if (const auto* draw = dynamic_cast<const TKelDraw*>(&object)) {
    o.insert("kind", "drawjpeg");
    o.insert("name", draw->name());
    o.insert("width", draw->width());
    o.insert("height", draw->height());
  } else if (const auto* frame = dynamic_cast<const TKelDrawFrame*>(&object)) {
    o.insert("kind", "drawframe");
    o.insert("name", frame->name());
  }
  return o;
}

QJsonArray describeObjects(const TKelPage& page) {
  QJsonArray objects;
  for (const auto& object : page.Items()) objects.append(describe(*object));
  return objects;
}

QByteArray describeDocument(const QString& path, const CommandLine& commandLine) {
  const ViewerState state = loadReadOnly(path, RegionalSettings::fromSystemLocale());
  const TKelBook& book = *state.CurrentBook;

  QJsonArray pictures;
  for (const auto& image : book.images())
    pictures.append(QJsonObject{{"name", image->name()},
                                {"width", image->bitmap().width()},
                                {"height", image->bitmap().height()}});
  QJsonArray frames;
  for (const auto& frame : book.frames())
    frames.append(QJsonObject{{"name", frame->name()},
                              {"objectCount", int(frame->Items().size())},
                              {"objects", describeObjects(*frame)}});
  QJsonArray pages;
  QJsonArray pageNumbers;
  for (const int index : commandLine.pages(book.count(), everyPage(book.count()))) {
    pages.append(describeObjects(*book.page(index)));
    pageNumbers.append(index + 1);
  }

  const QJsonObject description{
      {"paper", QJsonObject{{"code", book.size()},
                            {"width", book.width()},
                            {"height", book.height()},
                            {"orientation", book.orientation()}}},
      {"pageCount", book.count()},
      {"startPage", state.nowpage},
      {"title", state.title},
      {"cansave", state.cansave},
      {"delete", state.erase},
      {"pictures", pictures},
      {"frames", frames},
      {"pageNumbers", pageNumbers},
      {"pages", pages},
  };
  return QJsonDocument(description).toJson(QJsonDocument::Indented);
}

int runInfo(const CommandLine& commandLine) {
  const QStringList& inputs = commandLine.inputs("document");
  const OutputName output(commandLine.isSet(QStringLiteral("output"))
                              ? commandLine.value(QStringLiteral("output"))
                              : QStringLiteral("-"),
                          QStringLiteral("%n.json"));
  output.checkDistinct(inputs);
  output.prepare();
  for (const QString& input : inputs)
    writeWholeFile(output.path(input), describeDocument(input, commandLine));
  return kExitOk;
}

}  // namespace

ToolCommand infoCommand() {
  return {
      QStringLiteral("info"),
      QStringLiteral("FILE... [-o OUT] [--pages LIST]"),
      QStringLiteral("describe documents as JSON (never deletes a file)"),
      QStringLiteral("The description goes to standard output; with several documents, OUT names\n"
                     "each one's JSON file with %n, or is a directory that receives NAME.json."),
      {option::output(QStringLiteral("the JSON file, a name pattern with %n, a directory, or - "
                                     "(the default)")),
       option::pages(QStringLiteral("the pages to describe, in this order (1-3,5,7-; N is the "
                                    "last)"))},
      QStringLiteral("doc.keldoc\n"
                     "doc.keldoc --pages N\n"
                     "*.keldoc -o json/"),
      false,
      runInfo,
  };
}

}  // namespace keldoc
