/*
 * Hands documents to XmlReader as bytes and checks what comes out: the nodes passed to a sink, or
 * the message of the error thrown. Parsed runs a whole parse in its constructor and keeps the
 * results in a Received, whose element() picks the first child that is an element. parseError
 * wraps that construction in errorOf and expects an empty message when nothing is thrown. The byte
 * helpers build UTF-16 and UTF-32 input, with any byte-order mark left to the caller. The last
 * test brings its own sink, which fails midway or declines the children at the root.
 */
#include "xml_reader.h"

#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <optional>
#include <string>
#include <vector>

#include "test_support.h"

namespace keldoc {
namespace {

using test::errorOf;

// A document as the reader hands it over: the root, then every child, kept.
struct Received : XmlSink {
  // Stays empty until root() is called, so it may be dereferenced after a parse that got as far as
  // the root.
  std::optional<XmlNode> rootNode;
  std::vector<XmlTree> children;
  // Returning true asks for the children; Picky below can return false to go without them.
  bool root(const XmlNode& root) override {
    rootNode = root;
    return true;
  }
  void child(XmlTree child) override { children.push_back(std::move(child)); }

  std::vector<std::string> names() const {
    std::vector<std::string> names;
    for (const XmlTree& child : children) names.emplace_back(child.node().name());
    return names;
  }
  // The first child that is an element.
  XmlNode element() const {
    // Nodes other than elements have names such as #text or #comment, so the line break in
    // "<k>\n<t/></k>" is passed over and <t> is returned.
    for (const XmlTree& child : children)
      if (!child.node().name().starts_with('#')) return child.node();
    ADD_FAILURE() << "no element";
    return children.front().node();
  }
};

// The reader outlives what it handed over.
struct Parsed {
  explicit Parsed(const QByteArray& xml, const QString& name = QStringLiteral("t.keldoc"))
      : reader(name) {
    // An error thrown by read leaves through the constructor, which is what parseError relies on.
    // The bytes are often a temporary that is gone once construction ends, so the nodes tests look
    // at later must not depend on them.
    reader.read(xml, received);
  }
  // Members are destroyed in reverse order of declaration, so reader has to stand above received
  // for the trees to go first.
  XmlReader reader;
  Received received;
};

// '<' (0x003C) becomes 00 3C in big-endian order and 3C 00 in little-endian.
QByteArray utf16(const QString& xml, bool bigEndian) {
  QByteArray bytes;
  for (const QChar c : xml) {
    const char high = char(c.unicode() >> 8), low = char(c.unicode() & 0xff);
    bytes.append(bigEndian ? high : low).append(bigEndian ? low : high);
  }
  return bytes;
}

// Four bytes a character, in either byte order.
QByteArray utf32(const QString& xml, bool bigEndian) {
  QByteArray bytes;
  for (const char32_t c : xml.toUcs4()) {
    // The shift picks the byte for position k: big-endian starts at 24 bits and goes down to 0,
    // little-endian the other way. '<' becomes 00 00 00 3C or 3C 00 00 00.
    for (int k = 0; k < 4; ++k) bytes.append(char(c >> 8 * (bigEndian ? 3 - k : k)));
  }
  return bytes;
}

// Names a0 to a(count - 1), each with an empty value.
QByteArray attributes(int count) {
  QByteArray result;
  // The leading space lets the result follow an element name or another attribute directly.
  for (int i = 0; i < count; ++i) result += " a" + QByteArray::number(i) + "=\"\"";
  return result;
}

QString parseError(const QByteArray& xml) {
  return errorOf([&] { Parsed parsed(xml); });
}

TEST(XmlReader, ChildrenKeepDocumentOrderAndOnlyElementsHaveElementNames) {
  // No whitespace stands between the nodes, since it would arrive as further #text children and
  // change the list. The comment, instruction and CDATA section contain the word "text" or sit
  // beside it, yet keep their '#' names.
  const Parsed doc(
      "<page><!--c--><text/>text<?text x?><a:text xmlns:a=\"urn:a\"/><![CDATA[line]]></page>");
  EXPECT_EQ(doc.received.rootNode->name(), "page");
  EXPECT_EQ(doc.received.names(),
            (std::vector<std::string>{"#comment", "text", "#text", "#processing-instruction",
                                      "a:text", "#cdata-section"}));
}

TEST(XmlReader, AttributesInDocumentOrderWithEntitiesExpanded) {
  // The value of a mixes the three kinds of reference: &who; gives "world" from the DTD, &amp;
  // gives "&", and &#x41; is hexadecimal 41, the letter A.
  const Parsed doc(
      "<!DOCTYPE t [<!ENTITY who \"world\">]>"
      "<t z=\"1\" a=\"&who; &amp; &#x41;\" xml:lang=\"ja\" m=\"\"/>");
  const std::span<const XmlAttribute> attributes = doc.received.rootNode->attributes();
  // ASSERT ends the test on a wrong count, because the lines below index up to 3.
  ASSERT_EQ(attributes.size(), 4u);
  EXPECT_EQ(attributes[0].name, "z");
  EXPECT_EQ(attributes[1].name, "a");
  EXPECT_EQ(attributes[1].value, "world & A");
  EXPECT_EQ(attributes[2].name, "xml:lang");
  EXPECT_EQ(attributes[3].name, "m");
  EXPECT_TRUE(attributes[3].value.empty());
}

TEST(XmlReader, TextIsEmptyOrOneRun) {
  struct Case {
    const char* xml;
    QString text;
  };
  // Whitespace inside the element is kept as written, and CDATA content is taken literally, so its
  // &amp; stays five characters. In the last case the entity and character references join their
  // neighbours: a, mid, b, < and あ count as one run.
  const Case cases[] = {
      {"<r><t/></r>", QString()},
      {"<r><t></t></r>", QString()},
      {"<r><t> a\n b </t></r>", QStringLiteral(" a\n b ")},
      {"<r><t><![CDATA[<b>&amp;</b>]]></t></r>", QStringLiteral("<b>&amp;</b>")},
      {"<!DOCTYPE r [<!ENTITY e \"mid\">]><r><t>a&e;b&lt;&#x3042;</t></r>",
       QStringLiteral("amidb<あ")},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.xml);
    EXPECT_EQ(Parsed(c.xml).received.element().text(), c.text);
  }
}

// The parser takes a large file in pieces and the pieces read go back to the system: a text
// run of several megabytes, its lines (some empty) broken by CR LF, LF or CR, comes whole and
// in order, and so does an element after it.
TEST(XmlReader, LongTextRunsComeWholeAcrossThePiecesRead) {
  const QString breaks[] = {QStringLiteral("\r\n"), QStringLiteral("\n"), QStringLiteral("\r")};
  QString run;
  for (int line = 0; run.size() < 6'000'000; ++line)
    run += QString(line % 97, QChar(u'A' + line % 26)) +
           (line % 5 == 0 ? QStringLiteral("あ") : QString()) + breaks[line % 3];
  // XML turns a CR LF pair or a lone CR into one LF. The pairs must be replaced first: the other
  // order would make two line feeds out of each.
  const QString expected =
      QString(run).replace(QStringLiteral("\r\n"), QStringLiteral("\n")).replace(u'\r', u'\n');
  const Parsed parsed(("<r><t>" + run + "</t><u/></r>").toUtf8());
  EXPECT_EQ(parsed.received.element().text(), expected);
  EXPECT_EQ(parsed.received.names(), (std::vector<std::string>{"t", "u"}));
}

TEST(XmlReader, TextWithAnythingElseNamesTheElementAndLine) {
  struct Case {
    const char* xml;
    const char* message;
  };
  const Case cases[] = {
      {"<r><t>a<b/>c</t></r>", "t.keldoc:1: <t> holds the element <b>"},
      {"<r><t>\nab\n<!-- note --></t></r>", "t.keldoc:3: <t> holds a comment"},
      {"<r><t><?pi x?></t></r>", "t.keldoc:1: <t> holds a processing instruction"},
      {"<r><t>a<![CDATA[b]]></t></r>",
       "t.keldoc:1: <t> holds several runs of text and CDATA sections"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.xml);
    const Parsed doc(c.xml);
    const QString message = errorOf([&] { doc.received.element().text(); });
    EXPECT_TRUE(message.startsWith(QLatin1String(c.message))) << message.toStdString();
  }
}

// libxml2's words where they are plain; the reader's own where libxml2 says
// nothing or puzzles.
TEST(XmlReader, ParseErrorsGiveFileLineAndProblem) {
  const QByteArray manyAttributes = "<keldoc>\n<page/>\n<text" + attributes(1001) + "/></keldoc>";
  const QString utf8Declared = QStringLiteral("<?xml version=\"1.0\" encoding='utf-8'?><k/>");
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
      {manyAttributes, "t.keldoc:3: <text> has more than 1000 attributes"},
      // A fault of the file before the element still comes first.
      {"<keldoc>\n<page/>\n<b\n" + manyAttributes.mid(8),
       "t.keldoc:5: error parsing attribute name"},
      {QByteArray("<keldoc/>\n\0<page/>", 18),
       "t.keldoc:2: the file holds a NUL byte with more content after it"},
      {QByteArray("<k>\n<a\0>\n</k>", 13), "t.keldoc:2: the file holds a NUL byte"},
      {QByteArray("\xff\xfe\0\0<\0\0\0k\0\0\0/\0\0\0>\0\0\0", 20),
       "t.keldoc:1: the file is in UTF-32"},
      {QByteArray("\0\0\xfe\xff\0\0\0<", 8), "t.keldoc:1: the file is in UTF-32"},
      {utf32(QStringLiteral("<k/>"), false), "t.keldoc:1: the file is in UTF-32 (little-endian)"},
      {utf16(QStringLiteral("<k/>"), false),
       "t.keldoc:1: the file looks like UTF-16 but has neither a byte-order mark nor an "
       "encoding declaration"},
      {"\xef\xbb\xbf<?xml version=\"1.0\" encoding=\"Shift_JIS\"?><k/>",
       "t.keldoc:1: the byte-order mark says UTF-8 but the encoding declaration says Shift_JIS"},
      {"\xff\xfe" + utf16(utf8Declared, false),
       "t.keldoc:1: the byte-order mark says UTF-16 but the encoding declaration says utf-8"},
      {"<!DOCTYPE k [<!ENTITY a \"x&b;\"><!ENTITY b \"&a;\">]><k>&a;</k>",
       "t.keldoc:1: the entity &"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.xml.toStdString());
    const QString message = parseError(c.xml);
    // A prefix is enough, so a message may go on with further detail; for the entity loop the
    // prefix stops before the entity's name.
    EXPECT_TRUE(message.startsWith(QLatin1String(c.message))) << message.toStdString();
  }
}

