/*
 * Drives the converter's main window through its menu actions, with the file dialogs and the error
 * box replaced by recorders. The fixture hands TForm1 three callbacks: two note the dialog request
 * and return a prepared answer, the third collects error messages. A typical test writes a picture
 * into a temporary folder, triggers open or save with an answer, then looks at the widgets, the
 * recorded requests and errors, or the written file. An empty answer stands for a cancelled
 * dialog.
 */
#include "converter_window.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QFile>
#include <QImageWriter>
#include <QScrollBar>
#include <QTemporaryDir>

#include "base64.h"
#include "document_writer.h"
#include "error.h"
#include "jpeg_encoder.h"
#include "test_support.h"

namespace keldoc {
namespace {

QApplication& application() {
  // QApplication keeps a reference to argc and uses argv for as long as it lives, so both are
  // static like the object itself. A process may hold only one application object, hence the
  // shared instance.
  static int argc = 1;
  static char name[] = "converter_tests";
  static char* argv[] = {name, nullptr};
  static QApplication app(argc, argv);
  return app;
}

QImage colourPicture(int width, int height) {
  QImage image(width, height, QImage::Format_RGB888);
  image.fill(QColor(30, 120, 220));
  return image;
}

// The component count in the first start-of-frame marker of a JPEG file.
int jpegComponents(const QByteArray& jpeg) {
  // The count sits nine bytes past the start of the marker: marker 2, length 2, precision 1,
  // height 2, width 2. Only a baseline frame (FF C0) is looked for; without one the result is -1.
  const qsizetype sof = jpeg.indexOf("\xFF\xC0");
  return sof < 0 ? -1 : jpeg[sof + 9];
}

// The JPEG carried by a written document.
QByteArray embeddedJpeg(const QString& documentPath) {
  QFile file(documentPath);
  EXPECT_TRUE(file.open(QIODevice::ReadOnly));
  const QByteArray text = file.readAll();
  // The inner search finds the opening tag and the outer one its closing bracket, so the name
  // attribute is skipped. What follows still holds tabs and line ends between the slices, which
  // the decoder has to pass over.
  const qsizetype start = text.indexOf('>', text.indexOf("<jpeg")) + 1;
  return decodeBase64Lenient(QByteArrayView(text).sliced(start, text.indexOf("</jpeg>") - start));
}

class ConverterWindow : public ::testing::Test {
 protected:
  ConverterWindow() {
    form_.OpenDialog1 = [this](const FileDialogRequest& request) {
      openRequests_ << request;
      return openAnswer_;
    };
    form_.SaveDialog1 = [this](const FileDialogRequest& request) {
      saveRequests_ << request;
      return saveAnswer_;
    };
    form_.showError = [this](const QString& message) { errors_ << message; };
  }

  QString path(const QString& name) const { return dir_.filePath(name); }

  QString writeJpeg(const QString& name, const QImage& picture) {
    QFile file(path(name));
    EXPECT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(encodeJpeg(picture, 90));
    return file.fileName();
  }

  QString writeBitmap(const QString& name, const QImage& picture) {
    QImageWriter writer(path(name), "bmp");
    EXPECT_TRUE(writer.write(picture)) << writer.errorString().toStdString();
    return path(name);
  }

  void open(const QString& file) {
    // The dialog callback reads the answer while trigger runs, so it has to be in place first.
    openAnswer_ = file;
    form_.A_Open->trigger();
  }

  void save(const QString& file) {
    saveAnswer_ = file;
    form_.A_Save->trigger();
  }

