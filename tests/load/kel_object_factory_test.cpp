/*
 * Checks how an XML element becomes a page object: which class it gives, how its attributes are
 * read, what defaults apply and which errors stop it. The Factory fixture holds a book with one
 * page, wraps an element's text in a root, lets XmlReader parse it and passes the child node to
 * CreateKelObject. Tests call make() for the bare object or an error, and as() when they need the
 * concrete class. The made objects point back to the fixture's page, so the fixture is declared
 * before them.
 */
#include "kel_object_factory.h"

#include <gtest/gtest.h>

#include <memory>

#include "kel_references.h"
#include "kel_shapes.h"
#include "kel_text.h"
#include "test_support.h"
#include "xml_reader.h"

namespace keldoc {
namespace {

using test::errorOf;

// Makes the object for `element` as a child of a page of `book`.
class Factory {
 public:
  explicit Factory(int size = 9, int orientation = 1) {
    // The paper size and orientation are set before the page is added, since the boxes of headers
    // and footers are worked out from them.
    book_.setSize(size);
    book_.setOrientation(orientation);
    page_ = book_.addPage();
  }

  std::unique_ptr<TVKelDocC> make(const QByteArray& element,
                                  const RegionalSettings& regional = RegionalSettings::japanese()) {
    // The element is the only child of a document's root.
    struct Maker : XmlSink {
      Factory& factory;
      const RegionalSettings& regional;
      std::unique_ptr<TVKelDocC> object;
      Maker(Factory& f, const RegionalSettings& r) : factory(f), regional(r) {}
      // Accepts whatever root it is given, so the made-up <r> passes and its child is delivered.
      bool root(const XmlNode&) override { return true; }
      void child(XmlTree child) override {
        // Stays null when the element is no page object. An Error thrown here leaves through
        // read() and reaches the test.
        object = CreateKelObject(child.node(), factory.page_, factory.book_, regional);
      }
    } maker(*this, regional);
    // The wrapper adds no line break, so line numbers in messages count from the start of
    // `element`.
    XmlReader(QStringLiteral("t.keldoc")).read("<r>" + element + "</r>", maker);
    // The move is needed because a member of a local is not moved implicitly on return.
    return std::move(maker.object);
  }

  template <typename T>
  std::unique_ptr<T> as(const QByteArray& element) {
    // Ownership changes hands only once the cast has succeeded. On a mismatch the test is marked
    // as failed, null is returned and `object` still frees what was made.
    std::unique_ptr<TVKelDocC> object = make(element);
    auto* typed = dynamic_cast<T*>(object.get());
    EXPECT_NE(typed, nullptr) << element.toStdString();
    if (typed == nullptr) return nullptr;
    object.release();
    return std::unique_ptr<T>(typed);
  }

  TKelPage* page() const { return page_; }

