#pragma once

#include <memory>

#include "kel_book.h"
#include "kel_object.h"
#include "regional_settings.h"
#include "xml_node.h"

namespace keldoc {

// Makes the drawing object for one child node of a page or frame, with `pg`
// as its owner, or returns null for a node that is no page object. Headers
// and footers are laid out on the paper that `book` has at this moment, and
// the object's names share their text through the book's strings. The
// caller appends the object to `pg`. Throws keldoc::Error for a value or a
// content that stops the load; the half-made object is then freed.
std::unique_ptr<TVKelDocC> CreateKelObject(const XmlNode& mnd2, TKelPage* pg, TKelBook& book,
                                           const RegionalSettings& regional);

}  // namespace keldoc