  // Widgets need a living QApplication, and members are built in the order they are declared, so
  // this one must stay above form_.
  QApplication& app_ = application();
  QTemporaryDir dir_;
  TForm1 form_;
  QString openAnswer_, saveAnswer_;
  QList<FileDialogRequest> openRequests_, saveRequests_;
  QStringList errors_;
};

TEST_F(ConverterWindow, StartsEmptyWithItsSettings) {
  EXPECT_EQ(form_.windowTitle(), QStringLiteral("KelPress"));
  EXPECT_EQ(form_.Image1->height(), 0);
  EXPECT_EQ(form_.fname, QString());
  EXPECT_EQ(form_.ScrollBar1->value(), 80);
  EXPECT_EQ(form_.ScrollBar1->minimum(), 0);
  EXPECT_EQ(form_.ScrollBar1->maximum(), 100);
  EXPECT_EQ(form_.RadioGroup1->itemIndex(), 0);
  EXPECT_TRUE(form_.A_Open->isEnabled());
  EXPECT_FALSE(form_.A_Exit->isEnabled());
  const QList<QAction*> items = form_.File1->actions();
  ASSERT_EQ(items.size(), 4);
  EXPECT_EQ(items[0], form_.A_Open);
  EXPECT_EQ(items[1], form_.A_Save);
  EXPECT_TRUE(items[2]->isSeparator());
  EXPECT_EQ(items[3], form_.A_Exit);
  // Setting the value from code is expected to leave the label's text at 80%.
  form_.ScrollBar1->setValue(10);
  EXPECT_EQ(form_.Label1->text(), QStringLiteral("80%"));
}

TEST_F(ConverterWindow, OpensJpegAndBitmapPicturesAndNamesThem) {
  struct Case {
    QString file;
    bool jpeg;
    QString fname;
  };
  // The name loses its last four characters, whatever they are: noext becomes n, and x.bm leaves
  // nothing. Photo.JPG holds a JPEG, so it opens only if the suffix is matched without regard to
  // case.
  for (const Case& c : {Case{QStringLiteral("photo.jpg"), true, QStringLiteral("photo")},
                        Case{QStringLiteral("Photo.JPG"), true, QStringLiteral("Photo")},
                        Case{QStringLiteral("a.bmp"), false, QStringLiteral("a")},
                        Case{QStringLiteral("x.bm"), false, QString()},
                        Case{QStringLiteral("noext"), false, QStringLiteral("n")}}) {
    SCOPED_TRACE(c.file.toStdString());
    // The width follows the length of the name (46 for photo.jpg, 41 for x.bm), so a picture left
    // over from a name of another length fails the size check.
    const QImage picture = colourPicture(37 + c.file.size(), 21);
    open(c.jpeg ? writeJpeg(c.file, picture) : writeBitmap(c.file, picture));
    EXPECT_EQ(errors_, QStringList());
    EXPECT_EQ(form_.Image1->picture().size(), picture.size());
    EXPECT_LE(form_.Image1->picture().depth(), 24) << "more than 3 bytes a pixel held";
    EXPECT_EQ(form_.Image1->size(), picture.size());
    EXPECT_EQ(form_.fname, c.fname);
  }
  ASSERT_FALSE(openRequests_.isEmpty());
  EXPECT_EQ(openRequests_[0].description, QStringLiteral("JPEG（*.jpg）、BitMap（*.bmp）"));
  EXPECT_EQ(openRequests_[0].patterns, QStringLiteral("*.jpg *.bmp"));
}

TEST_F(ConverterWindow, ShowsThePictureUnscaledFromTheTopLeft) {
  form_.show();
  for (const QSize size : {QSize(900, 600), QSize(50, 40)}) {
    open(writeBitmap(QStringLiteral("p.bmp"), colourPicture(size.width(), size.height())));
    // Layout and scroll ranges are updated by posted events, so these are let through before the
    // geometry is read.
    QApplication::processEvents();
    EXPECT_EQ(form_.Image1->geometry(), QRect(QPoint(0, 0), size));
    // The width alone decides what is expected of both bars, so a size in this list must overflow
    // the view in both directions or in neither.
    const bool scrolls = size.width() > form_.ScrollBox1->viewport()->width();
    EXPECT_EQ(form_.ScrollBox1->horizontalScrollBar()->maximum() > 0, scrolls);
    EXPECT_EQ(form_.ScrollBox1->verticalScrollBar()->maximum() > 0, scrolls);
  }
}

TEST_F(ConverterWindow, FailedOrCancelledOpenKeepsThePictureAndName) {
  const QImage picture = colourPicture(40, 30);
  open(writeBitmap(QStringLiteral("first.bmp"), picture));
  ASSERT_EQ(form_.fname, QStringLiteral("first"));
  // A JPEG named .jpeg goes down the bitmap path; a .jpg that is a bitmap fails as JPEG.
  const QString jpeg = writeJpeg(QStringLiteral("photo.jpeg"), colourPicture(8, 8));
  const QString bitmap = writeBitmap(QStringLiteral("fake.jpg"), colourPicture(8, 8));
  const QString missing = path(QStringLiteral("missing.bmp"));
  // Each failure must give exactly one message with the file and the cause. The files tried are 8
  // by 8 and the first picture is 40 by 30, so a swapped picture would show.
  for (const auto& [file, cause] :
       {std::pair{jpeg, "as a Windows bitmap: "}, std::pair{bitmap, "as JPEG: "},
        std::pair{missing, "Cannot open the picture"}}) {
    errors_.clear();
    open(file);
    ASSERT_EQ(errors_.size(), 1) << file.toStdString();
    EXPECT_TRUE(errors_[0].contains(file) && errors_[0].contains(QLatin1String(cause)))
        << errors_[0].toStdString();
    EXPECT_EQ(form_.fname, QStringLiteral("first"));
    EXPECT_EQ(form_.Image1->picture().size(), picture.size());
  }
  errors_.clear();
  open(QString());
  EXPECT_EQ(errors_, QStringList());
  EXPECT_EQ(form_.fname, QStringLiteral("first"));
  EXPECT_EQ(form_.Image1->picture().size(), picture.size());
}

// What main does with the picture a file manager passes: no dialog, errors in the box.
TEST_F(ConverterWindow, OpensThePictureGivenOnTheCommandLine) {
  const QString jpeg = writeJpeg("photo.jpg", colourPicture(40, 30));
  form_.runCommand([&] { form_.openPicture(jpeg); });
  EXPECT_EQ(form_.Image1->picture().size(), QSize(40, 30));
  EXPECT_EQ(form_.fname, QStringLiteral("photo"));
  // One error in all after this call also shows that the first openPicture reported none.
  form_.runCommand([&] { form_.openPicture(path("missing.bmp")); });
  ASSERT_EQ(errors_.size(), 1);
  EXPECT_TRUE(errors_[0].contains(QLatin1String("missing.bmp"))) << errors_[0].toStdString();
  EXPECT_TRUE(openRequests_.isEmpty());
}

TEST_F(ConverterWindow, SaveWithoutAPictureAsksNothing) {
  save(path(QStringLiteral("out.keldoc")));
  EXPECT_TRUE(saveRequests_.isEmpty());
  EXPECT_FALSE(QFile::exists(path(QStringLiteral("out.keldoc"))));
}

TEST_F(ConverterWindow, SaveProposesTheNameAndWritesTheChosenKind) {
  open(writeBitmap(QStringLiteral("holiday.bmp"), colourPicture(40, 30)));
  // The cancelled save still records its request, for the document kind; the second save, after
  // the radio group moves to 1, is for the script.
  save(QString());
  form_.RadioGroup1->setItemIndex(1);
  form_.ScrollBar1->setValue(0);
  save(path(QStringLiteral("served.php")));
  ASSERT_EQ(saveRequests_.size(), 2);
  EXPECT_EQ(saveRequests_[0].description, QStringLiteral("KelDoc(*.keldoc)"));
  EXPECT_EQ(saveRequests_[0].patterns, QStringLiteral("*.keldoc"));
  EXPECT_EQ(saveRequests_[0].defaultSuffix, QStringLiteral("keldoc"));
  EXPECT_EQ(saveRequests_[0].proposedName, QStringLiteral("holiday.keldoc"));
  EXPECT_EQ(saveRequests_[1].description, QStringLiteral("PHP(*.php)"));
  EXPECT_EQ(saveRequests_[1].patterns, QStringLiteral("*.php"));
  EXPECT_EQ(saveRequests_[1].defaultSuffix, QStringLiteral("php"));
  EXPECT_EQ(saveRequests_[1].proposedName, QStringLiteral("holiday.php"));
  EXPECT_EQ(QDir(dir_.path()).entryList(QDir::Files).size(), 2) << "the cancelled save wrote";

  // The scroll bar stood at 0, yet the file must equal one written with quality 1. The picture
  // name comes from the file name, so it is replaced before the comparison.
  writePicture(form_.Image1->picture(), 1, OutputKind::PhpScript, path(QStringLiteral("q1.php")));
  QFile served(path(QStringLiteral("served.php"))), expected(path(QStringLiteral("q1.php")));
  ASSERT_TRUE(served.open(QIODevice::ReadOnly) && expected.open(QIODevice::ReadOnly));
  EXPECT_EQ(served.readAll().replace("served", "q1"), expected.readAll());
  EXPECT_EQ(form_.fname, QStringLiteral("holiday"));
}

TEST_F(ConverterWindow, SaveErrorsReachTheErrorBox) {
  open(writeBitmap(QStringLiteral("pic.bmp"), colourPicture(8, 8)));
  // The line feed ends up in the picture name, which the writer refuses by throwing; the form has
  // to turn that into one message.
  save(path(QStringLiteral("bad\nname.keldoc")));
  ASSERT_EQ(errors_.size(), 1);
  EXPECT_TRUE(errors_[0].contains(QStringLiteral("control character U+000A")));
}

TEST_F(ConverterWindow, GreyAndPaletteBitmapsGiveColourJpegs) {
  for (const QImage& source : test::eightBitPictures(16, 12)) {
    open(writeBitmap(QStringLiteral("source.bmp"), source));
    // The window keeps 8 bits a pixel, and the colour components appear only on saving; a grey
    // JPEG would have one component, not three.
    EXPECT_EQ(form_.Image1->picture().depth(), 8) << "kept the bitmap's own pixel format";
    save(path(QStringLiteral("out.keldoc")));
    EXPECT_EQ(jpegComponents(embeddedJpeg(path(QStringLiteral("out.keldoc")))), 3);
  }
  EXPECT_EQ(errors_, QStringList());
}

}  // namespace
}  // namespace keldoc
