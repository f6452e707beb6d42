#pragma once

#include <QString>
#include <memory>
#include <vector>

#include "kel_object.h"

namespace keldoc {

class TKelBook;

// A page, or a frame: a named group of objects that pages draw by reference.
class TKelPage {
 public:
  explicit TKelPage(TKelBook* parent) : FParent(parent) {}
  virtual ~TKelPage();
  TKelPage(const TKelPage&) = delete;
  TKelPage& operator=(const TKelPage&) = delete;

  // Takes ownership and appends; returns the object.
  TVKelDocC* add(std::unique_ptr<TVKelDocC> object);
  const std::vector<std::unique_ptr<TVKelDocC>>& Items() const { return FKelList; }

  TKelBook* parent() const { return FParent; }
  int PageNum() const { return FPageNum; }
  void setPageNum(int n) { FPageNum = n; }
  const QString& name() const { return FName; }
  void setName(const QString& n);

 private:
  std::vector<std::unique_ptr<TVKelDocC>> FKelList;
  TKelBook* FParent;
  int FPageNum = 0;
  QString FName;
};

}  // namespace keldoc
