/*
 * Writes the text of each input document to its target, which is standard output unless --output
 * is set. runText deals with the output names before it reads a document, then takes the inputs in
 * order; writeText loads one, has its pages written and turns a short page count into the stop
 * error. An error leaves the loop at once, so that input is not committed, while the targets of
 * earlier inputs already are.
 */
#include <QGuiApplication>

#include "command_line.h"
#include "drawing_context.h"
#include "drawing_notices.h"
#include "kel_book.h"
#include "output_file.h"
#include "output_name.h"
#include "page_text_output.h"
#include "read_only_document.h"
#include "stop_report.h"
#include "surface_color.h"
#include "tool_command.h"

namespace keldoc {
namespace {

// The text of the pages of one document: plain lines with a form feed after each page, or
// the JSON description of every character. Once stop is set, throws the stop error naming
// the pages left of input `n`, which goes to target.
void writeText(const StopReport& report, qsizetype n, const QString& input, const QString& target,
               const CommandLine& commandLine, const RegionalSettings& regional,
               const SystemColors& colors, QIODevice& out, const CancelFlag& stop) {
  const LoadResult document = loadReadOnly(input, regional);
  const TKelBook& book = *document.book;
  const std::vector<int> pages = commandLine.pages(book.count(), everyPage(book.count()));
  DrawingContext context(book, regional, colors, &stop);
  const size_t written = writeDocumentText(
      book, context, pages,
      commandLine.isSet(QStringLiteral("json")) ? TextForm::Json : TextForm::Plain, colors, out);
  // A count below the list's size means a stop. With pages 1 to 9 asked for and 3 written, the
  // indices 3 to 8 are left, and the message says pages 4-9.
  if (written < pages.size())
    throw report.stopped(
        n, undoneOutput(target, {pages.begin() + qsizetype(written), pages.end()}, input));
  // Reached only when all the pages were written, so a stopped document gets the stop error
  // without these notices.
  warnAboutCutPages(input, context);
}

int runText(const CommandLine& commandLine, const CancelFlag& stop) {
  const QStringList& inputs = commandLine.inputs("document");
  const bool asJson = commandLine.isSet(QStringLiteral("json"));
  const OutputName output(commandLine.isSet(QStringLiteral("output"))
                              ? commandLine.value(QStringLiteral("output"))
                              : QStringLiteral("-"),
                          asJson ? QStringLiteral("%n.json") : QStringLiteral("%n.txt"));
  // The output names come before the first load, so that whatever is refused here costs no
  // reading.
  output.checkDistinct(inputs);
  output.prepare();
  const RegionalSettings regional = RegionalSettings::fromSystemLocale();
  const SystemColors colors(QGuiApplication::palette());
  const StopReport report(inputs);
  for (qsizetype n = 0; n < inputs.size(); ++n) {
    // Between documents a stop names this input and the later ones as not begun, and no output is
    // opened for it.
    report.throwIfStopped(stop, n);
    const QString target = output.path(inputs[n]);
    OutputFile out(target);
    writeText(report, n, inputs[n], target, commandLine, regional, colors, out, stop);
    // Skipped when writeText throws, which is how the file of a stopped document stays unwritten.
    out.commit();
  }
  return kExitOk;
}

}  // namespace

// The true near the end asks for a GUI application: runText reads the palette of QGuiApplication,
// and drawing needs fonts.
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