 private:
  TKelBook book_;
  // Points to the page that addPage() gave; the fixture never deletes it.
  TKelPage* page_;
};

// Element names are compared with their case and prefix, so <Text> and <a:text> are not <text>.
// Such nodes give null, not an error.
TEST(CreateKelObject, NodesThatAreNoPageObjectsMakeNothing) {
  Factory factory;
  for (const char* element : {"<page/>", "<frame/>", "<jpeg/>", "<Text/>",
                              "<a:text xmlns:a=\"u\"/>", "<keldoc/>", "<image/>"}) {
    EXPECT_EQ(factory.make(element), nullptr) << element;
  }
}

TEST(CreateKelObject, TextReadsEveryAttribute) {
  Factory factory;
  const auto text = factory.as<TKelText>(
      "<text x=\"12.5\" y=\"-3\" width=\"80\" height=\"20.25\" size=\"14\" font=\"IPAGothic\" "
      "color=\"navy\" bold=\"1\" italic=\"1\" orientation=\"90\" align=\"right\" valign=\"bottom\" "
      "clip=\"1\" wrap=\"1\" position=\"99\">Page {page} &amp; more</text>");
  EXPECT_EQ(text->parent(), factory.page());
  // The entity is decoded, but the {page} placeholder is still in the stored text.
  EXPECT_EQ(text->st(), QStringLiteral("Page {page} & more"));
  EXPECT_EQ(text->x(), 12.5);
  // `position` has no effect on a text: y keeps its own value and not 99.
  EXPECT_EQ(text->y(), -3);
  EXPECT_EQ(text->width(), 80);
  EXPECT_EQ(text->height(), 20.25);
  // A colour holds blue in its highest of three bytes, so navy is 128 * 65536 = 8388608.
  EXPECT_EQ(text->font(), (TKelFont{QStringLiteral("IPAGothic"), 14, true, true, 8388608}));
  // Angles are stored in tenths of a degree: 90 becomes 900.
  EXPECT_EQ(text->orientation(), 900);
  EXPECT_EQ(text->align(), QStringLiteral("right"));
  EXPECT_EQ(text->valign(), QStringLiteral("bottom"));
  EXPECT_TRUE(text->clip());
  EXPECT_TRUE(text->wrap());
}

TEST(CreateKelObject, TextDefaultsAndLenientValues) {
  Factory factory;
  const auto plain = factory.as<TKelText>("<text/>");
  EXPECT_EQ(plain->st(), QString());
  EXPECT_EQ(plain->x(), 0);
  // An absent size is -1, which keeps it apart from an unreadable one, which becomes 0.
  EXPECT_EQ(plain->width(), -1);
  EXPECT_EQ(plain->height(), -1);
  EXPECT_EQ(plain->font(), TKelFont());
  EXPECT_EQ(plain->align(), QString());
  EXPECT_FALSE(plain->wrap());

  // Sizes that are no number give 0, angles that are no integer 0.
  const auto lenient = factory.as<TKelText>(
      "<text width=\"abc\" height=\"1,5\" orientation=\"abc\" clip=\"true\" wrap=\"yes\"/>");
  EXPECT_EQ(lenient->width(), 0);
  // The regional separator here is the point, so "1,5" is no number; it gives 0 and not 1 or 1.5.
  EXPECT_EQ(lenient->height(), 0);
  EXPECT_EQ(lenient->orientation(), 0);
  EXPECT_FALSE(lenient->clip());
  EXPECT_FALSE(lenient->wrap());

  // The sign survives the scaling: -45 * 10 = -450. For 300000000 the tenths would be 3000000000,
  // above the largest int, 2147483647.
  EXPECT_EQ(factory.as<TKelText>("<text orientation=\"-45\"/>")->orientation(), -450);
  // An angle whose tenths would overflow counts as no integer.
  EXPECT_EQ(factory.as<TKelText>("<text orientation=\"300000000\"/>")->orientation(), 0);
}

// The value has to be exactly the one character 1. Words such as "true", a leading zero or a
// leading space leave the flag off without an error.
TEST(CreateKelObject, OnlyOneSetsBoldAndItalic) {
  struct Case {
    const char* attributes;
    bool bold;
    bool italic;
  };
  const Case cases[] = {
      {"bold=\"1\" italic=\"1\"", true, true},        {"bold=\"1\" italic=\"0\"", true, false},
      {"bold=\"true\" italic=\"yes\"", false, false}, {"bold=\"\" italic=\" 1\"", false, false},
      {"bold=\"01\" italic=\"1\"", false, true},
  };
  Factory factory;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.attributes);
    for (const char* element : {"text", "header", "footer"}) {
      // Starting from a QByteArray makes each + a concatenation; two plain C strings cannot be
      // added.
      const auto text = factory.as<TKelText>(QByteArray("<") + element + " " + c.attributes + "/>");
      EXPECT_EQ(text->font().bold, c.bold);
      EXPECT_EQ(text->font().italic, c.italic);
    }
  }
}

