#pragma once

#include <QString>
#include <QStringList>
#include <QStringView>

#include "page_format.h"

namespace keldoc {

// Calls onText for each literal run of a pattern and onField for each placeholder
// (its letter and zero-padding width, -1 when none is given).
template <typename Text, typename Field>
void scanPattern(const QString& pattern, Text onText, Field onField) {
  qsizetype start = 0;
  for (qsizetype i = 0; i < pattern.size(); ++i) {
    if (pattern[i] != QLatin1Char('%')) continue;
    onText(QStringView(pattern).mid(start, i - start));
    qsizetype j = i + 1;
    while (j < pattern.size() && pattern[j].isDigit()) ++j;
    const QChar letter = j < pattern.size() ? pattern[j] : QChar();
    const int width = j > i + 1 ? QStringView(pattern).mid(i + 1, j - i - 1).toInt() : -1;
    onField(letter, width, QStringView(pattern).mid(i, j - i + 1));
    i = j;
    start = j + 1;
  }
  onText(QStringView(pattern).mid(start));
}

// Where a command's outputs go, from -o: a file name; a pattern with %d for the page
// number (%03d pads it to three digits), %n for the input's name without its extension
// and %% for a percent sign; a directory (ending in / or existing), where each file is
// named by the command's own pattern with page numbers padded to the page count's
// width, so that they sort in page order; or - for standard output.
class OutputName {
 public:
  // `inDirectory` names each file when `text` is a directory. Throws UsageError
  // for an unknown placeholder.
  OutputName(const QString& text, const QString& inDirectory);

  bool isStandardOutput() const { return text_ == QLatin1String("-"); }
  bool isDirectory() const { return directory_; }
  // Whether pages of one input get names of their own.
  bool namesPages() const;
  // The output of `page` (1-based) of `input`, out of pageCount pages.
  QString path(const QString& input, int page = 1, int pageCount = 1) const;
  // The format the extension asks for; PNG on a stream (standard output, a named pipe or a
  // character device) whose name has none. Throws UsageError for an extension with no format.
  PageFormat pageFormat() const;
  // Creates the directory when the outputs go into one.
  void prepare() const;
  // Throws UsageError when two of the inputs would write the same output.
  void checkDistinct(const QStringList& inputs) const;

 private:
  QString text_;
  QString pattern_;
  bool directory_;
};

// Throws UsageError, before anything is written, when two inputs would write the same output
// (inputs[i] writes outputs[i]) or an output is one of the inputs.
void refuseSharedOutputs(const QStringList& inputs, const QStringList& outputs);

// Throws UsageError, before anything is written, when one of the outputs is one of the inputs.
void refuseInputsAsOutputs(const QStringList& inputs, const QStringList& outputs);

}  // namespace keldoc