TEST(XmlReader, MarksAndDeclarationsThatAgreeAndTrailingNulsRead) {
  // The NULs here end the file, unlike the refused ones above that have content after them. In the
  // last document b and c plus 998 generated attributes make exactly 1000, and the quoted '=' and
  // '>' must neither add to the count nor end the tag.
  const QByteArray documents[] = {
      "\xef\xbb\xbf<?xml version=\"1.0\" encoding=\"utf8\"?><k/>",
      "\xfe\xff" + utf16(QStringLiteral("<?xml version=\"1.0\" encoding='UTF-16BE'?><k/>"), true),
      QByteArray("<k a=\"1\"/>\n\0\0\0", 14),
      // Quoted markup is no attribute, and a thousand attributes are allowed.
      "<k><e b=\"=\" c='>'" + attributes(998) + "/></k>",
  };
  for (const QByteArray& xml : documents) {
    SCOPED_TRACE(xml.toHex().toStdString());
    EXPECT_EQ(parseError(xml), QString());
  }
}

TEST(XmlReader, MessagesNameTheFileAsGiven) {
  // The space, the Japanese characters and the percent sign would show any escaping of the name on
  // its way into a message.
  const QString name = QStringLiteral("my doc 日本%.keldoc");
  const Parsed doc("<k>\n<t/></k>", name);
  EXPECT_EQ(doc.received.element().location(), name + QStringLiteral(":2: <t>"));
  EXPECT_EQ(errorOf([&] { Parsed broken("<k>\n</t>", name); }),
            name + QStringLiteral(":2: Opening and ending tag mismatch: k line 1 and t"));
}

