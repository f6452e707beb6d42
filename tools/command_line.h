#pragma once

#include <QCommandLineOption>
#include <QCommandLineParser>
#include <QList>
#include <QStringList>
#include <vector>

#include "tool_command.h"

namespace keldoc {

// Options that several commands share, so that each is spelt and described once.
namespace option {
QCommandLineOption output(const QString& description);
QCommandLineOption pages(const QString& description);
QCommandLineOption jobs();
}  // namespace option

// A command's arguments parsed with QCommandLineParser: --opt value, --opt=value and
// the short aliases. Unknown options and missing values are usage errors.
class CommandLine {
 public:
  CommandLine(const ToolCommand& command, const QStringList& args);

  bool helpRequested() const { return parser_.isSet(QStringLiteral("help")); }
  const QStringList& positional() const { return positional_; }
  // The positional arguments as input files: at least one.
  const QStringList& inputs(const char* what) const;
  bool isSet(const QString& name) const { return parser_.isSet(name); }
  QString value(const QString& name) const { return parser_.value(name); }
  // The option as an integer in [min, max], or fallback when absent.
  int integer(const QString& name, int fallback, int min, int max) const;
  // The 0-based indices of the pages --pages names in a document of pageCount pages,
  // in the list's order; `fallback` without the option. Throws keldoc::Error for a
  // page the document does not have.
  std::vector<int> pages(int pageCount, std::vector<int> fallback) const;
  // The threads --jobs asks for; the machine's cores without it.
  int jobs() const;

 private:
  QCommandLineParser parser_;
  QStringList positional_;
};

// Every page of a document of pageCount pages, in order.
std::vector<int> everyPage(int pageCount);

// The help of one command: usage line, details, options and examples.
QString commandHelp(const ToolCommand& command);
// The help of the program: every command with its usage and summary.
QString toolHelp(const QList<ToolCommand>& commands);

}  // namespace keldoc