// The box leaves 15 at the left and right. A header starts at its position and reaches the bottom
// edge; a footer starts at 0 and ends its position above that edge. The position is 15 when absent
// or no number.
TEST(CreateKelObject, HeaderAndFooterSpanThePageAsItLies) {
  struct Case {
    int size;
    int orientation;
    const char* element;
    double x, y, width, height;
  };
  // On 210 x 297 a header is 210 - 30 = 180 wide and 297 - 15 = 282 high, or 277 with position 20.
  // Orientations 0 and 2 swap the sides, so a footer is 297 - 30 = 267 wide and 210 - 15 = 195
  // high.
  const Case cases[] = {
      {9, 1, "<header/>", 15, 15, 180, 282},
      {9, 1, "<header position=\"20\"/>", 15, 20, 180, 277},
      {9, 1, "<header position=\"abc\"/>", 15, 15, 180, 282},
      {9, 1, "<footer/>", 15, 0, 180, 282},
      {9, 0, "<footer/>", 15, 0, 267, 195},
      {9, 0, "<footer position=\"10\"/>", 15, 0, 267, 200},
      {9, 2, "<header position=\"12.5\"/>", 15, 12.5, 267, 197.5},
      {10, 1, "<header/>", 15, 15, 180, 282},  // unknown code: A4 dimensions stay
      {12, 1, "<header/>", 15, 15, 227, 349},
      {13, 0, "<footer position=\"5\"/>", 15, 0, 227, 177},
      // The box ignores what a text element would read.
      {9, 1, "<header x=\"1\" y=\"2\" width=\"3\" height=\"4\" orientation=\"90\"/>", 15, 15, 180,
       282},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.element);
    // A fresh book for each row, since the constructor is where the size and orientation go in.
    Factory factory(c.size, c.orientation);
    const auto text = factory.as<TKelText>(c.element);
    EXPECT_EQ(text->x(), c.x);
    EXPECT_EQ(text->y(), c.y);
    EXPECT_EQ(text->width(), c.width);
    EXPECT_EQ(text->height(), c.height);
    // Holds for the last row too, which asks for 90.
    EXPECT_EQ(text->orientation(), 0);
  }
}

TEST(CreateKelObject, HeaderAndFooterPresets) {
  Factory factory;
  const auto header =
      factory.as<TKelText>("<header valign=\"bottom\" clip=\"1\" wrap=\"0\">{page}</header>");
  EXPECT_EQ(header->st(), QStringLiteral("{page}"));
  // Centred is only the default, which the footer below replaces with "right".
  EXPECT_EQ(header->align(), QStringLiteral("center"));
  // The vertical alignment, wrapping and clipping are fixed, whatever the element says. With a box
  // that reaches to the page edge, "top" is what keeps a header at its position, as "bottom" does
  // for a footer.
  EXPECT_EQ(header->valign(), QStringLiteral("top"));
  EXPECT_TRUE(header->wrap());
  EXPECT_FALSE(header->clip());

  const auto footer = factory.as<TKelText>(
      "<footer align=\"right\" size=\"8\" font=\"IPAMincho\" color=\"#FF0000\"/>");
  EXPECT_EQ(footer->align(), QStringLiteral("right"));
  EXPECT_EQ(footer->valign(), QStringLiteral("bottom"));
  EXPECT_TRUE(footer->wrap());
  // Red is the lowest byte of a colour, so #FF0000 is 255.
  EXPECT_EQ(footer->font(), (TKelFont{QStringLiteral("IPAMincho"), 8, false, false, 255}));
}

TEST(CreateKelObject, RectangleIsALineWithStyleAndFill) {
  Factory factory;
  // One attribute list serves three elements, so the differences below come from the element name
  // alone.
  const QByteArray attributes =
      " x=\"1\" y=\"2.5\" width=\"-30\" height=\"40\" weight=\"0.3\" color=\"blue\" "
      "linestyle=\"2\" "
      "fill=\"yellow\" fillstyle=\"6\"/>";
  const auto line = factory.as<TKelLine>("<line" + attributes);
  const auto rect = factory.as<TKelLine>("<rect" + attributes);
  const auto ellipse = factory.as<TKelEllipse>("<ellipse" + attributes);
  for (const auto* shape : {line.get(), rect.get()}) {
    EXPECT_EQ(shape->x(), 1);
    EXPECT_EQ(shape->y(), 2.5);
    // A negative width is kept as it is, neither refused nor turned positive.
    EXPECT_EQ(shape->width(), -30);
    EXPECT_EQ(shape->height(), 40);
    EXPECT_EQ(shape->weight(), 0.3);
    // The weight does not reach the pen: its last value stays 1 while weight() gives 0.3.
    EXPECT_EQ(shape->pen(), (TKelPen{rgbColor(0, 0, 255), psDash, 1}));
  }
  EXPECT_EQ(line->style(), QString());
  // A line does not read the fill attributes, so its brush stays at the default although the list
  // has them.
  EXPECT_EQ(line->Brush(), TKelBrush());
  EXPECT_EQ(rect->style(), QStringLiteral("B"));
  EXPECT_EQ(rect->Brush(), (TKelBrush{rgbColor(255, 255, 0), bsCross}));

  EXPECT_EQ(ellipse->x(), 1);
  EXPECT_EQ(ellipse->width(), -30);
  EXPECT_EQ(ellipse->weight(), 0.3);
  EXPECT_EQ(ellipse->pen(), (TKelPen{rgbColor(0, 0, 255), psDash, 1}));

  const auto plain = factory.as<TKelLine>("<rect/>");
  // Absent sizes are 0 for shapes, unlike the -1 of texts and pictures.
  EXPECT_EQ(plain->width(), 0);
  EXPECT_EQ(plain->pen(), TKelPen());
  EXPECT_EQ(plain->Brush(), TKelBrush());
}

