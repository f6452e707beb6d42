/*
 * Checks the two outputs of the converter, an XML document and a PHP script that prints one.
 * pictureNameForPath derives the picture name from the target's file name; outputLines builds the
 * text around the base64 JPEG, escaping the name and cutting the data into slices; writePicture
 * runs the whole path and replaces the target file. The last tests make writing fail, through a
 * bad name, a full disk or an unusable path, and check the message and what is left in the folder.
 * Contents are compared as bytes or as lines split at CR LF.
 */
#include "document_writer.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "error.h"
#include "file_name.h"
#include "full_disk.h"
#include "test_support.h"

namespace keldoc {
namespace {

const QString kGoldenDir = QStringLiteral(KELDOC_SOURCE_DIR "/tests/data/converter");

// A small picture with edges and a gradient, so the JPEG has some substance.
QImage smallPicture() {
  QImage image(24, 16, QImage::Format_RGB888);
  // QColor takes 0 to 255 only. Green reaches 15 * 15 = 225 on the left half and falls to 240 - 9
  // * 15 = 105 on the right; a height above 18 would take 15 * y past 255.
  for (int y = 0; y < image.height(); ++y)
    for (int x = 0; x < image.width(); ++x)
      image.setPixelColor(x, y, x < 12 ? QColor(10 * x, 15 * y, 200) : QColor(250, 240 - 9 * y, 0));
  return image;
}

QByteArray readAll(const QString& path) {
  QFile file(path);
  EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << path.toStdString();
  return file.readAll();
}

// The file's lines without byte-order mark and line ends.
QStringList fileLines(const QString& path) {
  QByteArray bytes = readAll(path);
  if (bytes.startsWith("\xEF\xBB\xBF")) bytes.remove(0, 3);
  QString text = QString::fromUtf8(bytes);
  // The file ends in CR LF. Without this cut, split would add an empty last line and indices
  // counted from the end would be off by one.
  text.chop(2);
  return text.split(QStringLiteral("\r\n"));
}

// Gives each test its own temporary folder, so a test may check the whole folder for stray files.
class DocumentWriter : public ::testing::Test {
 protected:
  QString path(const QString& name) const { return dir_.filePath(name); }
  QTemporaryDir dir_;
};

TEST_F(DocumentWriter, WritesTheGoldenDocumentAndScript) {
  for (const auto& [name, kind] : {std::pair{"small.keldoc", OutputKind::Document},
                                   std::pair{"small.php", OutputKind::PhpScript}}) {
    SCOPED_TRACE(name);
    // The output has the same file name as the golden file because the picture name inside is
    // taken from it. The JPEG data is compared too, so a change in what the encoder produces also
    // needs new golden files.
    writePicture(smallPicture(), 80, kind, path(name));
    const QByteArray bytes = readAll(path(name));
    EXPECT_EQ(bytes, readAll(kGoldenDir + QLatin1Char('/') + name));
    EXPECT_TRUE(bytes.startsWith(kind == OutputKind::Document ? "\xEF\xBB\xBF<?xml" : "<?php\r\n"));
    EXPECT_TRUE(bytes.endsWith(kind == OutputKind::Document ? "</keldoc>\r\n" : "?>\r\n"));
    EXPECT_EQ(bytes.count('\n'), bytes.count("\r\n")) << "a line end without CR";
  }
}

TEST_F(DocumentWriter, QualityZeroWritesWhatQualityOneWrites) {
  const QString target = path(QStringLiteral("pic.keldoc"));
  const auto written = [&](int quality) {
    writePicture(smallPicture(), quality, OutputKind::Document, target);
    return readAll(target);
  };
  // One target for all calls keeps the picture name equal. Qualities 1 and 2 must differ, which
  // shows that the setting reaches the encoder and that 0 and 1 are not equal merely because it is
  // ignored.
  EXPECT_EQ(written(0), written(1));
  EXPECT_NE(written(1), written(2));
}

TEST(OutputLines, SliceBase64In128CharacterLines) {
  struct Case {
    qsizetype length;
    QList<qsizetype> slices;
  };
  // An exact multiple gives no empty last slice: 256 makes two lines, and 132 makes one of 128 and
  // one of 4. With two slices the closing tag is at index 5 of 10 lines.
  for (const Case& c :
       {Case{4, {4}}, Case{128, {128}}, Case{256, {128, 128}}, Case{132, {128, 4}}}) {
    SCOPED_TRACE(c.length);
    const QString base64(c.length, QLatin1Char('A'));
    const QStringList lines = outputLines(OutputKind::Document, QStringLiteral("p"), base64);
    // Declaration, root, jpeg start; then the slices; jpeg end, page, drawjpeg, page end, root end.
    ASSERT_EQ(lines.size(), c.slices.size() + 8);
    EXPECT_EQ(lines[2], QStringLiteral("\t<jpeg name=\"p\">"));
    for (qsizetype i = 0; i < c.slices.size(); ++i)
      EXPECT_EQ(lines[i + 3], QStringLiteral("\t\t") + QString(c.slices[i], QLatin1Char('A')));
    EXPECT_EQ(lines[c.slices.size() + 3], QStringLiteral("\t</jpeg>"));
  }
}

TEST(PictureName, CutsTheKindsSuffixLengthWhateverItHolds) {
  struct Case {
    const char* path;
    OutputKind kind;
    QString name;
  };
  // Document cuts 7 characters and PhpScript 4, from the file name alone: pic.xml has just 7 and
  // comes out empty, while holiday.keldoc cut as a script keeps holiday.ke. In the surrogate case
  // the name has 9 UTF-16 units; cutting 7 leaves the letter a and half a pair, and that half goes
  // too.
  for (const Case& c : {
           Case{"/home/u/holiday.keldoc", OutputKind::Document, QStringLiteral("holiday")},
           Case{"/home/u/holiday.php", OutputKind::PhpScript, QStringLiteral("holiday")},
           Case{"/home/u/pic.xml", OutputKind::Document, QString()},
           Case{"/home/u/holiday.keldoc", OutputKind::PhpScript, QStringLiteral("holiday.ke")},
           Case{"/a.b/x", OutputKind::PhpScript, QString()},
           // The cut never leaves half of a surrogate pair behind.
           Case{"/home/u/a\xF0\x9F\x98\x80"
                "bcdefg",
                OutputKind::Document, QStringLiteral("a")},
           // A byte of the file name that is not UTF-8 stands as U+FFFD.
           Case{"/home/u/\xFFx.keldoc", OutputKind::Document, QStringLiteral("\uFFFDx")},
       }) {
    SCOPED_TRACE(c.path);
    EXPECT_EQ(pictureNameForPath(decodeFileName(c.path), c.kind), c.name);
  }
}

TEST_F(DocumentWriter, NamesThePictureAfterTheFileInBothKinds) {
  writePicture(smallPicture(), 80, OutputKind::Document, path("holiday.keldoc"));
  writePicture(smallPicture(), 80, OutputKind::PhpScript, path("holiday.php"));
  // Cutting 7 characters from pic.xml leaves an empty name, which does not stop the save.
  writePicture(smallPicture(), 80, OutputKind::Document, path("pic.xml"));
  const QStringList document = fileLines(path("holiday.keldoc"));
  EXPECT_EQ(document[2], QStringLiteral("\t<jpeg name=\"holiday\">"));
  EXPECT_EQ(document[document.size() - 3],
            QStringLiteral("\t\t<drawjpeg name=\"holiday\" x=\"1\" y=\"1\" width=\"100\" />"));
  const QStringList script = fileLines(path("holiday.php"));
  EXPECT_EQ(
      script[2],
      QStringLiteral("header(\"Content-Disposition:inline;filename=\\\"holiday.keldoc\\\"\");"));
  EXPECT_EQ(script[8], QStringLiteral("echo \"\t\t<drawjpeg name=\\\"holiday\\\" x=\\\"10\\\" "
                                      "y=\\\"10\\\" width=\\\"100\\\" />\\n\";"));
  // This tag lies in the here-document, where quotes need no backslash, unlike in the echo
  // strings.
  EXPECT_EQ(script[13], QStringLiteral("\t<jpeg name=\"holiday\">"));
  writePicture(smallPicture(), 80, OutputKind::Document, path(QStringLiteral("写真.keldoc")));
  EXPECT_EQ(fileLines(path(QStringLiteral("写真.keldoc")))[2],
            QStringLiteral("\t<jpeg name=\"写真\">"));
  const QStringList unnamed = fileLines(path("pic.xml"));
  EXPECT_EQ(unnamed[2], QStringLiteral("\t<jpeg name=\"\">"));
  EXPECT_TRUE(unnamed[unnamed.size() - 3].startsWith(QStringLiteral("\t\t<drawjpeg name=\"\" x=")));
}

TEST(OutputLines, EscapeTheNameForXmlAndPhp) {
  // The name holds characters special to XML, to PHP or to both. In the script's tags XML escaping
  // comes first and PHP escaping second; the other way round, a backslash would stand before the
  // entity of the quote. The header's file name is not XML and gets PHP escaping alone, while the
  // plain document leaves the dollar and the backslash as they are.
  const QString name = QStringLiteral("a&b<c\"d$e\\f");
  const QStringList document = outputLines(OutputKind::Document, name, QStringLiteral("QUJD"));
  EXPECT_EQ(document[2], QStringLiteral("\t<jpeg name=\"a&amp;b&lt;c&quot;d$e\\f\">"));
  EXPECT_EQ(document[6], QStringLiteral("\t\t<drawjpeg name=\"a&amp;b&lt;c&quot;d$e\\f\" x=\"1\" "
                                        "y=\"1\" width=\"100\" />"));
  const QStringList script = outputLines(OutputKind::PhpScript, name, QStringLiteral("QUJD"));
  const QStringList expected{
      QStringLiteral("<?php"),
      QStringLiteral("header(\"Content-type: application/keldoc; charset=UTF-8\");"),
      QStringLiteral(
          "header(\"Content-Disposition:inline;filename=\\\"a&b<c\\\"d\\$e\\\\f.keldoc\\\"\");"),
      QStringLiteral("echo \"\\xEF\\xBB\\xBF\";"),
      QStringLiteral("echo \"<?xml version=\\\"1.0\\\" encoding=\\\"UTF-8\\\" ?>\\n\";"),
      QStringLiteral("echo \"<keldoc papersize=\\\"9\\\" orientation=\\\"1\\\">\\n\";"),
      QStringLiteral("outjpeg();"),
      QStringLiteral("echo \"\t<page>\\n\";"),
      QStringLiteral("echo \"\t\t<drawjpeg name=\\\"a&amp;b&lt;c&quot;d\\$e\\\\f\\\" x=\\\"10\\\" "
                     "y=\\\"10\\\" width=\\\"100\\\" />\\n\";"),
      QStringLiteral("echo \"\t</page>\\n\";"),
      QStringLiteral("echo \"</keldoc>\\n\";"),
      QStringLiteral("function outjpeg(){"),
      QStringLiteral("print<<<EOF"),
      QStringLiteral("\t<jpeg name=\"a&amp;b&lt;c&quot;d\\$e\\\\f\">"),
      QStringLiteral("\t\tQUJD"),
      QStringLiteral("\t</jpeg>"),
      QStringLiteral("EOF;"),
      QStringLiteral("}"),
      QStringLiteral("?>"),
  };
  EXPECT_EQ(script, expected);
}

TEST(OutputLines, ChoosesAnotherMarkerWhenASliceWouldEndTheHereDocument) {
  // After 128 characters the tail starts a line of its own. PHP accepts an indented closing marker
  // and ends the text there unless a letter, digit or underscore follows, so EOF before +, / or =
  // would cut the data off. EOFA is a longer word and needs no other marker.
  const QString slice(128, QLatin1Char('A'));
  for (const QString& tail :
       {QStringLiteral("EOF+AAAA"), QStringLiteral("EOF/AAAA"), QStringLiteral("EOF=")}) {
    const QStringList script =
        outputLines(OutputKind::PhpScript, QStringLiteral("p"), slice + tail);
    EXPECT_EQ(script[12], QStringLiteral("print<<<EOF_"));
    EXPECT_EQ(script[script.size() - 3], QStringLiteral("EOF_;"));
  }
  EXPECT_EQ(
      outputLines(OutputKind::PhpScript, QStringLiteral("p"), slice + QStringLiteral("EOFA"))[12],
      QStringLiteral("print<<<EOF"));
}

// Characters that would break the script or that XML 1.0 cannot hold stop the save: every saved
// document must load again.
TEST_F(DocumentWriter, RefusesPictureNamesTheDocumentCannotCarryBeforeWriting) {
  const std::pair<QString, const char*> cases[] = {
      {QStringLiteral("a\nb"), "the control character U+000A"},
      {QStringLiteral("a\rb"), "the control character U+000D"},
      {QStringLiteral("\tb"), "the control character U+0009"},
      {QStringLiteral("a\x01"), "the control character U+0001"},
      {QStringLiteral("a\x7F"), "the control character U+007F"},
      {QStringLiteral("a\uFFFE"), "the character U+FFFE"},
      {QStringLiteral("a\uFFFF"), "the character U+FFFF"},
      {QStringLiteral("a") + QChar(0xD800) + QStringLiteral("b"), "the character U+D800"},
      {QStringLiteral("a") + QChar(0xDFFF), "the character U+DFFF"},
  };
  // The name is passed separately here, so the target stays an ordinary path and only the name can
  // cause the refusal.
  for (const auto& [name, character] : cases) {
    for (const OutputKind kind : {OutputKind::Document, OutputKind::PhpScript}) {
      const QString target = path(QStringLiteral("out") + outputSuffix(kind));
      const QString message =
          test::errorOf([&] { writePicture(smallPicture(), 80, kind, target, name); });
      EXPECT_TRUE(message.contains(QStringLiteral("holds %1, which the document cannot carry")
                                       .arg(QLatin1String(character))))
          << message.toStdString();
    }
  }
  // The name has to be checked before a file is created; one left by any of the 18 attempts would
  // show here.
  EXPECT_TRUE(QDir(dir_.path()).isEmpty());
  // A pair of surrogates is one character and is written.
  writePicture(smallPicture(), 80, OutputKind::Document, path("pair.keldoc"),
               QStringLiteral("\U0001F600"));
  EXPECT_EQ(fileLines(path("pair.keldoc"))[2], QStringLiteral("\t<jpeg name=\"\U0001F600\">"));
}

// The disk fills while the new document is still in the write buffer: the old file stays as it
// was and the message gives the system's reason.
TEST_F(DocumentWriter, FullDiskLeavesTheOldFileWhole) {
  test::FullDisk disk;
  // The old file goes in before the disk is filled, since afterwards there may be no room for it.
  const QString target = disk.putOldFile(QStringLiteral("holiday.keldoc"), "old document");
  disk.fill();
  QString message;
  disk.run([&] {
    message =
        test::errorOf([&] { writePicture(smallPicture(), 80, OutputKind::Document, target); });
  });
  EXPECT_EQ(message, QStringLiteral("Cannot write \"%1\": writing the content failed (%2)")
                         .arg(target, disk.reason()));
  EXPECT_EQ(readAll(target), "old document");
}

TEST_F(DocumentWriter, FailedWriteLeavesTheOldFileAndSaysWhatFailed) {
  // One character more than a name may have: the new file is written under a short name and
  // cannot be renamed to this one.
  const QString longTarget = path(QString(249, QLatin1Char('x')) + QStringLiteral(".keldoc"));
  const QString missingFolder = path(QStringLiteral("no-such-folder/out.keldoc"));
  // The two targets fail at different steps: a missing folder stops the creation, a name of 249 +
  // 7 = 256 characters only the final rename.
  for (const auto& [target, step] :
       {std::pair{longTarget,
                  "the new content cannot take the place of the file (File name too long)"},
        std::pair{missingFolder, "the file cannot be created (No such file or directory)"}}) {
    const QString message =
        test::errorOf([&] { writePicture(smallPicture(), 80, OutputKind::Document, target); });
    EXPECT_EQ(message, QStringLiteral("Cannot write \"") + target + "\": " + step);
  }
  // Hidden files are listed too, because a temporary file may start with a dot; after the failed
  // rename it must be gone.
  EXPECT_TRUE(QDir(dir_.path()).entryList(QDir::Files | QDir::Hidden).isEmpty())
      << "a stray temporary";
}

}  // namespace
}  // namespace keldoc