TEST(XmlReader, EncodingsFromByteOrderMarkOrDeclaration) {
  const QString japanese = QStringLiteral("日本語の題");
  // Written out as bytes, two for each of the five characters, so the input does not depend on an
  // encoder in the test.
  const QByteArray shiftJis = QByteArray::fromHex("93fa967b8cea82cc91e8");
  const QByteArray eucJp = QByteArray::fromHex("c6fccbdcb8eca4cec2ea");
  const QString utf16Xml = QStringLiteral("<r><t>") + japanese + QStringLiteral("</t></r>");
  QByteArray utf16le("\xff\xfe", 2);
  // Copies the units in the machine's own byte order, which agrees with the FF FE mark on a
  // little-endian machine. size() counts 16-bit units, hence the factor of two.
  utf16le.append(reinterpret_cast<const char*>(utf16Xml.utf16()), utf16Xml.size() * 2);
  QByteArray utf16be("\xfe\xff", 2);
  for (const QChar c : utf16Xml)
    utf16be.append(char(c.unicode() >> 8)).append(char(c.unicode() & 0xff));

  const QByteArray documents[] = {
      "<r><t>" + japanese.toUtf8() + "</t></r>",
      "\xef\xbb\xbf<?xml version=\"1.0\" encoding=\"UTF-8\" ?><r><t>" + japanese.toUtf8() +
          "</t></r>",
      utf16le,
      utf16be,
      "<?xml version=\"1.0\" encoding=\"Shift_JIS\"?><r><t>" + shiftJis + "</t></r>",
      "<?xml version=\"1.0\" encoding=\"EUC-JP\"?><r><t>" + eucJp + "</t></r>",
      // libxml2 reads big-endian UTF-32 without a mark, declared or not.
      utf32(QStringLiteral("<r><t>") + japanese + QStringLiteral("</t></r>"), true),
      utf32(QStringLiteral("<?xml version=\"1.0\" encoding=\"UCS-4\"?><r><t>") + japanese +
                QStringLiteral("</t></r>"),
            true),
  };
  for (const QByteArray& xml : documents) {
    SCOPED_TRACE(xml.toHex().toStdString());
    // The temporary Parsed lives to the end of the full expression, so the reader and tree still
    // exist while text() runs.
    EXPECT_EQ(Parsed(xml).received.element().text(), japanese);
  }
}

