/*
 * Runs the tool's single commands as child processes and checks the conventions they share: exit
 * codes, one-line error messages, help, page lists, output names, formats, standard output,
 * parallel jobs and progress. The fixture gives each test a fresh folder with a document of twelve
 * pages and one of two. The bars on the twelve pages differ in length, which lets a test tell from
 * a picture or a description which page it came from. The checks that need pdfinfo are skipped
 * where poppler is not installed.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>

#include "test_support.h"
#include "tool_process.h"

namespace keldoc::test {
namespace {

// Twelve pages, each with a bar as long as its number, so that every page's picture differs.
QString twelvePages() {
  QString pages;
  for (int i = 1; i <= 12; ++i)
    pages +=
        QStringLiteral(R"(<page><rect x="10" y="10" width="%1" height="10" fill="black"/></page>)")
            .arg(i * 10);
  return QStringLiteral(R"(<keldoc page="3">%1</keldoc>)").arg(pages);
}

// A file that cannot be opened gives an empty array and does not fail the test by itself, so a
// missing output shows up where its content is checked.
QByteArray contents(const QString& path) {
  QFile file(path);
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

class CommandConventions : public ::testing::Test {
 protected:
  // The folder must stay declared before the two documents: members are initialized in the order
  // of their declaration, and both initializers write into it.
  DocumentDir dir;
  const QString doc = dir.write("doc.keldoc", twelvePages());
  const QString other =
      dir.write("other.keldoc", QStringLiteral(R"(<keldoc><page/><page/></keldoc>)"));
};

// Exit code 64 stands for a command line that cannot be carried out, 2 for a file that is not a
// KelDoc document, and 1 for other failures, such as a missing file, a page the document lacks or
// a keldoc document with broken markup.
TEST_F(CommandConventions, CommandLinesAndTheirExitCodes) {
  struct Case {
    QStringList args;
    int exitCode;
    const char* err;  // a part of standard error; empty means nothing at all
  };
  // Cases that write a file with dir.write do so while this table is built, before the first
  // command runs. The photo passes its length of 11 because its bytes include a NUL, at which a
  // plain C string would end.
  const Case cases[] = {
      {{"render", doc, "--dpi=20", "-o", dir.path("equals.png")}, 0, ""},
      {{"render", doc, "-r20", "-o", dir.path("short.png")}, 0, ""},
      {{"render", doc, "--dpi", "20", "--page=12", "-o", dir.path("last.png")}, 0, ""},
      {{"render", doc, "-r", "20", "-p", "1-3,N", "-o", dir.path("list-%d.png")}, 0, ""},
      {{"render", doc, "-o", dir.path("page.gif")}, 64, "no known extension"},
      {{"render", doc, "-o", dir.path("page-%x.png")}, 64, "%x in"},
      {{"render", doc, "-p", "1-2", "-o", dir.path("one.png")}, 64, "2 pages would all be written"},
      {{"render", doc, "-p", "1,x", "-o", dir.path("one.png")}, 64, "is not a page list"},
      {{"render", doc, "-p", "13", "-o", dir.path("one.png")}, 1, "page 13 is not in the document"},
      {{"render", doc, "--dpi"}, 64, "Missing value after '--dpi'"},
      {{"render", doc, "-o", dir.path("o.png"), "-x"}, 64, "unknown option -x"},
      {{"render", doc, QDir(dir.path("a")).filePath("doc.keldoc"), "-o", dir.path("%n.png")},
       64,
       "would both write"},
      {{"pdf", doc, other, "-o", dir.path("both.pdf")}, 64, "would both write"},
      {{"info", doc, other}, 64, "would both write to standard output"},
      {{"info", "--pages", "0", doc}, 64, "page 0 is not a page: pages are numbered from 1"},
      {{"info", "--pages", "2-0", doc}, 64, "page 0 is not a page"},
      {{"info", "--pages", "99999999999", doc}, 1, "which has 12 page(s)"},
      {{"info", dir.path("missing.keldoc")}, 1, "missing.keldoc"},
      {{"info", dir.write("page.html", QStringLiteral("<html/>"))}, 2, "not a KelDoc document"},
      // Whatever stops the parser before a keldoc root makes the file no document.
      {{"info", dir.write("notes.txt", QStringLiteral("plain words"))},
       2,
       "notes.txt:1: Start tag expected, '<' not found; this is not a KelDoc document"},
      {{"text", dir.write("empty.keldoc", QByteArray())}, 2, "not a KelDoc document"},
      {{"pdf", dir.write("photo.keldoc", QByteArray("\xFF\xD8\xFF\xE0\0\x10JFIF\0", 11)), "-o",
        dir.path("photo.pdf")},
       2,
       "not a KelDoc document"},
      {{"info", dir.write("broken.html", QStringLiteral("<html><p></html>"))},
       2,
       "not a KelDoc document"},
      {{"info", dir.write("broken.keldoc", QStringLiteral("<keldoc><page></keldoc>"))},
       1,
       "broken.keldoc:1: "},
      {{"thumbnail", doc, "-o", dir.path("t.pdf")}, 64, "not a PDF"},
  };
  for (const Case& c : cases) {
    const ToolRun run = tool(c.args);
    EXPECT_EQ(run.exitCode, c.exitCode) << c.args.join(' ').toStdString() << "\n"
                                        << run.err.toStdString();
    if (*c.err == '\0') {
      EXPECT_EQ(run.err, QString()) << c.args.join(' ').toStdString();
    } else {
      // An error is one line that begins with the tool and the command, such as "keldoc-tool
      // render: ", so it stays readable among the output of many runs.
      EXPECT_TRUE(run.err.startsWith(QStringLiteral("keldoc-tool %1: ").arg(c.args[0])));
      EXPECT_TRUE(run.err.contains(QLatin1String(c.err))) << run.err.toStdString();
      EXPECT_EQ(run.err.count(QLatin1Char('\n')), 1) << run.err.toStdString();
    }
  }
  // Both were drawn at 20 dpi, once as --dpi=20 and once as -r20, so the two spellings must give
  // the same bytes.
  EXPECT_EQ(contents(dir.path("equals.png")), contents(dir.path("short.png")));
  EXPECT_GT(QImage(dir.path("last.png")).size().width(), 0);
  for (const char* name : {"list-1.png", "list-2.png", "list-3.png", "list-12.png"})
    EXPECT_TRUE(QFile::exists(dir.path(name))) << name;
  // The list 1-3,N stands for pages 1, 2, 3 and 12, N being the last page. Page 4 must not have
  // been written.
  EXPECT_FALSE(QFile::exists(dir.path("list-4.png")));
}

TEST_F(CommandConventions, EveryCommandHasItsOwnHelp) {
  for (const char* command : {"info", "render", "pdf", "convert", "thumbnail", "trace"}) {
    const ToolRun run = tool({command, "--help"});
    EXPECT_EQ(run.exitCode, 0) << command;
    // The space after the name makes sure that the whole command name is matched and that its
    // arguments follow.
    EXPECT_TRUE(run.out.startsWith(QByteArray("Usage: keldoc-tool ") + command + ' '))
        << run.out.constData();
    EXPECT_TRUE(run.out.contains("-h, --help")) << command;
    EXPECT_TRUE(run.out.contains("Examples:\n  keldoc-tool ")) << command;
  }
  EXPECT_TRUE(tool({"render", "-h"}).out.contains("-r, --dpi D"));
  const ToolRun top = tool({"--help"});
  for (const char* command :
       {"info FILE", "render FILE", "pdf FILE", "convert PICTURE", "thumbnail FILE"})
    EXPECT_TRUE(top.out.contains(command)) << command;
}

// A range may run backwards: 12,2-1 gives the pages 12, 2 and 1, neither sorted nor turned round.
TEST_F(CommandConventions, PageListsKeepTheirOrder) {
  const ToolRun run = tool({"info", doc, "--pages", "12,2-1"});
  ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
  const QJsonObject info = QJsonDocument::fromJson(run.out).object();
  EXPECT_EQ(info["pageNumbers"].toArray(), QJsonArray({12, 2, 1}));
  // The first page described is page 12, whose bar is 12 * 10 = 120 mm wide.
  EXPECT_EQ(info["pages"].toArray()[0].toArray()[0].toObject()["width"].toDouble(), 120);
  // The count is that of the document, not of the three pages chosen.
  EXPECT_EQ(info["pageCount"].toInt(), 12);
}

// A folder as output gets numbers padded to two digits for this document of twelve pages, %03d
// pads to three, and a plain %d does not pad, so that page 10 sorts before page 2. A double
// percent sign stands for one in the name.
TEST_F(CommandConventions, NamesArePaddedToSortInPageOrder) {
  struct Case {
    QString out;
    QStringList files;  // the files written, as ls sorts them
  };
  const Case cases[] = {
      {dir.path("dir/"),
       {"page-01.png", "page-02.png", "page-03.png", "page-10.png", "page-11.png", "page-12.png"}},
      {dir.path("p%03d.png"),
       {"p001.png", "p002.png", "p003.png", "p010.png", "p011.png", "p012.png"}},
      {dir.path("plain-%d-%%.png"),
       {"plain-1-%.png", "plain-10-%.png", "plain-11-%.png", "plain-12-%.png", "plain-2-%.png",
        "plain-3-%.png"}},
  };
  for (const Case& c : cases) {
    ASSERT_EQ(tool({"render", doc, "-r", "10", "-p", "1-3,10-N", "-o", c.out}).exitCode, 0)
        << c.out.toStdString();
    for (const QString& name : c.files)
      EXPECT_TRUE(QFile::exists(QDir(QFileInfo(c.out).path()).filePath(name)) ||
                  QFile::exists(QDir(c.out).filePath(name)))
          << name.toStdString();
  }
  QDir written(dir.path("dir"));
  EXPECT_EQ(written.entryList(QDir::Files, QDir::Name).size(), 6);
  // In name order, the bars grow: the pages are in order.
  int previous = 0;
  for (const QString& name : written.entryList(QDir::Files, QDir::Name)) {
    const QImage page(written.filePath(name));
    // At 10 dpi a pixel is 2.54 mm, so the bar, which starts at 10 mm, covers its first full pixel
    // at column 4, and row 5 lies within its height. From one page number to the next it grows by
    // about 3.9 pixels, enough to tell neighbours apart.
    int bar = 0;
    while (bar < page.width() && page.pixelColor(bar + 4, 5).lightness() < 128) ++bar;
    EXPECT_GT(bar, previous) << name.toStdString();
    previous = bar;
  }
}

TEST_F(CommandConventions, TheExtensionChoosesTheFormat) {
  struct Case {
    const char* name;
    QByteArray magic;
  };
  // Judges a format by the first bytes of the file and not by its name. The PPM header also pins
  // the size: 210 mm at 21 dpi is 173.6 pixels and 297 mm is 245.6, rounded to 174 and 246. The
  // extension in capitals must work too.
  const Case cases[] = {
      {"page.png", "\x89PNG\r\n\x1a\n"},
      {"page.ppm", "P6\n174 246\n255\n"},  // A4 at 21 pixels per inch
      {"page.PNM", "P6\n174 246\n255\n"},
      {"page.jpg", "\xff\xd8\xff"},
      {"page.jpeg", "\xff\xd8\xff"},
      {"page.pdf", "%PDF-"},
  };
  for (const Case& c : cases) {
    const QString out = dir.path(c.name);
    ASSERT_EQ(tool({"render", doc, "-r", "21", "-o", out}).exitCode, 0) << c.name;
    EXPECT_TRUE(contents(out).startsWith(c.magic)) << c.name;
  }
  // The same pixels in every lossless format.
  QImage ppm(dir.path("page.ppm"));
  // The two readers may return different pixel formats, so both pictures are converted to one
  // before they are compared.
  EXPECT_EQ(ppm.convertToFormat(QImage::Format_RGB32),
            QImage(dir.path("page.png")).convertToFormat(QImage::Format_RGB32));
  // Comes after the picture checks, so that these still run where poppler is missing.
  if (!havePoppler()) GTEST_SKIP() << "poppler-utils not installed";
  const QString info = pdfinfo(dir.path("page.pdf"));
  EXPECT_TRUE(info.contains(QRegularExpression("Pages:\\s+1\\n"))) << info.toStdString();
  // A4 is 595.28 x 841.89 points, and the pattern accepts the height whether it is printed with
  // decimals or rounded to 842.
  EXPECT_TRUE(info.contains(QRegularExpression("Page size:\\s+595(\\.\\d+)? x 84[12]")))
      << info.toStdString();
}

// With several documents, the name of the document goes into the name of the output, as in
// doc-page-12.png, so that pages of the two cannot overwrite each other.
TEST_F(CommandConventions, SeveralDocumentsWriteOneOutputEach) {
  ASSERT_EQ(tool({"pdf", doc, other, "-o", dir.path("pdf/")}).exitCode, 0);
  ASSERT_EQ(tool({"info", doc, other, "-o", dir.path("%n.json")}).exitCode, 0);
  ASSERT_EQ(tool({"render", doc, other, "-r", "10", "-o", dir.path("pages/")}).exitCode, 0);
  ASSERT_EQ(tool({"thumbnail", doc, other, "-s", "64", "-o", dir.path("thumbs/")}).exitCode, 0);
  for (const char* name :
       {"pdf/doc.pdf", "pdf/other.pdf", "doc.json", "other.json", "pages/doc-page-12.png",
        "pages/other-page-2.png", "thumbs/doc.png", "thumbs/other.png"})
    EXPECT_TRUE(QFile::exists(dir.path(name))) << name;
  EXPECT_EQ(QJsonDocument::fromJson(contents(dir.path("other.json"))).object()["pageCount"].toInt(),
            2);
  EXPECT_EQ(QImage(dir.path("thumbs/doc.png")).height(), 64);
}

// A real pipe: the PDF reader reads what -o - wrote, as it comes.
TEST_F(CommandConventions, DashIsStandardOutput) {
  if (!havePoppler()) GTEST_SKIP() << "poppler-utils not installed";
  // Pages 2 to 5 make a PDF of four pages.
  const ToolRun info = toolInto({"pdf", doc, "-p", "2-5", "-o", "-"}, "pdfinfo", {"-"});
  EXPECT_TRUE(info.out.contains("Pages:           4"))
      << info.out.constData() << info.err.toStdString();

  const ToolRun png = tool({"render", doc, "-r", "30", "-o", "-"});
  ASSERT_EQ(png.exitCode, 0) << png.err.toStdString();
  EXPECT_EQ(QImage::fromData(png.out, "PNG").size(), QSize(248, 351));

  // Standard output can hold one picture, so two pages are refused as a command line error.
  EXPECT_EQ(tool({"render", doc, "-p", "1,2", "-o", "-"}).exitCode, 64);
}

// Pages that mostly draw a frame, whose footer shows the page it stands on: threads drawing
// pages of one book at once must not see each other's frame.
QString framedPages(int count) {
  // Thirty copies of the same frame make drawing frames the bulk of the work on a page. The page
  // is then repeated unchanged, so only the number in the footer tells the pages apart.
  QString page = QStringLiteral("<page>");
  for (int i = 0; i < 30; ++i) page += QStringLiteral(R"(<drawframe name="band"/>)");
  page += QStringLiteral("</page>");
  return QStringLiteral(
             R"(<keldoc><frame name="band"><footer align="right">{page} / {pages}</footer>)"
             R"(<line x="15" y="25" width="180" height="0" weight="0.3"/></frame>%1</keldoc>)")
      .arg(page.repeated(count));
}

// The run with one job is the reference for those with two and three. The check on 40 names makes
// sure that the comparison covers the whole book.
TEST_F(CommandConventions, JobsChangeNoByte) {
  const QString framed = dir.write("framed.keldoc", framedPages(40));
  for (const char* jobs : {"1", "2", "3"})
    ASSERT_EQ(tool({"render", framed, "-r", "40", "-j", jobs, "-o",
                    dir.path(QStringLiteral("j%1/").arg(jobs))})
                  .exitCode,
              0);
  const QStringList names = QDir(dir.path("j1")).entryList(QDir::Files, QDir::Name);
  ASSERT_EQ(names.size(), 40);
  for (const QString& name : names)
    for (const char* jobs : {"j2/", "j3/"})
      EXPECT_EQ(contents(dir.path("j1/" + name)), contents(dir.path(jobs + name)))
          << jobs << name.toStdString();
}

TEST_F(CommandConventions, ProgressOnlyOnATerminal) {
  const QByteArray terminal =
      toolStderrOnTerminal({"render", doc, "-r", "10", "-o", dir.path("t/")});
  EXPECT_TRUE(terminal.contains("12/12 pages")) << terminal.constData();
  EXPECT_TRUE(terminal.contains("pages/s")) << terminal.constData();
  // The carriage return lets the progress line be written over in place. Into a pipe nothing may
  // be written, as the second half of the test checks.
  EXPECT_TRUE(terminal.contains('\r'));
  const ToolRun piped = tool({"render", doc, "-r", "10", "-o", dir.path("p/")});
  EXPECT_EQ(piped.exitCode, 0);
  EXPECT_EQ(piped.err, QString());
}

TEST_F(CommandConventions, NothingOnStandardErrorWithoutARuntimeDirectory) {
  QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
  // Qt prints a warning of its own on standard error when this variable is not set. The tool must
  // keep standard error empty even so, since scripts may take output there for a failure.
  environment.remove(QStringLiteral("XDG_RUNTIME_DIR"));
  environment.remove(QStringLiteral("QT_QPA_PLATFORM"));
  const QStringList commands[] = {
      {"info", doc},
      {"render", doc, "-r", "10", "-o", dir.path("r.png")},
      {"pdf", doc, "-o", dir.path("r.pdf")},
      {"thumbnail", doc, dir.path("t.png"), "32"},
  };
  for (const QStringList& args : commands) {
    const ToolRun run = tool(args, environment);
    EXPECT_EQ(run.exitCode, 0) << args.join(' ').toStdString();
    EXPECT_EQ(run.err, QString()) << args.join(' ').toStdString();
  }
}

}  // namespace
}  // namespace keldoc::test
