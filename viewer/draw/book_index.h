#pragma once

#include <QHash>
#include <QString>
#include <span>
#include <vector>

namespace keldoc {

class TKelBook;
class TKelImage;
class TKelPage;

// The book's frames and pictures by name, each name's items in document order: what frame
// and picture references look up, found without a scan of every item.
class BookIndex {
 public:
  explicit BookIndex(const TKelBook& book);

  std::span<const TKelPage* const> frames(const QString& name) const;
  std::span<const TKelImage* const> pictures(const QString& name) const;

 private:
  QHash<QString, std::vector<const TKelPage*>> frames_;
  QHash<QString, std::vector<const TKelImage*>> pictures_;
};

}  // namespace keldoc
