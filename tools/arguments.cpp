/*
 * Sorts a subcommand's raw arguments into three stores in one left-to-right pass, then answers
 * typed questions about them. The constructor refuses unknown options and missing values, while
 * single and integer check count and range only when the command asks.
 */
#include "arguments.h"

#include "tool_command.h"

namespace keldoc {

Arguments::Arguments(const QStringList& args, const QSet<QString>& valued,
                     const QSet<QString>& flags) {
  for (qsizetype i = 0; i < args.size(); ++i) {
    const QString& arg = args[i];
    if (valued.contains(arg)) {
      if (i + 1 == args.size()) throw UsageError{QStringLiteral("%1 needs a value").arg(arg)};
      // The next argument is taken whatever it looks like, so a value may start with a dash, and a
      // repeated option keeps its last value.
      values_.insert(arg, args[++i]);
    } else if (flags.contains(arg)) {
      flags_.insert(arg);
    } else if (arg.startsWith(QLatin1Char('-')) && arg.size() > 1) {
      // A lone "-" is one character long and so passes on as a positional argument.
      throw UsageError{QStringLiteral("unknown option %1").arg(arg)};
    } else {
      positional_ << arg;
    }
  }
}

QString Arguments::single(const char* what) const {
  if (positional_.size() != 1)
    throw UsageError{QStringLiteral("expected one %1, got %2 arguments")
                         .arg(QLatin1String(what))
                         .arg(positional_.size())};
  return positional_.front();
}

int Arguments::integer(const QString& option, int fallback, int min, int max) const {
  if (!values_.contains(option)) return fallback;
  bool ok = false;
  const int n = values_.value(option).toInt(&ok);
  if (!ok || n < min || n > max)
    throw UsageError{QStringLiteral("%1 must be a whole number from %2 to %3, not \"%4\"")
                         .arg(option)
                         .arg(min)
                         .arg(max)
                         .arg(values_.value(option))};
  return n;
}

}  // namespace keldoc