// Codes are matched as exactly one ASCII digit, and whatever is not in the table means solid. Pens
// know 0 to 5 and brushes 0 to 7, so code 6 is a solid pen but a crossed brush.
TEST(CreateKelObject, LineAndFillStyleCodes) {
  struct Case {
    const char* code;
    TPenStyle pen;
    TBrushStyle brush;
  };
  const Case cases[] = {
      {"0", psClear, bsClear},  {"1", psSolid, bsSolid},       {"2", psDash, bsHorizontal},
      {"3", psDot, bsVertical}, {"4", psDashDot, bsFDiagonal}, {"5", psDashDotDot, bsBDiagonal},
      {"6", psSolid, bsCross},  {"7", psSolid, bsDiagCross},   {"8", psSolid, bsSolid},
      {"01", psSolid, bsSolid}, {"", psSolid, bsSolid},        {" 2", psSolid, bsSolid},
      {"２", psSolid, bsSolid},  // full-width digit
  };
  Factory factory;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.code);
    const QByteArray code(c.code);
    const auto rect =
        factory.as<TKelLine>("<rect linestyle=\"" + code + "\" fillstyle=\"" + code + "\"/>");
    EXPECT_EQ(rect->pen().style, c.pen);
    EXPECT_EQ(rect->Brush().style, c.brush);
    // An ellipse follows the same pen codes; it has no fill to compare.
    EXPECT_EQ(factory.as<TKelEllipse>("<ellipse linestyle=\"" + code + "\"/>")->pen().style, c.pen);
  }
}

TEST(CreateKelObject, References) {
  Factory factory;
  const auto draw = factory.as<TKelDraw>(
      "<drawjpeg name=\"logo\" x=\"10\" y=\"20\" width=\"30.5\" height=\"40\" weight=\"9\"/>");
  EXPECT_EQ(draw->name(), QStringLiteral("logo"));
  EXPECT_EQ(draw->x(), 10);
  EXPECT_EQ(draw->y(), 20);
  EXPECT_EQ(draw->width(), 30.5);
  EXPECT_EQ(draw->height(), 40);
  // As with texts, -1 marks a size that was not given.
  EXPECT_EQ(factory.as<TKelDraw>("<drawjpeg/>")->width(), -1);
  EXPECT_EQ(factory.as<TKelDraw>("<drawjpeg/>")->height(), -1);

  const auto frame =
      factory.as<TKelDrawFrame>("<drawframe name=\" Frame \" x=\"-5\" y=\"7.5\" width=\"abc\"/>");
  // Names keep their outer spaces.
  EXPECT_EQ(frame->name(), QStringLiteral(" Frame "));
  EXPECT_EQ(frame->x(), -5);
  EXPECT_EQ(frame->y(), 7.5);
}

