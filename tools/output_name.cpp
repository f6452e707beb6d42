/*
 * Turns the text of -o into one output path for each input or page, and refuses names that would
 * clash. The constructor settles whether the text is a folder and checks the placeholders, so path
 * can expand the pattern without error handling. The free functions at the end turn errors about
 * clashing names into UsageError.
 */
#include "output_name.h"

#include <QDir>
#include <QFileInfo>
#include <QHash>

#include "error.h"
#include "output_target.h"
#include "tool_command.h"

namespace keldoc {
namespace {

int digits(int n) { return int(QString::number(n).size()); }

}  // namespace

// text_ is declared before directory_ and so is set first, which isStandardOutput() relies on.
OutputName::OutputName(const QString& text, const QString& inDirectory)
    : text_(text), directory_(!isStandardOutput() && namesFolder(text)) {
  // A directory's name is taken as written, percent signs and all.
  pattern_ = directory_ ? QDir(QString(text).replace(QLatin1Char('%'), QStringLiteral("%%")))
                              .filePath(inDirectory)
                        : text;
  scanPattern(
      pattern_, [](QStringView) {},
      [&](QChar letter, int width, QStringView field) {
        // Only %d takes a width, up to 9: %5n and %12d are refused. A lone % at the end has a null
        // letter and is refused too.
        const bool known =
            letter == QLatin1Char('d') ||
            (width < 0 && (letter == QLatin1Char('n') || letter == QLatin1Char('%')));
        if (!known || width > 9)
          throw UsageError{QStringLiteral("%1 in %2 is not a placeholder: use %d, %03d, %n or %%")
                               .arg(field, text)};
      });
}

// A %d in a folder's own name does not count, as its percent signs were doubled.
bool OutputName::namesPages() const {
  bool pages = false;
  scanPattern(
      pattern_, [](QStringView) {},
      [&](QChar letter, int, QStringView) { pages = pages || letter == QLatin1Char('d'); });
  return pages;
}

// Page 7 of 120 becomes 007 in a folder, 7 with a plain %d and 007 with %03d. Input names are
// appended to the result and not scanned again, so a percent sign in them is kept.
QString OutputName::path(const QString& input, int page, int pageCount) const {
  QString out;
  scanPattern(
      pattern_, [&](QStringView text) { out += text; },
      [&](QChar letter, int width, QStringView) {
        if (letter == QLatin1Char('%')) out += QLatin1Char('%');
        if (letter == QLatin1Char('n')) out += QFileInfo(input).completeBaseName();
        if (letter == QLatin1Char('d')) {
          const int padding = width >= 0 ? width : directory_ ? digits(pageCount) : 0;
          out += QStringLiteral("%1").arg(page, padding, 10, QLatin1Char('0'));
        }
      });
  return out;
}

PageFormat OutputName::pageFormat() const {
  static const QHash<QString, PageFormat> kFormats{
      {QStringLiteral("png"), PageFormat::Png},   {QStringLiteral("ppm"), PageFormat::Pnm},
      {QStringLiteral("pnm"), PageFormat::Pnm},   {QStringLiteral("jpg"), PageFormat::Jpeg},
      {QStringLiteral("jpeg"), PageFormat::Jpeg}, {QStringLiteral("pdf"), PageFormat::Pdf},
  };
  // Read from the pattern, so for a folder the command's own file name decides. Case is ignored.
  const QString extension = QFileInfo(pattern_).suffix().toLower();
  const auto format = kFormats.constFind(extension);
  // A stream has a name of its own, such as /dev/stdout: PNG unless the name says otherwise.
  if (format == kFormats.cend() && namesStream(text_)) return PageFormat::Png;
  if (format == kFormats.cend())
    throw UsageError{
        QStringLiteral("%1 has no known extension: name it .png, .ppm, .pnm, .jpg or .pdf")
            .arg(text_)};
  return *format;
}

void OutputName::prepare() const {
  if (directory_) makeFolder(text_);
}

// Compares the paths of page 1 only; several inputs need %n or a folder to differ.
void OutputName::checkDistinct(const QStringList& inputs) const {
  QStringList outputs;
  for (const QString& input : inputs) outputs << path(input);
  refuseSharedOutputs(inputs, outputs);
}

void refuseSharedOutputs(const QStringList& inputs, const QStringList& outputs) {
  // The clash is in the command line itself, whatever the files hold.
  try {
    requireDistinctOutputs(inputs, outputs);
  } catch (const Error& e) {
    throw UsageError{e.message()};
  }
  // Stands outside the try because it already throws UsageError.
  refuseInputsAsOutputs(inputs, outputs);
}

void refuseInputsAsOutputs(const QStringList& inputs, const QStringList& outputs) {
  try {
    requireOutputsApartFromInputs(inputs, outputs);
  } catch (const Error& e) {
    throw UsageError{e.message()};
  }
}

}  // namespace keldoc
