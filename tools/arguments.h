#pragma once

#include <QHash>
#include <QSet>
#include <QStringList>

namespace keldoc {

// A subcommand's arguments split into positional ones, options with a value
// and flags. Unknown options and missing values are usage errors.
class Arguments {
 public:
  Arguments(const QStringList& args, const QSet<QString>& valued, const QSet<QString>& flags = {});

  const QStringList& positional() const { return positional_; }
  // The one positional argument the command takes, named for the message.
  QString single(const char* what) const;
  bool has(const QString& option) const {
    return values_.contains(option) || flags_.contains(option);
  }
  QString value(const QString& option) const { return values_.value(option); }
  // The option as an integer in [min, max], or fallback when absent.
  int integer(const QString& option, int fallback, int min, int max) const;

 private:
  QStringList positional_;
  QHash<QString, QString> values_;
  QSet<QString> flags_;
};

}  // namespace keldoc
