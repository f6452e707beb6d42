#pragma once

#include <QString>
#include <memory>

#include "kel_book.h"
#include "kel_references.h"
#include "kel_shapes.h"

namespace keldoc {

// Books built in code, for tests and benchmarks that need more than a fixture file holds.

template <typename Object>
Object* addObject(TKelPage& on) {
  return static_cast<Object*>(on.add(std::make_unique<Object>(&on)));
}

inline TKelDrawFrame* addFrameReference(TKelPage& on, const QString& name) {
  TKelDrawFrame* reference = addObject<TKelDrawFrame>(on);
  reference->setName(name);
  return reference;
}

inline TKelPage& addFrame(TKelBook& book, const QString& name) {
  TKelPage* frame = book.addFrame();
  frame->setName(name);
  return *frame;
}

// A page numbered as the loader numbers pages.
inline TKelPage& addPage(TKelBook& book) {
  TKelPage* page = book.addPage();
  page->setPageNum(book.count());
  return *page;
}

// Frames "0" to "levels - 1", each holding a marker line at its origin and drawing the next
// `fanOut` times: fanOut^levels frame draws from one reference to "0".
inline void addFanOut(TKelBook& book, int levels, int fanOut) {
  for (int level = 0; level < levels; ++level) {
    TKelPage& frame = addFrame(book, QString::number(level));
    addObject<TKelLine>(frame);
    for (int copy = 0; copy < fanOut; ++copy) addFrameReference(frame, QString::number(level + 1));
  }
}

}  // namespace keldoc
