/*
 * Parses a command's arguments against the options its ToolCommand declares, and builds the help
 * texts from the same declarations. The constructor does the parsing and the checks that need no
 * document, so those mistakes surface as UsageError before a command starts work. The accessors
 * convert values later, when a command asks for them, and page lists are resolved once a
 * document's page count is known.
 */
#include "command_line.h"

#include <QThread>
#include <algorithm>
#include <numeric>

#include "page_list.h"

namespace keldoc {
namespace {

// More threads than this only add memory: each holds a page's pixels.
constexpr int kMaxJobs = 256;

// Both the parser and commandHelp add this option themselves, so a command must not declare -h or
// --help again.
QCommandLineOption helpOption() {
  return QCommandLineOption({QStringLiteral("h"), QStringLiteral("help")},
                            QStringLiteral("show this help"));
}

// "--dpi" for a long name, "-r" for a one-letter one.
QString spelt(const QString& name) {
  return (name.size() == 1 ? QStringLiteral("-") : QStringLiteral("--")) + name;
}

// The option's names and value as a help line starts them: "-r, --dpi D".
QString optionNames(const QCommandLineOption& option) {
  QStringList names;
  for (const QString& name : option.names()) names << spelt(name);
  QString text = names.join(QStringLiteral(", "));
  if (!option.valueName().isEmpty()) text += QLatin1Char(' ') + option.valueName();
  return text;
}

}  // namespace

namespace option {

QCommandLineOption output(const QString& description) {
  return QCommandLineOption({QStringLiteral("o"), QStringLiteral("output")}, description,
                            QStringLiteral("OUT"));
}

// The parser treats the three names as one option, so looking up "pages" also finds a list given
// with -p or --page.
QCommandLineOption pages(const QString& description) {
  return QCommandLineOption({QStringLiteral("p"), QStringLiteral("pages"), QStringLiteral("page")},
                            description, QStringLiteral("LIST"));
}

QCommandLineOption jobs() {
  return QCommandLineOption(
      {QStringLiteral("j"), QStringLiteral("jobs")},
      QStringLiteral("threads drawing pages, or a page's bands (default: the number of cores)"),
      QStringLiteral("N"));
}

}  // namespace option

CommandLine::CommandLine(const ToolCommand& command, const QStringList& args) {
  // In this mode -j4 reads as -j with the value 4, and a single dash never introduces a long name.
  parser_.setSingleDashWordOptionMode(QCommandLineParser::ParseAsCompactedShortOptions);
  parser_.addOptions(command.options);
  parser_.addOption(helpOption());
  // The parser skips the first entry as the program's name, so the command's name fills that
  // place. Unlike process(), parse() returns false on a mistake instead of ending the program.
  if (!parser_.parse(QStringList{command.name} + args)) {
    const QStringList unknown = parser_.unknownOptionNames();
    if (!unknown.isEmpty())
      throw UsageError{QStringLiteral("unknown option %1").arg(spelt(unknown.front()))};
    // Reached for mistakes other than an unknown name, such as an option without its value.
    throw UsageError{parser_.errorText()};
  }
  positional_ = parser_.positionalArguments();
  // A list that is wrong whatever the document is a usage error, found before any reading.
  const bool takesPages = std::any_of(command.options.cbegin(), command.options.cend(),
                                      [](const QCommandLineOption& option) {
                                        return option.names().contains(QStringLiteral("pages"));
                                      });
  if (takesPages && parser_.isSet(QStringLiteral("pages"))) {
    try {
      checkPageList(parser_.value(QStringLiteral("pages")));
    } catch (const Error& e) {
      // The change of type matters to the exit status: runCommand maps UsageError to kExitUsage
      // and other errors elsewhere.
      throw UsageError{e.message()};
    }
  }
}

// The noun in `what` completes the message: inputs("picture") fails with "no picture given".
const QStringList& CommandLine::inputs(const char* what) const {
  if (positional_.isEmpty())
    throw UsageError{QStringLiteral("no %1 given").arg(QLatin1String(what))};
  return positional_;
}

// The range applies to a given value only; the fallback is returned as it is.
int CommandLine::integer(const QString& name, int fallback, int min, int max) const {
  if (!parser_.isSet(name)) return fallback;
  const QString text = parser_.value(name);
  bool ok = false;
  const int n = text.toInt(&ok);
  // Text that is empty, fractional or too large for an int clears ok. The user's text is
  // substituted last, so a %1 inside it stays literal.
  if (!ok || n < min || n > max)
    throw UsageError{QStringLiteral("%1 must be a whole number from %2 to %3, not \"%4\"")
                         .arg(spelt(name))
                         .arg(min)
                         .arg(max)
                         .arg(text)};
  return n;
}

// Page numbers count from 1 in the list and from 0 in the result. A range whose first page is the
// larger runs backwards: 3 to 1 gives 2, 1, 0. Pages named twice appear twice.
std::vector<int> CommandLine::pages(int pageCount, std::vector<int> fallback) const {
  if (!parser_.isSet(QStringLiteral("pages"))) return fallback;
  std::vector<int> indices;
  for (const PageRange& range : parsePageList(parser_.value(QStringLiteral("pages")), pageCount)) {
    const int step = range.first <= range.last ? 1 : -1;
    // The end is tested after the push, so the last page is included in either direction and a
    // range of one page yields one index.
    for (int page = range.first;; page += step) {
      indices.push_back(page - 1);
      if (page == range.last) break;
    }
  }
  return indices;
}

int CommandLine::jobs() const {
  return integer(QStringLiteral("jobs"), QThread::idealThreadCount(), 1, kMaxJobs);
}

// A negative count is raised to 0 first, since its conversion to size_t would ask for a huge
// vector. A count of 3 gives 0, 1, 2.
std::vector<int> everyPage(int pageCount) {
  std::vector<int> indices(size_t(std::max(pageCount, 0)));
  std::iota(indices.begin(), indices.end(), 0);
  return indices;
}

QString commandHelp(const ToolCommand& command) {
  QList<QCommandLineOption> options = command.options;
  options << helpOption();
  // A first pass finds the longest names column; the second pads to it, with a negative field
  // width that aligns text to the left.
  qsizetype width = 0;
  for (const QCommandLineOption& option : options)
    width = std::max(width, optionNames(option).size());

  QString text = QStringLiteral("Usage: keldoc-tool %1 %2\n\n%3\n")
                     .arg(command.name, command.synopsis, command.summary);
  if (!command.details.isEmpty()) text += QLatin1Char('\n') + command.details + QLatin1Char('\n');
  text += QStringLiteral("\nOptions:\n");
  for (const QCommandLineOption& option : options)
    text += QStringLiteral("  %1  %2\n")
                .arg(optionNames(option), -int(width))
                .arg(option.description());
  if (!command.examples.isEmpty()) {
    text += QStringLiteral("\nExamples:\n");
    // Each line of the examples holds only the arguments; the program and command names are put in
    // front here.
    for (const QString& line : command.examples.split(QLatin1Char('\n')))
      text += QStringLiteral("  keldoc-tool %1 %2\n").arg(command.name, line);
  }
  return text;
}

QString toolHelp(const QList<ToolCommand>& commands) {
  QString text = QStringLiteral(
      "Usage: keldoc-tool COMMAND [OPTIONS] FILE...\n"
      "\n"
      "The KelDoc documents' command line: describe, render, export, convert and print.\n"
      "\n"
      "Commands:\n");
  for (const ToolCommand& command : commands)
    text +=
        QStringLiteral("  %1 %2\n      %3\n").arg(command.name, command.synopsis, command.summary);
  // Appended without arg(), so %d, %03d and %n reach the reader as written.
  text += QStringLiteral(
      "\n"
      "Options take their value as --dpi 150 or --dpi=150; keldoc-tool COMMAND --help shows\n"
      "a command's options and examples. Page lists are written 1-3,5,7- with N for the last\n"
      "page. In output names, %d is the page number (%03d pads it to three digits), %n the\n"
      "input's name without its extension, and - is standard output.\n"
      "\n"
      "Exit status: 0 success, 1 failure, 2 not a keldoc document, 64 usage error.\n");
  return text;
}

}  // namespace keldoc
