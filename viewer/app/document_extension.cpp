/*
 * Cuts the folder part off a name, then compares what follows its last dot with the extension, one
 * UTF-16 unit at a time.
 */
#include "document_extension.h"

namespace keldoc {

bool hasDocumentExtension(const QString& name) {
  static const QString kExtension = QStringLiteral(".keldoc");
  const QStringView last = QStringView(name).mid(name.lastIndexOf(QLatin1Char('/')) + 1);
  const qsizetype dot = last.lastIndexOf(QLatin1Char('.'));
  // Equal lengths keep dot + i in range below.
  if (dot < 0 || last.size() - dot != kExtension.size()) return false;
  for (qsizetype i = 0; i < kExtension.size(); ++i) {
    const char16_t c = last[dot + i].unicode();
    const char16_t lower = c >= u'A' && c <= u'Z' ? char16_t(c + (u'a' - u'A')) : c;
    if (lower != kExtension[i].unicode()) return false;
  }
  return true;
}

}  // namespace keldoc
