#pragma once

#include <QAction>
#include <QLabel>
#include <QMainWindow>
#include <QMenu>
#include <QScrollArea>
#include <QScrollBar>
#include <QToolBar>
#include <functional>

#include "picture_view.h"
#include "radio_group.h"

namespace keldoc {

// What a file dialog is asked; the answer is the chosen path, empty on cancel.
struct FileDialogRequest {
  QString description;    // the one filter entry as the user sees it
  QString patterns;       // the files it lists, e.g. "*.jpg *.bmp"
  QString defaultSuffix;  // added to a name typed without one; no dot
  QString proposedName;
};

// The converter window: opens a JPEG or Windows bitmap picture, shows it and
// saves it as a document or a PHP script at the chosen quality.
class TForm1 : public QMainWindow {
  Q_OBJECT

 public:
  explicit TForm1(QWidget* parent = nullptr);

  // Both throw keldoc::Error; the actions report it in an error box.
  void A_OpenExecute();
  void A_SaveExecute();
  // Shows a JPEG or bitmap file as the Open command does; throws keldoc::Error.
  void openPicture(const QString& path);
  // The boundary where a failed command turns into an error box.
  void runCommand(const std::function<void()>& command);

  // The dialogs and the error box, replaceable so that tests answer them.
  std::function<QString(const FileDialogRequest&)> OpenDialog1;
  std::function<QString(const FileDialogRequest&)> SaveDialog1;
  std::function<void(const QString& message)> showError;

  // Base name of the last picture that opened without error.
  QString fname;

  QAction* A_Open;
  QAction* A_Save;
  QAction* A_Exit;
  QMenu* File1;
  QToolBar* ToolBar1;
  QWidget* Panel1;
  QLabel* Label1;
  QLabel* Label2;
  QLabel* Label3;
  QLabel* Label4;
  QScrollBar* ScrollBar1;
  RadioGroup* RadioGroup1;
  QScrollArea* ScrollBox1;
  PictureView* Image1;

 private:
  void createActions();
  void createPanel();
};

}  // namespace keldoc
