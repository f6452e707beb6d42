#pragma once

#include <QMainWindow>
#include <QPointer>
#include <QStringList>
#include <QThread>
#include <exception>
#include <functional>
#include <memory>

#include "book_loader.h"
#include "desktop_services.h"
#include "print_dialogs.h"
#include "regional_settings.h"
#include "surface_color.h"
#include "view_settings.h"
#include "viewer_state.h"
#include "zoom_steps.h"

class QAction;
class QMenu;
class QMessageBox;
class QProgressBar;

namespace keldoc {

class DocumentWatcher;
class FindBar;
class NavigationRow;
class PageViews;
class ThumbnailPanel;

// The viewer window: opens documents from the command line, the Open command, recent files
// and dropped files, and shows one page at a time or every page in a column.
class TFKelDocMain : public QMainWindow {
  Q_OBJECT

 public:
  explicit TFKelDocMain(DesktopServices desktop = {}, PrintServices printing = systemPrinting(),
                        QWidget* parent = nullptr);
  ~TFKelDocMain() override;

  // Marks the window busy for as long as a print job runs: no document opens and no other job
  // starts meanwhile, and closing waits until the job has ended.
  class BusyScope {
   public:
    explicit BusyScope(TFKelDocMain& window);
    ~BusyScope();
    BusyScope(const BusyScope&) = delete;
    BusyScope& operator=(const BusyScope&) = delete;

   private:
    TFKelDocMain& window_;
  };
  bool busy() const { return busy_ > 0; }

  // Start-up: the screen resolution and the command line (arguments without
  // the program name). Returns false when the program is to end at once.
  bool FormCreate(const QStringList& arguments);

  // What the command that asked for a load does once it has ended.
  struct AfterLoad {
    // Runs when the load did not fail and a book is shown: replaced tells whether it is the
    // new one, or the one shown before, kept because the file was no document.
    std::function<void(bool replaced)> shown;
    // Runs in place of the error box when the load failed.
    std::function<void(const std::exception& error)> failed;
  };

  // Starts reading a document in the background, in place of any load still running; once it
  // is read, the window's state takes it and shows its page count, save permission and
  // caption. Why an unreadable or malformed file failed goes to the error box.
  void LoadFromFile(const QString& fname, AfterLoad after = {});
  bool loading() const { return loader_->running(); }

  // Renders page index n (0-based) of the current book at the current zoom; in the
  // continuous view, scrolls to that page.
  void drawMonitor(int n);

  // The zoom the pages are drawn at: the chosen one, or what the fit gives in the view.
  int zoomPercent() const;
  ZoomFit zoomFit() const;
  bool continuous() const;

  const ViewerState& state() const { return state_; }
  int dx() const { return dx_; }
  int dy() const { return dy_; }
  // The file of the shown document; empty when none is shown or its file is gone.
  QString documentPath() const { return documentPath_; }

 protected:
  void changeEvent(QEvent* event) override;
  void closeEvent(QCloseEvent* event) override;
  void dragEnterEvent(QDragEnterEvent* event) override;
  void dropEvent(QDropEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;
  // Esc leaves full screen.
  void keyPressEvent(QKeyEvent* event) override;

 private:
  void createActions();
  void createViewActions();
  void createEditActions();
  void createBars();
  void createViews();
  void createProgress();
  void restoreSettings();
  // Takes a finished load into the window's state and shows it, or reports why it failed.
  void showLoad(BookLoader::Outcome& outcome, const AfterLoad& after);
  // The status bar's text while the file loads.
  QString loadingMessage(const QString& path) const;
  void A_OpenExecute();
  // Opens a document as the Open command does, without the dialog.
  void openDocument(const QString& path);
  void showRecentFiles(QMenu* menu);
  // Reads the shown document again, staying on its page at the same zoom.
  void reload();
  // Tells why the shown document could not be read again.
  void showReloadError(const QString& message);
  // Follows the page the continuous view or the thumbnails went to.
  void followPage(int index);
  // A key scrolled past the end of the sheet: on to the next or previous page.
  void turnPage(bool down);
  void toggleFullScreen(bool on);
  void A_PrintExecute();
  void A_PrintSetupExecute();
  // The print job from the printer's preparation to the start of its thread, unless the user
  // cancels the print dialog.
  void printBook(std::shared_ptr<const TKelBook> book);
  // Shows how the job on the print thread ended.
  void endPrintJob(const QStringList& notices, const std::exception_ptr& failure);
  void WMDropFiles(const QStringList& names);
  // Tells the user, in the status bar, which pages a drawing limit cut short and why.
  void showNotices(const QStringList& notices);
  // Writes nowpage into the page edit and draws that page.
  void showCurrentPage();
  // Finds the find bar's text in the shown book from the current page on; showFirst goes to
  // the first match.
  void findText(bool showFirst);
  void copySelection();

  DesktopServices desktop_;
  PrintServices printing_;
  ViewerState state_;
  // What drawing and number conversion take from the desktop, read once at start-up.
  const RegionalSettings regional_ = RegionalSettings::fromSystemLocale();
  const SystemColors systemColors_;
  int dx_ = 0;
  int dy_ = 0;
  int fontPixelsPerInch_ = 96;
  int busy_ = 0;
  // The page shown when find last showed a match.
  int matchShownOn_ = -1;
  bool closePending_ = false;
  // The Open dialog's file: it reopens in that file's folder.
  QString openFileName_;
  QString documentPath_;
  ViewSettings settings_;

  TNkPrintDialog NkPrintDialog1;

  QAction* A_Open;
  QAction* A_Exit;
  QAction* A_Print;
  QAction* A_PrintSetup;
  QAction* A_Save;
  QAction* zoomInAction_;
  QAction* zoomOutAction_;
  QAction* actualSizeAction_;
  QAction* fitWidthAction_;
  QAction* fitPageAction_;
  QAction* continuousAction_;
  QAction* firstPageAction_;
  QAction* lastPageAction_;
  QAction* reloadAction_;
  QAction* fullScreenAction_;
  QAction* findAction_;
  QAction* selectAllAction_;
  QAction* copyAction_;
  NavigationRow* Panel1;
  PageViews* views_;
  FindBar* findBar_;
  ThumbnailPanel* thumbnails_;
  DocumentWatcher* watcher_;
  QProgressBar* ProgressBar1;
  // Moves, without a measure, while a document loads.
  QProgressBar* loadProgress_;
  // Open while the shown document's file cannot be read again.
  QPointer<QMessageBox> reloadError_;
  // The print job's thread and the window's busy mark while it runs.
  std::unique_ptr<QThread> printThread_;
  std::unique_ptr<BusyScope> printScope_;
  // After the regional settings it reads with, so that it waits for its threads before they go.
  std::unique_ptr<BookLoader> loader_;
};

}  // namespace keldoc