TEST(CreateKelObject, NumbersUseTheRegionalDecimalSeparator) {
  // A copy with only the separator changed, so the differing results below can come from nothing
  // else.
  RegionalSettings comma = RegionalSettings::japanese();
  comma.decimalSeparator = QLatin1Char(',');
  Factory factory;
  EXPECT_EQ(factory.make("<line x=\"12,5\"/>", comma)->x(), 12.5);
  // Only the regional separator counts; the point is not accepted as a second choice. With the
  // default settings the same two values swap roles.
  EXPECT_EQ(errorOf([&] { factory.make("<line x=\"12.5\"/>", comma); }),
            QStringLiteral("t.keldoc:1: <line> attribute \"x\": \"12.5\" is not a number"));
  EXPECT_EQ(errorOf([&] { factory.make("<line x=\"12,5\"/>"); }),
            QStringLiteral("t.keldoc:1: <line> attribute \"x\": \"12,5\" is not a number"));
}

TEST(CreateKelObject, ErrorsNameFileLineElementAttributeAndValue) {
  struct Case {
    const char* element;
    const char* message;
  };
  const Case cases[] = {
      {"<line\n x=\"abc\"/>", "t.keldoc:2: <line> attribute \"x\": \"abc\" is not a number"},
      {"<rect weight=\"1mm\"/>",
       "t.keldoc:1: <rect> attribute \"weight\": \"1mm\" is not a number"},
      {"<text size=\"12.5\"/>",
       "t.keldoc:1: <text> attribute \"size\": \"12.5\" is not an integer"},
      {"<header size=\"big\"/>",
       "t.keldoc:1: <header> attribute \"size\": \"big\" is not an integer"},
      {"<text y=\"\"/>", "t.keldoc:1: <text> attribute \"y\": the value is empty"},
      {"<text width=\"\"/>", "t.keldoc:1: <text> attribute \"width\": the value is empty"},
      {"<text orientation=\"\"/>",
       "t.keldoc:1: <text> attribute \"orientation\": the value is empty"},
      {"<text font=\"\"/>", "t.keldoc:1: <text> attribute \"font\": the value is empty"},
      {"<footer position=\"\"/>",
       "t.keldoc:1: <footer> attribute \"position\": the value is empty"},
      {"<drawjpeg name=\"\"/>", "t.keldoc:1: <drawjpeg> attribute \"name\": the value is empty"},
      {"<line color=\"\"/>", "t.keldoc:1: <line> attribute \"color\": the value is empty"},
      {"<rect fill=\"orange\"/>",
       "t.keldoc:1: <rect> attribute \"fill\": \"orange\" is not a colour: expected a colour "
       "name or RRGGBB in hexadecimal digits"},
      {"<text color=\"clNavy\"/>", "t.keldoc:1: <text> attribute \"color\": \"clNavy\" is not a"},
      {"<drawframe y=\"1e999\"/>",
       "t.keldoc:1: <drawframe> attribute \"y\": \"1e999\" is not a number"},
      {"<text>a<!-- b --></text>", "t.keldoc:1: <text> holds a comment"},
      {"<footer><b/></footer>", "t.keldoc:1: <footer> holds the element <b>"},
  };
  Factory factory;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.element);
    const QString message = errorOf([&] { factory.make(c.element); });
    // Only the start is compared, so a row may stop early, as the one for "clNavy" does.
    EXPECT_TRUE(message.startsWith(QString::fromUtf8(c.message))) << message.toStdString();
  }
}

// An empty flag is off and an empty style code is solid, whereas empty numbers, names, fonts and
// colours stop the load.
TEST(CreateKelObject, EmptyFlagsAndCodesAreNoErrors) {
  Factory factory;
  EXPECT_NE(factory.make("<text bold=\"\" italic=\"\" clip=\"\" wrap=\"\"/>"), nullptr);
  EXPECT_NE(factory.make("<rect linestyle=\"\" fillstyle=\"\"/>"), nullptr);
  // Attributes an element does not read are never converted.
  EXPECT_NE(factory.make("<ellipse fill=\"orange\" fillstyle=\"\" name=\"\"/>"), nullptr);
  // An empty or unknown fill passes here, though <rect fill="orange"/> is an error, because a line
  // does not read it.
  EXPECT_NE(factory.make("<line fill=\"\" valign=\"\"/>"), nullptr);
  EXPECT_NE(factory.make("<header x=\"abc\" width=\"\" valign=\"\"/>"), nullptr);
}

}  // namespace
}  // namespace keldoc