TEST(XmlReader, EntityExpansionBombIsRefusedQuicklyInPlainWords) {
  QByteArray xml = "<!DOCTYPE t [<!ENTITY l0 \"hahahahahahahahahaha\">";
  for (int i = 1; i <= 12; ++i) {
    xml += "<!ENTITY l" + QByteArray::number(i) + " \"";
    for (int k = 0; k < 10; ++k) xml += "&l" + QByteArray::number(i - 1) + ";";
    xml += "\">";
  }
  xml += "]>\n<t>&l12;</t>";
  QElapsedTimer timer;
  timer.start();
  const QString message = parseError(xml);
  EXPECT_EQ(message, QStringLiteral("t.keldoc:2: the document expands its entity references "
                                    "beyond ten times its own size"));
  // Five seconds is a loose bound for slow machines; actually expanding the text would go far
  // beyond it.
  EXPECT_LT(timer.elapsed(), 5000);
}

TEST(XmlReader, LineNumbersBeyond65535) {
  QByteArray xml = "<page>";
  xml += QByteArray(70000, '\n');
  xml += "<text>a<b/></text>\n<line x=\"1\"/>\n</page>";
  const Parsed doc(xml);
  // element() gives just the first element, and this test needs both.
  std::vector<XmlNode> children;
  for (const XmlTree& child : doc.received.children)
    if (!child.node().name().starts_with('#')) children.push_back(child.node());
  ASSERT_EQ(children.size(), 2u);
  EXPECT_EQ(children[0].location(), QStringLiteral("t.keldoc:70001: <text>"));
  EXPECT_EQ(children[1].location(), QStringLiteral("t.keldoc:70002: <line>"));
  EXPECT_TRUE(errorOf([&] { children[0].text(); }).startsWith(QLatin1String("t.keldoc:70001: ")));
}

// A sink that fails on its second child, and one that wants no children.
struct Picky : Received {
  bool wantsChildren = true;
  bool root(const XmlNode& root) override {
    Received::root(root);
    return wantsChildren;
  }
  void child(XmlTree child) override {
    // The child is stored before the throw, so the one that fails is counted too.
    Received::child(std::move(child));
    // Fails at exactly two: a third child would be stored without an error, so the count of 2
    // expected below also proves that nothing is delivered after the failure.
    if (children.size() == 2) throw Error(QStringLiteral("sink failed"));
  }
};

TEST(XmlReader, ChildrenArriveWhileTheParseGoesOnAndTheFilesFaultsComeFirst) {
  struct Case {
    QByteArray xml;
    bool wantsChildren;
    QString error;
    std::size_t received;
  };
  const Case cases[] = {
      {"<k><a/><b/><c/></k>", true, QStringLiteral("sink failed"), 2},
      {"<k><a/><b/><c/>\n</x>", true,
       QStringLiteral("t.keldoc:2: Opening and ending tag mismatch: k line 1 and x"), 2},
      {"<k><a/><b/><c/></k>", false, QString(), 0},
      {"<k><a/><b/><c/>\n</x>", false,
       QStringLiteral("t.keldoc:2: Opening and ending tag mismatch: k line 1 and x"), 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.xml.toStdString());
    XmlReader reader(QStringLiteral("t.keldoc"));
    // Lives outside the lambda so that its children can be counted after read throws.
    Picky sink;
    sink.wantsChildren = c.wantsChildren;
    EXPECT_EQ(errorOf([&] { reader.read(c.xml, sink); }), c.error);
    EXPECT_EQ(sink.children.size(), c.received);
  }
}

}  // namespace
}  // namespace keldoc
