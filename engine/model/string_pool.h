#pragma once

#include <QSet>
#include <QString>

namespace keldoc {

// One copy of each distinct string: the objects of a book share the text of
// the names and words they repeat (fonts, alignments, pictures and frames
// referred to), as QString shares its data between copies.
class StringPool {
 public:
  QString shared(const QString& text) {
    if (text.isEmpty()) return text;
    auto found = strings_.constFind(text);
    if (found == strings_.cend()) found = strings_.insert(text);
    return *found;
  }

 private:
  QSet<QString> strings_;
};

}  // namespace keldoc
