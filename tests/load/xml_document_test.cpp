/*
 * Checks the XML tree that XmlDocument builds: the order and names of nodes, attributes, text,
 * line numbers, encodings and the messages of failures. parse() gives each test a document under a
 * fixed file name, which the expected messages start with. Errors come at two moments: broken XML
 * fails while parsing, but content that is no plain text fails only when text() is called on the
 * element.
 */
#include "xml_document.h"

#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <string>
#include <vector>

#include "test_support.h"

namespace keldoc {
namespace {

using test::errorOf;

XmlDocument parse(const QByteArray& xml) {
  return XmlDocument::parse(xml, QStringLiteral("t.keldoc"));
}

// Lists direct children only, in the order children() gives them.
std::vector<std::string> childNames(const XmlNode& node) {
  std::vector<std::string> names;
  for (const XmlNode& child : node.children()) names.push_back(child.name());
  return names;
}

// Nodes that are no elements get names starting with '#', which no XML element name can, so a name
// comparison cannot mistake a comment for an element. CDATA stays apart from plain text, and a
// prefix remains part of the name.
TEST(XmlDocument, NodesKeepDocumentOrderAndOnlyElementsHaveElementNames) {
  const XmlDocument doc = parse(
      "<page><!--c--><text/>text<?text x?><a:text xmlns:a=\"urn:a\"/><![CDATA[line]]></page>");
  EXPECT_EQ(doc.root().name(), "page");
  EXPECT_EQ(childNames(doc.root()),
            (std::vector<std::string>{"#comment", "text", "#text", "#processing-instruction",
                                      "a:text", "#cdata-section"}));
}

TEST(XmlDocument, AttributesInDocumentOrderWithEntitiesExpanded) {
  const XmlDocument doc = parse(
      "<!DOCTYPE t [<!ENTITY who \"world\">]>"
      "<t z=\"1\" a=\"&who; &amp; &#x41;\" xml:lang=\"ja\" m=\"\"/>");
  const std::vector<XmlAttribute> attributes = doc.root().attributes();
  // Stops the test here on a wrong count, since the lines below index the vector.
  ASSERT_EQ(attributes.size(), 4u);
  EXPECT_EQ(attributes[0].name, "z");
  EXPECT_EQ(attributes[1].name, "a");
  EXPECT_EQ(attributes[1].value, QStringLiteral("world & A"));
  EXPECT_EQ(attributes[2].name, "xml:lang");
  EXPECT_EQ(attributes[3].name, "m");
  // An attribute with an empty value is still listed, so it can be told from an absent one.
  EXPECT_TRUE(attributes[3].value.isEmpty());
}

// Entities and character references melt into the text around them, so "a&e;b&lt;&#x3042;" is
// still one run. Inside CDATA nothing is decoded: "&amp;" keeps its five characters.
TEST(XmlDocument, TextIsEmptyOrOneRun) {
  struct Case {
    const char* xml;
    QString text;
  };
  const Case cases[] = {
      {"<t/>", QString()},
      {"<t></t>", QString()},
      {"<t> a\n b </t>", QStringLiteral(" a\n b ")},
      {"<t><![CDATA[<b>&amp;</b>]]></t>", QStringLiteral("<b>&amp;</b>")},
      {"<!DOCTYPE t [<!ENTITY e \"mid\">]><t>a&e;b&lt;&#x3042;</t>", QStringLiteral("amidb<あ")},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.xml);
    EXPECT_EQ(parse(c.xml).root().text(), c.text);
  }
}

TEST(XmlDocument, TextWithAnythingElseNamesTheElementAndLine) {
  struct Case {
    const char* xml;
    const char* message;
  };
  const Case cases[] = {
      {"<t>a<b/>c</t>", "t.keldoc:1: <t> holds the element <b>"},
      {"<t>\nab\n<!-- note --></t>", "t.keldoc:3: <t> holds a comment"},
      {"<t><?pi x?></t>", "t.keldoc:1: <t> holds a processing instruction"},
      {"<t>a<![CDATA[b]]></t>", "t.keldoc:1: <t> holds several runs of text and CDATA sections"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.xml);
    // Parsing stays outside errorOf() because these documents are well formed; the error has to
    // come from text().
    const XmlDocument doc = parse(c.xml);
    const QString message = errorOf([&] { doc.root().text(); });
    EXPECT_TRUE(message.startsWith(QLatin1String(c.message))) << message.toStdString();
  }
}

TEST(XmlDocument, ParseErrorsGiveFileLineAndParserMessage) {
  struct Case {
    QByteArray xml;
    const char* message;
  };
  const Case cases[] = {
      {"<keldoc>\n<page>\n</pag>\n</keldoc>",
       "t.keldoc:3: Opening and ending tag mismatch: page line 2 and pag"},
      {"<keldoc>\n<text x=1/>", "t.keldoc:2: AttValue: \" or ' expected"},
      {"<keldoc>\n<text>&nope;</text></keldoc>", "t.keldoc:2: Entity 'nope' not defined"},
      {"", "t.keldoc:1: Document is empty"},
      {"<?xml version=\"1.0\" encoding=\"X-NONE\"?><keldoc/>",
       "t.keldoc:1: Unsupported encoding X-NONE"},
      {"<?xml version=\"1.0\" encoding=\"Shift_JIS\"?>\n<k>\xff\xff</k>",
       "t.keldoc:2: input conversion failed due to input error, bytes 0xFF 0xFF"},
      {"<k>\n\xff</k>", "t.keldoc:2: Input is not proper UTF-8, indicate encoding ! Bytes: 0xFF"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.xml.toStdString());
    const QString message = errorOf([&] { parse(c.xml); });
    // Compares the start only, as the parser's message may go on after the part given here.
    EXPECT_TRUE(message.startsWith(QLatin1String(c.message))) << message.toStdString();
  }
}

TEST(XmlDocument, MessagesNameTheFileAsGiven) {
  // The blank, the non-ASCII characters and the percent sign must come through unchanged; a name
  // used as a format string would break on the last.
  const QString name = QStringLiteral("my doc 日本%.keldoc");
  const XmlDocument doc = XmlDocument::parse("<k>\n<t/></k>", name);
  // Child 0 is the line break before <t>, which is a text node of its own.
  EXPECT_EQ(doc.root().children()[1].location(), name + QStringLiteral(":2: <t>"));
  EXPECT_EQ(errorOf([&] { XmlDocument::parse("<k>\n</t>", name); }),
            name + QStringLiteral(":2: Opening and ending tag mismatch: k line 1 and t"));
}

TEST(XmlDocument, EncodingsFromByteOrderMarkOrDeclaration) {
  const QString japanese = QStringLiteral("日本語の題");
  const QByteArray shiftJis = QByteArray::fromHex("93fa967b8cea82cc91e8");
  const QByteArray eucJp = QByteArray::fromHex("c6fccbdcb8eca4cec2ea");
  const QString utf16Xml = QStringLiteral("<t>") + japanese + QStringLiteral("</t>");
  // The length is given because the mark is two raw bytes, not text.
  QByteArray utf16le("\xff\xfe", 2);
  // Copies the code units as they lie in memory, two bytes each, which matches the mark on a
  // little-endian machine.
  utf16le.append(reinterpret_cast<const char*>(utf16Xml.utf16()), utf16Xml.size() * 2);
  QByteArray utf16be("\xfe\xff", 2);
  // Writes the high byte first by hand, so this variant does not depend on the machine's byte
  // order.
  for (const QChar c : utf16Xml)
    utf16be.append(char(c.unicode() >> 8)).append(char(c.unicode() & 0xff));

  const QByteArray documents[] = {
      "<t>" + japanese.toUtf8() + "</t>",
      "\xef\xbb\xbf<?xml version=\"1.0\" encoding=\"UTF-8\" ?><t>" + japanese.toUtf8() + "</t>",
      utf16le,
      utf16be,
      "<?xml version=\"1.0\" encoding=\"Shift_JIS\"?><t>" + shiftJis + "</t>",
      "<?xml version=\"1.0\" encoding=\"EUC-JP\"?><t>" + eucJp + "</t>",
  };
  for (const QByteArray& xml : documents) {
    SCOPED_TRACE(xml.toHex().toStdString());
    EXPECT_EQ(parse(xml).root().text(), japanese);
  }
}

// Each of the 12 levels refers ten times to the one below, so the single &l12; stands for 10^12
// copies of l0. The parser has to refuse it without expanding it.
TEST(XmlDocument, EntityExpansionBombIsRefusedQuickly) {
  QByteArray xml = "<!DOCTYPE t [<!ENTITY l0 \"hahahahahahahahahaha\">";
  for (int i = 1; i <= 12; ++i) {
    xml += "<!ENTITY l" + QByteArray::number(i) + " \"";
    for (int k = 0; k < 10; ++k) xml += "&l" + QByteArray::number(i - 1) + ";";
    xml += "\">";
  }
  xml += "]>\n<t>&l12;</t>";
  QElapsedTimer timer;
  timer.start();
  const QString message = errorOf([&] { parse(xml); });
  EXPECT_TRUE(message.startsWith(QLatin1String("t.keldoc:2: "))) << message.toStdString();
  // The limit is in milliseconds and generous; it only separates a refusal from an attempt to
  // expand.
  EXPECT_LT(timer.elapsed(), 5000);
}

TEST(XmlDocument, LineNumbersBeyond65535) {
  QByteArray xml = "<page>";
  xml += QByteArray(70000, '\n');
  xml += "<text>a<b/></text>\n<line x=\"1\"/>\n</page>";
  const XmlDocument doc = parse(xml);
  std::vector<XmlNode> children;
  // Skips the line breaks between the elements, which are text nodes and so have names starting
  // with '#'.
  for (const XmlNode& child : doc.root().children())
    if (!child.name().starts_with('#')) children.push_back(child);
  ASSERT_EQ(children.size(), 2u);
  EXPECT_EQ(children[0].location(), QStringLiteral("t.keldoc:70001: <text>"));
  EXPECT_EQ(children[1].location(), QStringLiteral("t.keldoc:70002: <line>"));
  // The error of text() has to give the large line number as well, not just location().
  EXPECT_TRUE(errorOf([&] { children[0].text(); }).startsWith(QLatin1String("t.keldoc:70001: ")));
}

}  // namespace
}  // namespace keldoc
