/*
 * Checks three small helpers: the test for a document's file extension, the conversion of screen
 * resolution, and the start of xdg-open. The last one runs a real child process, with PATH changed
 * for the duration of the call.
 */
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include "desktop_services.h"
#include "device_units.h"
#include "document_extension.h"
#include "window_fixture.h"

namespace keldoc {
namespace {

// Just the part after the last dot of the last path component counts, so a folder named like a
// document does not make its content one.
TEST(DocumentExtension, IsTheLastExtensionOfTheLastComponentInAsciiCase) {
  struct Case {
    const char16_t* name;
    bool document;
  };
  for (const Case& c : {
           Case{u"a.keldoc", true},
           Case{u"D.KELDOC", true},
           Case{u"/home/user/Report.KelDoc", true},
           Case{u".keldoc", true},
           Case{u"a.keldoc.txt", false},
           Case{u"a.txt", false},
           Case{u"keldoc", false},
           Case{u"a.keldoc ", false},
           Case{u"a.keldocx", false},
           Case{u"folder.keldoc/readme", false},
           Case{u"a.\u212Aeldoc", false},  // KELVIN SIGN folds to k outside ASCII only
           Case{u"", false},
       }) {
    const QString name = QString::fromUtf16(c.name);
    EXPECT_EQ(hasDocumentExtension(name), c.document) << name.toStdString();
  }
}

TEST(ScreenResolution, DividesTheLogicalResolutionBy1_1226) {
  // The quotient is rounded, not cut off: 96 / 1.1226 is 85.5 and gives 86.
  EXPECT_EQ(ScreenResolution(96), 86);
  EXPECT_EQ(ScreenResolution(120), 107);
  EXPECT_EQ(ScreenResolution(144), 128);
  EXPECT_EQ(ScreenResolution(192), 171);
}

// xdg-open is found on PATH; a stand-in records where it ran and what it got.
TEST(OpenWithDesktop, StartsXdgOpenWithTheAbsolutePathInTheProgramFolder) {
  application();
  QTemporaryDir bin;
  const QString log = bin.filePath("called");
  QFile script(bin.filePath("xdg-open"));
  ASSERT_TRUE(script.open(QIODevice::WriteOnly));
  // The script writes to a side file and renames it, so the log appears under its final name
  // complete and the wait below cannot read half of it.
  script.write(QStringLiteral("#!/bin/sh\nprintf '%s\\n' \"$PWD\" \"$#\" \"$@\" > '%1.part'\n"
                              "mv '%1.part' '%1'\n")
                   .arg(log)
                   .toUtf8());
  script.close();
  script.setPermissions(script.permissions() | QFile::ExeOwner);
  const QByteArray path = qgetenv("PATH");
  // Put in front of the old PATH, so this script is found before an installed xdg-open.
  qputenv("PATH", QFile::encodeName(bin.path()) + ":" + path);

  openWithDesktop(QStringLiteral("some folder/a b.keldoc"));
  qputenv("PATH", path);

  ASSERT_TRUE(QTest::qWaitFor([&] { return QFile::exists(log); }, 5000));
  QFile called(log);
  ASSERT_TRUE(called.open(QIODevice::ReadOnly));
  const QStringList lines = QString::fromUtf8(called.readAll()).split('\n');
  EXPECT_EQ(QDir(lines.value(0)).canonicalPath(),
            QDir(QCoreApplication::applicationDirPath()).canonicalPath());
  // One argument, although the path contains spaces: it was not split by a shell.
  EXPECT_EQ(lines.value(1), "1");
  EXPECT_EQ(lines.value(2), QDir::current().absoluteFilePath("some folder/a b.keldoc"));
}

}  // namespace
}  // namespace keldoc
