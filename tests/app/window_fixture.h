#pragma once

#include <gtest/gtest.h>

#include <QApplication>
#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QSettings>
#include <QStringList>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <memory>

#include "error_box.h"
#include "kel_application.h"
#include "kel_doc_main.h"
#include "page_display.h"

namespace keldoc {

// The application object every window test runs under; it lives to the end
// of the process. Settings go to a scratch configuration folder, never the user's.
inline KelApplication& application() {
  static QTemporaryDir config;
  static const bool configured = qputenv("XDG_CONFIG_HOME", config.path().toLocal8Bit());
  static int argc = 1;
  static char name[] = "app_tests";
  static char* argv[] = {name, nullptr};
  static auto* app = new KelApplication(argc, argv);
  Q_UNUSED(configured);
  return *app;
}

// Forgets what earlier windows remembered, so that each test starts from the defaults.
inline void forgetSettings() {
  QSettings(QSettings::IniFormat, QSettings::UserScope, QStringLiteral("KelDoc"),
            QStringLiteral("keldoc"))
      .clear();
}

// A document of `pages` pages, each holding a filled black square, with the
// given root attributes.
inline QByteArray documentXml(int pages, const QByteArray& attributes = {}) {
  QByteArray xml = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<keldoc " + attributes + ">\n";
  for (int i = 0; i < pages; ++i)
    xml += "  <page><rect x=\"20\" y=\"20\" width=\"50\" height=\"50\" fill=\"black\"/></page>\n";
  return xml + "</keldoc>\n";
}

// A window whose desktop hand-offs, open dialog and error boxes are recorded
// instead of reaching the desktop or waiting for a user.
class WindowTest : public ::testing::Test {
 protected:
  struct DialogCall {
    QString folder;
    QString fileName;
  };

  WindowTest() {
    application();
    forgetSettings();
    setErrorBox([this](const QString& message) { errors.append(message); });
  }
  ~WindowTest() override { setErrorBox({}); }

  // A window that has run its start-up with these arguments.
  TFKelDocMain& startWindow(const QStringList& arguments = {}) {
    window = std::make_unique<TFKelDocMain>(recordingDesktop());
    started = window->FormCreate(arguments);
    waitForLoad();
    return *window;
  }

  // Runs the event loop until the document the window reads is shown, or its error reported.
  void waitForLoad() {
    EXPECT_TRUE(QTest::qWaitFor([&] { return !window->loading(); }, 20000));
  }

  // A window started on these arguments, shown, active and done loading, as a user meets it.
  void showWindow(const QStringList& arguments) {
    startWindow(arguments);
    window->show();
    window->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
  }

  // A key pressed where the focus is, as the user's keyboard delivers it.
  void press(int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
    QWidget* target = QApplication::focusWidget() ? QApplication::focusWidget() : window.get();
    QTest::keyClick(target, static_cast<Qt::Key>(key), modifiers);
  }

  DesktopServices recordingDesktop() {
    DesktopServices desktop;
    desktop.shellOpen = [this](const QString& path) {
      handedOff.append(path);
      handedOffWhileEmpty.append(!window || !window->state().CurrentBook);
    };
    desktop.openDialog = [this](QWidget*, const QString& folder, const QString& fileName) {
      dialogCalls.append({folder, fileName});
      return dialogAnswers.isEmpty() ? QString() : dialogAnswers.takeFirst();
    };
    return desktop;
  }

  QString writeFile(const QString& name, const QByteArray& content) {
    const QString path = dir.filePath(name);
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate)) << path.toStdString();
    file.write(content);
    return path;
  }

  template <typename T>
  T* child(const char* name) const {
    T* found = window->findChild<T*>(QLatin1String(name));
    EXPECT_NE(found, nullptr) << name;
    return found;
  }
  QLineEdit* pageEdit() const { return child<QLineEdit>("L_Page"); }
  QString pageText() const { return pageEdit()->text(); }
  QString countText() const { return child<QLabel>("L_Pages")->text(); }
  PageDisplay* display() const { return child<PageDisplay>("ScrollBox1"); }
  QSize sheetSize() const { return child<QLabel>("Image1")->size(); }
  // Changes whenever the page is drawn again.
  qint64 sheetKey() const { return child<QLabel>("Image1")->pixmap().cacheKey(); }
  int pageCount() const {
    return window->state().CurrentBook ? window->state().CurrentBook->count() : -1;
  }

  QTemporaryDir dir;
  std::unique_ptr<TFKelDocMain> window;
  bool started = false;
  QStringList errors;
  QStringList handedOff;
  QList<bool> handedOffWhileEmpty;
  QList<DialogCall> dialogCalls;
  QStringList dialogAnswers;
};

}  // namespace keldoc
