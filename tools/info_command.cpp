/*
 * Describes each input document as JSON. The output names are checked and the folder prepared
 * first; then each document is loaded, its pages chosen, and its description written and committed
 * before the next one is opened. An error or a stop ends the run, with the earlier descriptions
 * already committed.
 */
#include "command_line.h"
#include "document_description.h"
#include "kel_book.h"
#include "output_file.h"
#include "output_name.h"
#include "read_only_document.h"
#include "stop_report.h"
#include "tool_command.h"

namespace keldoc {
namespace {

int runInfo(const CommandLine& commandLine, const CancelFlag& stop) {
  const QStringList& inputs = commandLine.inputs("document");
  // Without -o the name is "-", standard output. The second pattern serves only when OUT is a
  // folder: a/doc.keldoc then gives doc.json in it.
  const OutputName output(commandLine.isSet(QStringLiteral("output"))
                              ? commandLine.value(QStringLiteral("output"))
                              : QStringLiteral("-"),
                          QStringLiteral("%n.json"));
  // Names are compared before prepare, so a clash is reported without creating the folder.
  output.checkDistinct(inputs);
  output.prepare();
  // A description is written while the book is walked, quickly: a stop is looked at between
  // documents.
  const StopReport report(inputs);
  for (qsizetype n = 0; n < inputs.size(); ++n) {
    report.throwIfStopped(stop, n);
    const LoadResult document = loadReadOnly(inputs[n], RegionalSettings::fromSystemLocale());
    const int count = document.book->count();
    OutputFile out(output.path(inputs[n]));
    // The page list is resolved anew for each document, since N and open ranges depend on its page
    // count.
    describeDocument(document, commandLine.pages(count, everyPage(count)), out);
    // Comes last, so an exception from the page list or the description skips it.
    out.commit();
  }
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
