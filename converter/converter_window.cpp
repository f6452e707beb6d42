/*
 * Builds the converter's window and connects its Open and Save actions to the picture reader and
 * the document writer. Opening puts the decoded picture into Image1 and its base name into fname;
 * saving reads both back, together with the quality and format controls. File paths come from two
 * std::function members, and both actions run inside runCommand, which reports failures through a
 * third.
 */
#include "converter_window.h"

#include <QApplication>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QMenuBar>
#include <QMessageBox>
#include <QStyle>
#include <QVBoxLayout>
#include <new>

#include "document_writer.h"
#include "error.h"
#include "picture_reader.h"

namespace keldoc {
namespace {

QString askWithDialog(QWidget* parent, const FileDialogRequest& request,
                      QFileDialog::AcceptMode mode) {
  QFileDialog dialog(parent);
  dialog.setOptions(QFileDialog::DontUseNativeDialog | QFileDialog::HideNameFilterDetails);
  dialog.setAcceptMode(mode);
  // ExistingFile makes the dialog insist on a file that is there; AnyFile accepts a new name to
  // save under.
  dialog.setFileMode(mode == QFileDialog::AcceptOpen ? QFileDialog::ExistingFile
                                                     : QFileDialog::AnyFile);
  // A description "PHP(*.php)" with patterns "*.php" becomes "PHP(*.php) (*.php)";
  // HideNameFilterDetails hides the last parentheses, so the description has to name the patterns
  // itself.
  dialog.setNameFilter(QStringLiteral("%1 (%2)").arg(request.description, request.patterns));
  dialog.setDefaultSuffix(request.defaultSuffix);
  if (!request.proposedName.isEmpty()) dialog.selectFile(request.proposedName);
  if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return {};
  return dialog.selectedFiles().constFirst();
}

QLabel* labelAt(const QString& text, int x, int y, QWidget* parent) {
  auto* label = new QLabel(text, parent);
  label->move(x, y);
  label->adjustSize();
  return label;
}

}  // namespace

TForm1::TForm1(QWidget* parent) : QMainWindow(parent) {
  setWindowTitle(QStringLiteral("KelPress"));
  QFont face;
  face.setFamilies({QStringLiteral("ＭＳ Ｐゴシック"), QStringLiteral("IPAPGothic")});
  face.setPixelSize(12);
  setFont(face);

  OpenDialog1 = [this](const FileDialogRequest& request) {
    return askWithDialog(this, request, QFileDialog::AcceptOpen);
  };
  SaveDialog1 = [this](const FileDialogRequest& request) {
    return askWithDialog(this, request, QFileDialog::AcceptSave);
  };
  showError = [this](const QString& message) {
    QMessageBox::critical(this, QApplication::applicationName(), message);
  };

  createActions();
  createPanel();
  Image1 = new PictureView;
  ScrollBox1 = new QScrollArea;
  ScrollBox1->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  // The scroll area takes ownership of Image1 here, as the layout below gives Panel1 and
  // ScrollBox1 their parent, which is why they are created without one.
  ScrollBox1->setWidget(Image1);

  auto* client = new QWidget(this);
  auto* layout = new QVBoxLayout(client);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  layout->addWidget(Panel1);
  layout->addWidget(ScrollBox1, 1);
  setCentralWidget(client);

  move(192, 114);
  // The menu bar's height is added on top of the 421 pixels, so createActions must have filled the
  // menu before this point.
  resize(680, 421 + menuBar()->sizeHint().height());
}

void TForm1::createActions() {
  QStyle* look = style();
  A_Open = new QAction(look->standardIcon(QStyle::SP_DialogOpenButton), tr("開く(&O)"), this);
  A_Save = new QAction(look->standardIcon(QStyle::SP_DialogSaveButton), tr("保存(&S)"), this);
  A_Exit = new QAction(look->standardIcon(QStyle::SP_DialogCloseButton), tr("終了(&X)"), this);
  // Exit has no handler, so its menu item stays greyed; the close box ends the program.
  A_Exit->setEnabled(false);
  // Both commands go through runCommand because an exception must not escape into Qt's event loop.
  connect(A_Open, &QAction::triggered, this, [this] { runCommand([this] { A_OpenExecute(); }); });
  connect(A_Save, &QAction::triggered, this, [this] { runCommand([this] { A_SaveExecute(); }); });

  File1 = menuBar()->addMenu(tr("ファイル(&F)"));
  File1->addAction(A_Open);
  File1->addAction(A_Save);
  File1->addSeparator();
  File1->addAction(A_Exit);

  ToolBar1 = addToolBar(QStringLiteral("ToolBar1"));
  ToolBar1->setMovable(false);
  ToolBar1->setFloatable(false);
  // Keeps the tool bar out of the window's context menu, where it could otherwise be switched off.
  ToolBar1->toggleViewAction()->setVisible(false);
  ToolBar1->setIconSize(QSize(16, 16));
  ToolBar1->setToolButtonStyle(Qt::ToolButtonIconOnly);
  ToolBar1->addAction(A_Open);
  ToolBar1->addAction(A_Save);
}

void TForm1::createPanel() {
  Panel1 = new QWidget;
  Panel1->setFixedHeight(42);
  Label2 = labelAt(tr("保存画質："), 28, 4, Panel1);
  ScrollBar1 = new QScrollBar(Qt::Horizontal, Panel1);
  ScrollBar1->setGeometry(84, 4, 253, 17);
  ScrollBar1->setRange(0, 100);
  ScrollBar1->setSingleStep(1);
  ScrollBar1->setPageStep(10);
  ScrollBar1->setValue(80);
  // Fixed text: the scroll bar's position is read only when saving.
  Label1 = labelAt(QStringLiteral("80%"), 344, 4, Panel1);
  Label3 = labelAt(tr("低画質高圧縮"), 100, 24, Panel1);
  Label4 = labelAt(tr("高画質低圧縮"), 248, 24, Panel1);
  // The order matters: outputKindFromIndex takes item 0 as the document and any other as the
  // script.
  RadioGroup1 = new RadioGroup(tr("保存形式"), {QStringLiteral(".keldoc"), QStringLiteral(".php")},
                               2, Panel1);
  RadioGroup1->setGeometry(384, 4, 185, 33);
  RadioGroup1->setItemIndex(0);
}

void TForm1::runCommand(const std::function<void()>& command) {
  try {
    command();
  } catch (const Error& e) {
    showError(e.message());
  } catch (const std::bad_alloc&) {
    showError(QStringLiteral("There is not enough memory to finish the command."));
  }
}

void TForm1::A_OpenExecute() {
  const QString path = OpenDialog1(
      {tr("JPEG（*.jpg）、BitMap（*.bmp）"), QStringLiteral("*.jpg *.bmp"), QString(), QString()});
  if (!path.isEmpty()) openPicture(path);
}

// readPicture throws before anything is assigned, so a failed open leaves the previous picture and
// fname in place. Four characters are cut by count, without looking for a dot: "photo.jpg" gives
// "photo".
void TForm1::openPicture(const QString& path) {
  Image1->setPicture(readPicture(path));
  fname = withoutLastCharacters(QFileInfo(path).fileName(), 4);
}

// Without an open picture the command ends silently, before any dialog. For the script kind and
// fname "photo", the request holds the pattern "*.php", the suffix "php" without its dot, and the
// proposed name "photo.php".
void TForm1::A_SaveExecute() {
  if (Image1->picture().isNull()) return;
  const OutputKind kind = outputKindFromIndex(RadioGroup1->itemIndex());
  const QString suffix = outputSuffix(kind);
  const QString path =
      SaveDialog1({kind == OutputKind::Document ? QStringLiteral("KelDoc(*.keldoc)")
                                                : QStringLiteral("PHP(*.php)"),
                   QLatin1Char('*') + suffix, suffix.mid(1), fname + suffix});
  if (path.isEmpty()) return;
  // This overload takes the picture name from the chosen path, so fname only serves as the
  // proposal and a name changed in the dialog also changes the one inside the document.
  writePicture(Image1->picture(), ScrollBar1->value(), kind, path);
}

}  // namespace keldoc
