/*
 * Turns one XML element of a page or frame into a drawing object: the element's name picks one of
 * three makers, for text boxes, for shapes, or for references to pictures and frames. Each maker
 * creates the object with its page as owner, sets the defaults its kind needs, then walks the
 * attributes in the order written, so what the document says replaces a default. An attribute name
 * that no branch knows is passed over without an error. The text makers also need the book, for
 * its page size and its string pool.
 */
#include "kel_object_factory.h"

#include <array>
#include <limits>
#include <string_view>
#include <type_traits>

#include "attribute_value.h"
#include "kel_references.h"
#include "kel_shapes.h"
#include "kel_text.h"

namespace keldoc {
namespace {

// The pen style of each line style code, "0" to "5".
constexpr std::array<TPenStyle, 6> kLineStyles = {psClear, psSolid,   psDash,
                                                  psDot,   psDashDot, psDashDotDot};
// The brush style of each fill style code, "0" to "7": 0 and 1 swap places.
constexpr std::array<TBrushStyle, 8> kFillStyles = {
    bsClear, bsSolid, bsHorizontal, bsVertical, bsFDiagonal, bsBDiagonal, bsCross, bsDiagCross};

// A value that gives no code, or one past the end of the table, leaves the style the object
// already had: among the six line styles, 3 selects psDot and 6 changes nothing.
template <typename Style, std::size_t N>
void applyCode(const AttributeValue& value, const std::array<Style, N>& table, Style& style) {
  const auto code = value.code();
  if (code && *code < int(N)) style = table[std::size_t(*code)];
}

// Degrees as tenths of a degree; an angle whose tenths overflow counts as no integer.
int tenthsOfDegree(const AttributeValue& value) {
  // The product is formed in long long so that it is exact when compared with the range of int: 45
  // gives 450, while 214748365 gives 2147483650, above the largest int 2147483647, and so becomes
  // 0.
  const long long tenths = 10LL * value.integerOr(0);
  const bool fits =
      tenths >= std::numeric_limits<int>::min() && tenths <= std::numeric_limits<int>::max();
  return fits ? int(tenths) : 0;
}

// The font and the horizontal alignment, which every text box reads.
bool readFontOrAlign(std::string_view name, const AttributeValue& value, TKelText& text,
                     StringPool& strings) {
  TKelFont& font = text.font();
  if (name == "bold") {
    // The flag can only switch bold on; a false one leaves the font as it was, and the attribute
    // still counts as handled.
    if (value.flag()) font.bold = true;
  } else if (name == "italic") {
    if (value.flag()) font.italic = true;
  } else if (name == "size") {
    font.size = value.strictInteger();
  } else if (name == "font") {
    font.name = strings.shared(value.text());
  } else if (name == "color") {
    font.color = value.colour();
  } else if (name == "align") {
    text.setAlign(strings.shared(value.text()));
  } else {
    // False tells makeText that the attribute is still unread, so it goes on to try the box or the
    // position.
    return false;
  }
  return true;
}

// The box of a text element, which headers and footers lay out themselves.
void readBox(std::string_view name, const AttributeValue& value, TKelText& text,
             StringPool& strings) {
  if (name == "x") {
    text.setX(value.strictNumber());
  } else if (name == "y") {
    text.setY(value.strictNumber());
  } else if (name == "orientation") {
    text.setOrientation(tenthsOfDegree(value));
  } else if (name == "width") {
    text.setWidth(value.numberOr(0));
  } else if (name == "height") {
    text.setHeight(value.numberOr(0));
  } else if (name == "valign") {
    text.setValign(strings.shared(value.text()));
  } else if (name == "clip") {
    if (value.flag()) text.setClip(true);
  } else if (name == "wrap") {
    if (value.flag()) text.setWrap(true);
  }
}

// Text takes its box from its own attributes; Header and Footer get theirs from the page, and the
// document can move only one edge of it, through position.
enum class TextKind { Text, Header, Footer };

std::unique_ptr<TVKelDocC> makeText(const XmlNode& node, TKelPage* pg, TextKind kind,
                                    TKelBook& book, const RegionalSettings& regional) {
  auto text = std::make_unique<TKelText>(pg);
  QString content = node.text();
  content.squeeze();  // UTF-8 made room for up to one code unit a byte
  text->setSt(content);
  // Headers and footers span the page as it lies, 15 mm in from its edges.
  const double pageHeight = book.pageHeight();
  // These defaults go in before the attribute loop so that an align or a position can replace
  // them. On a page 210 wide and 297 high the box is 180 wide; a header's starts at y 15 and is
  // 282 high, down to the page's bottom edge, while a footer's runs from y 0 to 282, where bottom
  // alignment puts its text.
  if (kind != TextKind::Text) {
    const bool header = kind == TextKind::Header;
    text->setX(15);
    text->setY(header ? 15 : 0);
    text->setAlign(QStringLiteral("center"));
    text->setValign(header ? QStringLiteral("top") : QStringLiteral("bottom"));
    text->setWrap(true);
    text->setClip(false);
    text->setWidth(book.pageWidth() - 30);
    text->setHeight(pageHeight - 15);
  }

  for (const XmlAttribute& attribute : node.attributes()) {
    const AttributeValue value(node, attribute, regional);
    const std::string_view name = attribute.name;
    // Font and alignment apply to all three kinds. What is left over is a box attribute only for
    // plain text, so an x, width or wrap written on a header or footer is ignored.
    if (readFontOrAlign(name, value, *text, book.strings())) continue;
    if (kind == TextKind::Text) {
      readBox(name, value, *text, book.strings());
    } else if (name == "position" && kind == TextKind::Header) {
      text->setY(value.numberOr(15));
      // The height follows the new top so that the box still ends at the bottom of the page:
      // position 40 on a page 297 high gives y 40 and height 257.
      text->setHeight(pageHeight - text->y());
    } else if (name == "position") {
      // A footer keeps its top at 0 and only its lower edge moves: position 40 on a page 297 high
      // gives height 257.
      text->setHeight(pageHeight - value.numberOr(15));
    }
  }
  return text;
}

// Lines, rectangles and ellipses share their geometry and pen; only a
// rectangle (a line with a style) reads its fill.
template <typename Shape>
std::unique_ptr<TVKelDocC> makeShape(const XmlNode& node, TKelPage* pg, bool rectangle,
                                     const RegionalSettings& regional) {
  auto shape = std::make_unique<Shape>(pg);
  // Decided at compile time because this template is also instantiated for TKelEllipse: a
  // discarded branch asks nothing of that class, neither setStyle here nor Brush below.
  if constexpr (std::is_same_v<Shape, TKelLine>) {
    if (rectangle) shape->setStyle(QStringLiteral("B"));
  }
  for (const XmlAttribute& attribute : node.attributes()) {
    const AttributeValue value(node, attribute, regional);
    const std::string_view name = attribute.name;
    if (name == "x") {
      shape->setX(value.strictNumber());
    } else if (name == "y") {
      shape->setY(value.strictNumber());
    } else if (name == "width") {
      shape->setWidth(value.strictNumber());
    } else if (name == "height") {
      shape->setHeight(value.strictNumber());
    } else if (name == "weight") {
      shape->setWeight(value.strictNumber());
    } else if (name == "color") {
      shape->pen().color = value.colour();
    } else if (name == "linestyle") {
      applyCode(value, kLineStyles, shape->pen().style);
    } else if constexpr (std::is_same_v<Shape, TKelLine>) {
      // Plain lines come from the same instantiation as rectangles, so the flag has to be tested
      // at run time; a fill on a plain line is ignored.
      if (rectangle && name == "fill") shape->Brush().color = value.colour();
      if (rectangle && name == "fillstyle") applyCode(value, kFillStyles, shape->Brush().style);
    }
  }
  return shape;
}

// Picture and frame references: a position and a name; a picture
// reference also has a size.
template <typename Reference>
std::unique_ptr<TVKelDocC> makeReference(const XmlNode& node, TKelPage* pg, StringPool& strings,
                                         const RegionalSettings& regional) {
  auto reference = std::make_unique<Reference>(pg);
  for (const XmlAttribute& attribute : node.attributes()) {
    const AttributeValue value(node, attribute, regional);
    const std::string_view name = attribute.name;
    if (name == "x") {
      reference->setX(value.strictNumber());
    } else if (name == "y") {
      reference->setY(value.strictNumber());
    } else if (name == "name") {
      reference->setName(strings.shared(value.text()));
    } else if constexpr (std::is_same_v<Reference, TKelDraw>) {
      // Left out when the template is instantiated for TKelDrawFrame, so a width or height on a
      // drawframe has no effect.
      if (name == "width") reference->setWidth(value.strictNumber());
      if (name == "height") reference->setHeight(value.strictNumber());
    }
  }
  return reference;
}

}  // namespace

// Names are compared exactly, case included. A rect becomes a TKelLine too, told apart from a line
// only by the true passed to makeShape.
std::unique_ptr<TVKelDocC> CreateKelObject(const XmlNode& mnd2, TKelPage* pg, TKelBook& book,
                                           const RegionalSettings& regional) {
  const std::string_view name = mnd2.name();
  if (name == "text") return makeText(mnd2, pg, TextKind::Text, book, regional);
  if (name == "footer") return makeText(mnd2, pg, TextKind::Footer, book, regional);
  if (name == "header") return makeText(mnd2, pg, TextKind::Header, book, regional);
  if (name == "line") return makeShape<TKelLine>(mnd2, pg, false, regional);
  if (name == "ellipse") return makeShape<TKelEllipse>(mnd2, pg, false, regional);
  if (name == "rect") return makeShape<TKelLine>(mnd2, pg, true, regional);
  if (name == "drawjpeg") return makeReference<TKelDraw>(mnd2, pg, book.strings(), regional);
  if (name == "drawframe") return makeReference<TKelDrawFrame>(mnd2, pg, book.strings(), regional);
  return nullptr;
}

}  // namespace keldoc
