#include "kel_doc_main.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QCloseEvent>
#include <QDropEvent>
#include <QFileInfo>
#include <QKeyEvent>
#include <QMenuBar>
#include <QMessageBox>
#include <QMimeData>
#include <QProgressBar>
#include <QScreen>
#include <QStatusBar>
#include <QStyle>
#include <QTimer>
#include <QToolBar>
#include <QVBoxLayout>
#include <QWheelEvent>
#include <functional>
#include <type_traits>

#include "continuous_view.h"
#include "device_units.h"
#include "document_extension.h"
#include "document_watcher.h"
#include "error_box.h"
#include "find_bar.h"
#include "navigation_row.h"
#include "page_display.h"
#include "page_views.h"
#include "thumbnail_panel.h"

namespace keldoc {
namespace {

QFont pixelFont(const QString& family, int pixels) {
  QFont font(family);
  font.setPixelSize(pixels);
  return font;
}

// The index of a 1-based page number, or none (-1) below 1: a start page a document names
// may be any integer.
int pageIndex(int pageNumber) { return pageNumber >= 1 ? pageNumber - 1 : -1; }

// Runs an action's command, a member or a lambda, with the toggle's state when it takes one.
template <typename Command>
void invokeCommand(TFKelDocMain* window, const Command& command, bool on) {
  if constexpr (std::is_invocable_v<Command, TFKelDocMain*, bool>)
    std::invoke(command, window, on);
  else if constexpr (std::is_invocable_v<Command, bool>)
    command(on);
  else if constexpr (std::is_invocable_v<Command, TFKelDocMain*>)
    std::invoke(command, window);
  else
    command();
}

// A theme's icon, or the one bundled with the program on a desktop without an icon theme.
QIcon themeIcon(const char* name) {
  const QString themeName = QLatin1String(name);
  return QIcon::fromTheme(themeName, QIcon(QStringLiteral(":/icons/%1.svg").arg(themeName)));
}

}  // namespace

TFKelDocMain::BusyScope::BusyScope(TFKelDocMain& window) : window_(window) {
  if (window_.busy_++ > 0) return;
  for (QAction* command : {window_.A_Open, window_.A_Print, window_.A_PrintSetup})
    command->setEnabled(false);
}

TFKelDocMain::BusyScope::~BusyScope() {
  if (--window_.busy_ > 0) return;
  for (QAction* command : {window_.A_Open, window_.A_Print, window_.A_PrintSetup})
    command->setEnabled(true);
  window_.ProgressBar1->hide();
  if (window_.closePending_) QTimer::singleShot(0, &window_, &QWidget::close);
}

TFKelDocMain::TFKelDocMain(DesktopServices desktop, PrintServices printing, QWidget* parent)
    : QMainWindow(parent),
      desktop_(std::move(desktop)),
      printing_(std::move(printing)),
      systemColors_(QGuiApplication::palette()),
      Panel1(new NavigationRow(state_, [this](int n) { drawMonitor(n); })),
      views_(new PageViews(regional_, systemColors_)),
      findBar_(new FindBar),
      thumbnails_(new ThumbnailPanel(regional_, systemColors_, this)),
      watcher_(new DocumentWatcher(this)),
      ProgressBar1(new QProgressBar),
      loadProgress_(new QProgressBar),
      loader_(std::make_unique<BookLoader>(regional_)) {
  setObjectName(QStringLiteral("FKelDocMain"));
  setWindowTitle(state_.title);
  setFont(pixelFont(QStringLiteral("メイリオ"), 13));
  createActions();
  createViewActions();
  createEditActions();
  createBars();
  createViews();
  createProgress();

  connect(watcher_, &DocumentWatcher::changed, this, &TFKelDocMain::reload);

  // Every wheel event over the window scrolls the sheet, whichever child is
  // under the mouse.
  qApp->installEventFilter(this);
  resize(844, 626);
  restoreSettings();
}

void TFKelDocMain::createProgress() {
  statusBar()->setObjectName(QStringLiteral("StatusBar1"));
  statusBar()->setFixedHeight(19);
  ProgressBar1->setObjectName(QStringLiteral("ProgressBar1"));
  // Right of the messages, and shown only while a job moves it: an idle bar would hide why
  // a file did not open.
  statusBar()->addPermanentWidget(ProgressBar1);
  ProgressBar1->setFixedSize(200, 17);
  ProgressBar1->setTextVisible(false);
  ProgressBar1->setValue(0);
  ProgressBar1->hide();
  connect(ProgressBar1, &QProgressBar::valueChanged, ProgressBar1, &QWidget::show);

  // A load knows no measure of its progress: an empty range makes the bar a busy animation.
  loadProgress_->setObjectName(QStringLiteral("LoadProgress"));
  statusBar()->addPermanentWidget(loadProgress_);
  loadProgress_->setFixedSize(100, 17);
  loadProgress_->setTextVisible(false);
  loadProgress_->setRange(0, 0);
  loadProgress_->hide();
  connect(loader_.get(), &BookLoader::runningChanged, loadProgress_, &QWidget::setVisible);
}

// The navigation row refers to state_, and the views draw the book on worker threads with
// the regional settings: remove them while those still exist.
TFKelDocMain::~TFKelDocMain() {
  // A close waits for the print job, but a window may also be destroyed without one.
  if (printThread_) printThread_->wait();
  closePending_ = false;
  printScope_.reset();
  delete Panel1;
  delete views_;
  delete thumbnails_;
}

void TFKelDocMain::createActions() {
  const auto action = [this](const char* name, const QString& caption, const QIcon& icon = {}) {
    auto* result = new QAction(icon, caption, this);
    result->setObjectName(QLatin1String(name));
    return result;
  };
  A_Open = action("A_Open", tr("開く(&O)"), themeIcon("document-open"));
  A_Exit = action("A_Exit", tr("終了(&X)"),
                  QIcon::fromTheme(QStringLiteral("application-exit"),
                                   style()->standardIcon(QStyle::SP_DialogCloseButton)));
  A_Print = action("A_Print", tr("印刷(&P)"), themeIcon("document-print"));
  A_PrintSetup = action("A_PrintSetup", tr("印刷設定(&D)"));
  A_Save = action("A_Save", tr("保存(&S)"),
                  QIcon::fromTheme(QStringLiteral("document-save"),
                                   style()->standardIcon(QStyle::SP_DialogSaveButton)));
  A_Open->setShortcut(QKeySequence::Open);
  A_Print->setShortcut(QKeySequence::Print);
  A_Exit->setShortcuts({Qt::CTRL | Qt::Key_Q, Qt::CTRL | Qt::Key_W});
  connect(A_Open, &QAction::triggered, this,
          [this] { runReportingErrors([this] { A_OpenExecute(); }); });
  connect(A_Print, &QAction::triggered, this,
          [this] { runReportingErrors([this] { A_PrintExecute(); }); });
  connect(A_PrintSetup, &QAction::triggered, this,
          [this] { runReportingErrors([this] { A_PrintSetupExecute(); }); });
  connect(A_Exit, &QAction::triggered, this, &QWidget::close);
}

void TFKelDocMain::createViewActions() {
  const auto action = [this](const char* name, const QString& caption,
                             const QList<QKeySequence>& keys, auto command) {
    auto* result = new QAction(caption, this);
    result->setObjectName(QLatin1String(name));
    result->setShortcuts(keys);
    connect(result, &QAction::triggered, this, [this, command](bool on) {
      runReportingErrors([&] { invokeCommand(this, command, on); });
    });
    return result;
  };
  zoomInAction_ = action("ZoomIn", tr("拡大(&I)"),
                         {QKeySequence::ZoomIn, QKeySequence(Qt::CTRL | Qt::Key_Equal)},
                         [this] { views_->setZoom(zoomInStep(zoomPercent()), ZoomFit::None); });
  zoomOutAction_ = action("ZoomOut", tr("縮小(&O)"), {QKeySequence::ZoomOut},
                          [this] { views_->setZoom(zoomOutStep(zoomPercent()), ZoomFit::None); });
  actualSizeAction_ = action("ActualSize", tr("実際のサイズ(&A)"), {Qt::CTRL | Qt::Key_0},
                             [this] { views_->setZoom(100, ZoomFit::None); });
  fitWidthAction_ = action("FitWidth", tr("幅に合わせる(&W)"), {}, [this](bool on) {
    views_->setZoom(zoomPercent(), on ? ZoomFit::Width : ZoomFit::None);
  });
  fitPageAction_ = action("FitPage", tr("ページ全体(&E)"), {}, [this](bool on) {
    views_->setZoom(zoomPercent(), on ? ZoomFit::Page : ZoomFit::None);
  });
  continuousAction_ = action("Continuous", tr("連続表示(&C)"), {}, [this](bool on) {
    settings_.setContinuous(on);
    views_->setContinuous(on, pageIndex(state_.nowpage));
  });
  // The top of the first page, also from further down page 1.
  firstPageAction_ =
      action("FirstPage", tr("最初のページ(&H)"), {Qt::CTRL | Qt::Key_Home, Qt::Key_Home}, [this] {
        if (!state_.CurrentBook) return;
        Panel1->SB_RRClick();
        views_->scrollToTop();
      });
  lastPageAction_ = action("LastPage", tr("最後のページ(&N)"),
                           {Qt::CTRL | Qt::Key_End, Qt::Key_End}, [this] { Panel1->SB_FFClick(); });
  reloadAction_ =
      action("Reload", tr("再読み込み(&R)"), {QKeySequence::Refresh}, [this] { reload(); });
  // F11 everywhere: desktops without a key scheme of their own bind no key to full screen.
  QList<QKeySequence> fullScreenKeys = QKeySequence::keyBindings(QKeySequence::FullScreen);
  if (!fullScreenKeys.contains(QKeySequence(Qt::Key_F11))) fullScreenKeys.prepend(Qt::Key_F11);
  fullScreenAction_ =
      action("FullScreen", tr("全画面表示(&F)"), fullScreenKeys, &TFKelDocMain::toggleFullScreen);
  for (QAction* toggle : {fitWidthAction_, fitPageAction_, continuousAction_, fullScreenAction_})
    toggle->setCheckable(true);
}

void TFKelDocMain::createEditActions() {
  const auto action = [this](const char* name, const QString& caption,
                             QKeySequence::StandardKey key, auto command) {
    auto* result = new QAction(caption, this);
    result->setObjectName(QLatin1String(name));
    result->setShortcut(key);
    connect(result, &QAction::triggered, this,
            [this, command] { runReportingErrors([&] { invokeCommand(this, command, false); }); });
    return result;
  };
  findAction_ = action("Find", tr("検索(&F)"), QKeySequence::Find, [this] { findBar_->open(); });
  selectAllAction_ = action("SelectAll", tr("すべて選択(&A)"), QKeySequence::SelectAll,
                            [this] { views_->text().selectPage(pageIndex(state_.nowpage)); });
  copyAction_ = action("Copy", tr("コピー(&C)"), QKeySequence::Copy, &TFKelDocMain::copySelection);
}

void TFKelDocMain::createBars() {
  QMenuBar* menu = menuBar();
  menu->setObjectName(QStringLiteral("ActionMainMenuBar1"));
  menu->setFont(pixelFont(QStringLiteral("Meiryo UI"), 12));
  QMenu* fileMenu = menu->addMenu(tr("ファイル(&F)"));
  fileMenu->addActions({A_Open, A_Print, A_PrintSetup});
  fileMenu->addSeparator();
  QMenu* recent = fileMenu->addMenu(tr("最近使ったファイル(&R)"));
  recent->setObjectName(QStringLiteral("RecentFiles"));
  connect(recent, &QMenu::aboutToShow, this, [this, recent] { showRecentFiles(recent); });
  fileMenu->addSeparator();
  fileMenu->addAction(A_Exit);

  QMenu* viewMenu = menu->addMenu(tr("表示(&V)"));
  viewMenu->addActions(
      {zoomInAction_, zoomOutAction_, actualSizeAction_, fitWidthAction_, fitPageAction_});
  viewMenu->addSeparator();
  viewMenu->addActions({continuousAction_, thumbnails_->toggleViewAction()});
  viewMenu->addSeparator();
  viewMenu->addActions({firstPageAction_, lastPageAction_, reloadAction_, fullScreenAction_});

  QMenu* editMenu = menu->addMenu(tr("編集(&E)"));
  editMenu->addActions({copyAction_, selectAllAction_});
  editMenu->addSeparator();
  editMenu->addAction(findAction_);

  QToolBar* tools = addToolBar(QStringLiteral("ActionToolBar1"));
  tools->setObjectName(QStringLiteral("ActionToolBar1"));
  tools->setFont(pixelFont(QStringLiteral("Tahoma"), 11));
  tools->setMovable(false);
  tools->setFloatable(false);
  tools->toggleViewAction()->setVisible(false);
  tools->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
  tools->addActions({A_Open, A_Print});
  tools->addSeparator();
}

void TFKelDocMain::createViews() {
  auto* client = new QWidget;
  auto* column = new QVBoxLayout(client);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(0);
  column->addWidget(Panel1);
  column->addWidget(views_, 1);
  column->addWidget(findBar_);
  findBar_->hide();
  setCentralWidget(client);
  views_->sheetView()->setHint(
      tr("開く(O) コマンドで文書を開くか、ここに .keldoc ファイルをドロップしてください。"));

  addDockWidget(Qt::LeftDockWidgetArea, thumbnails_);
  thumbnails_->toggleViewAction()->setObjectName(QStringLiteral("Thumbnails"));
  thumbnails_->setWindowTitle(tr("サムネイル"));
  // The panel's title names the action too: set the menu's caption after it.
  thumbnails_->toggleViewAction()->setText(tr("サムネイル(&T)"));
  thumbnails_->hide();
  // The user's choice only: closing the window hides the panel too.
  connect(thumbnails_->toggleViewAction(), &QAction::triggered, this,
          [this](bool on) { settings_.setThumbnails(on); });
  connect(thumbnails_, &ThumbnailPanel::pageChosen, this, [this](int index) {
    state_.nowpage = index + 1;
    showCurrentPage();
  });
  connect(Panel1, &NavigationRow::zoomBarMoved, views_, &PageViews::takeBarZoom);
  connect(views_, &PageViews::zoomChanged, this, [this](int percent, ZoomFit fit) {
    Panel1->showZoom(percent);
    fitWidthAction_->setChecked(fit == ZoomFit::Width);
    fitPageAction_->setChecked(fit == ZoomFit::Page);
    settings_.setZoom(views_->chosenZoom(), fit);
  });
  connect(views_, &PageViews::notices, this, &TFKelDocMain::showNotices);
  TextFinder& finder = views_->text().finder();
  connect(findBar_, &FindBar::searchChanged, this, [this] { findText(true); });
  connect(&views_->text(), &TextLayer::recaptured, this, [this] { findText(false); });
  connect(findBar_, &FindBar::step, this, [this, &finder](bool forward) {
    // From the match shown, unless the user went to another page since.
    const int shown = pageIndex(state_.nowpage);
    finder.step(forward, shown == matchShownOn_ ? finder.current().page : shown);
  });
  connect(findBar_, &FindBar::closed, this, [this] {
    views_->text().endSearch();
    views_->currentWidget()->setFocus();
  });
  connect(&finder, &TextFinder::progress, this, [this, &finder](int count, bool finished) {
    findBar_->showCount(count, finder.currentNumber(), finished);
  });
  connect(&finder, &TextFinder::currentChanged, this, [this, &finder](int page, TextRange range) {
    if (page != pageIndex(state_.nowpage)) {
      state_.nowpage = page + 1;
      showCurrentPage();
    }
    views_->reveal(page, range);
    // In the column, the page in view may now be a neighbour of the match's.
    matchShownOn_ = pageIndex(state_.nowpage);
    findBar_->showCount(finder.count(), finder.currentNumber(), finder.finished());
  });
  connect(views_->sheetView(), &PageDisplay::pastEnd, this,
          [this](bool down) { runReportingErrors([&] { turnPage(down); }); });
  connect(views_->columnView(), &ContinuousView::pageInViewChanged, this,
          &TFKelDocMain::followPage);
}

void TFKelDocMain::restoreSettings() {
  restoreGeometry(settings_.geometry());
  views_->setZoom(settings_.zoom(), settings_.fit());
  continuousAction_->setChecked(settings_.continuous());
  views_->setContinuous(settings_.continuous(), 0);
  thumbnails_->setVisible(settings_.thumbnails());
  openFileName_ = settings_.openFileName();
}

bool TFKelDocMain::FormCreate(const QStringList& arguments) {
  const int logical = qRound(screen()->logicalDotsPerInch());
  fontPixelsPerInch_ = logical;
  dx_ = dy_ = ScreenResolution(logical);
  views_->setScreen(dx_, dy_, fontPixelsPerInch_);
  if (!arguments.isEmpty()) {
    if (!hasDocumentExtension(arguments.constFirst())) return false;
    for (const QString& further : arguments.mid(1))
      if (hasDocumentExtension(further)) desktop_.shellOpen(further);
    // The window comes up at once and shows the document once it is read; a failure leaves
    // it empty.
    LoadFromFile(arguments.constFirst(), {[this](bool) { showCurrentPage(); }, {}});
  }
  setAcceptDrops(true);
  views_->currentWidget()->setFocus();
  return true;
}

void TFKelDocMain::LoadFromFile(const QString& fname, AfterLoad after) {
  statusBar()->showMessage(loadingMessage(fname));
  loader_->start(fname, [this, after = std::move(after)](BookLoader::Outcome& outcome) {
    showLoad(outcome, after);
  });
}

QString TFKelDocMain::loadingMessage(const QString& path) const {
  return tr("%1 を読み込んでいます…").arg(QFileInfo(path).fileName());
}

void TFKelDocMain::showLoad(BookLoader::Outcome& outcome, const AfterLoad& after) {
  if (statusBar()->currentMessage() == loadingMessage(outcome.path)) statusBar()->clearMessage();
  const auto fail = [&after](const std::exception& error) {
    if (after.failed)
      after.failed(error);
    else
      reportError(error);
  };
  if (outcome.failure) {
    try {
      std::rethrow_exception(outcome.failure);
    } catch (const XmlParseError& error) {
      fail(error);  // not well-formed: the error box says where
      return;
    } catch (const Error& error) {
      if (error.kind() != ErrorKind::NotDocument) {
        fail(error);
        return;
      }
    } catch (const std::exception& error) {
      fail(error);
      return;
    }
    statusBar()->showMessage(
        tr("%1 は KelDoc 文書ではありません (最上位の要素が keldoc ではありません)。")
            .arg(QFileInfo(outcome.path).fileName()));
    if (state_.CurrentBook && after.shown) after.shown(false);
    return;
  }
  LoadResult& result = outcome.result;
  // The views draw the book on worker threads: stop them before the state replaces it. A book
  // cut short by an error is shown too.
  views_->setBook(nullptr);
  thumbnails_->showBook(nullptr, fontPixelsPerInch_);
  state_.adopt(result);
  views_->setBook(state_.CurrentBook.get());
  thumbnails_->showBook(state_.CurrentBook.get(), fontPixelsPerInch_);
  // The matches are counted again in the new book, staying on the page shown.
  findText(false);
  if (result.error) {
    fail(*result.error);
    return;
  }
  honourDeleteRequest(result);
  views_->sheetView()->setHint({});
  // A document that asked to be deleted is gone: there is nothing to watch or read again.
  const QFileInfo file(outcome.path);
  documentPath_ = file.isFile() ? file.absoluteFilePath() : QString();
  watcher_->watch(documentPath_);
  if (!documentPath_.isEmpty()) settings_.addRecentFile(documentPath_);
  Panel1->showPageCount(state_.CurrentBook->count());
  if (state_.cansave == 0) A_Save->setEnabled(false);
  // Qt reads "[*]" in a caption as the modified mark; doubled, it shows as written.
  setWindowTitle(QString(state_.title).replace(QLatin1String("[*]"), QLatin1String("[*][*]")));
  if (after.shown) after.shown(true);
}

int TFKelDocMain::zoomPercent() const { return views_->zoomPercent(); }

ZoomFit TFKelDocMain::zoomFit() const { return views_->fit(); }

bool TFKelDocMain::continuous() const { return views_->continuous(); }

void TFKelDocMain::drawMonitor(int n) {
  if (!state_.CurrentBook) return;
  thumbnails_->markPage(n);
  views_->showPage(n);
}

void TFKelDocMain::findText(bool showFirst) {
  if (findBar_->isHidden()) return;
  views_->text().finder().start(views_->text().cache(), findBar_->needle(), findBar_->folding(),
                                pageIndex(state_.nowpage), showFirst);
}

void TFKelDocMain::copySelection() {
  const QString text = views_->text().selectedText();
  if (!text.isEmpty()) QGuiApplication::clipboard()->setText(text);
}

void TFKelDocMain::showNotices(const QStringList& notices) {
  if (!notices.isEmpty()) statusBar()->showMessage(notices.join(QStringLiteral("; ")));
}

void TFKelDocMain::showCurrentPage() {
  Panel1->showPageNumber(state_.nowpage);
  drawMonitor(pageIndex(state_.nowpage));
}

void TFKelDocMain::followPage(int index) {
  state_.nowpage = index + 1;
  Panel1->showPageNumber(state_.nowpage);
  thumbnails_->markPage(index);
}

void TFKelDocMain::turnPage(bool down) {
  const int before = state_.nowpage;
  if (down)
    Panel1->SB_FClick();
  else
    Panel1->SB_RClick();
  if (state_.nowpage != before) views_->sheetView()->scrollToEnd(!down);
}

void TFKelDocMain::toggleFullScreen(bool on) {
  if (on)
    showFullScreen();
  else
    showNormal();
}

void TFKelDocMain::changeEvent(QEvent* event) {
  QMainWindow::changeEvent(event);
  // The window manager may leave full screen by itself.
  if (event->type() == QEvent::WindowStateChange) fullScreenAction_->setChecked(isFullScreen());
}

void TFKelDocMain::keyPressEvent(QKeyEvent* event) {
  if (event->key() == Qt::Key_Escape && isFullScreen())
    fullScreenAction_->trigger();
  else
    QMainWindow::keyPressEvent(event);
}

void TFKelDocMain::A_OpenExecute() {
  const QFileInfo last(openFileName_);
  const QString chosen =
      desktop_.openDialog(this, openFileName_.isEmpty() ? QString() : last.path(), last.fileName());
  if (chosen.isEmpty()) return;
  openFileName_ = chosen;
  settings_.setOpenFileName(chosen);
  openDocument(chosen);
}

void TFKelDocMain::openDocument(const QString& path) {
  if (busy() || !QFileInfo(path).isFile()) return;
  LoadFromFile(path, {[this](bool replaced) {
                        // The book kept is shown from its first page.
                        if (!replaced) state_.nowpage = 1;
                        showCurrentPage();
                      },
                      {}});
}

void TFKelDocMain::showRecentFiles(QMenu* menu) {
  menu->clear();
  for (const QString& path : settings_.recentFiles()) {
    QAction* entry = menu->addAction(QFileInfo(path).fileName());
    entry->setToolTip(path);
    entry->setStatusTip(path);
    connect(entry, &QAction::triggered, this, [this, path] { openDocument(path); });
  }
  menu->setEnabled(!menu->isEmpty());
}

void TFKelDocMain::reload() {
  if (documentPath_.isEmpty() || !state_.CurrentBook) return;
  // Another document on its way replaces this one; a reload under way starts again.
  if (loading() && loader_->path() != documentPath_) return;
  const int page = state_.nowpage;
  LoadFromFile(documentPath_,
               {[this, page](bool) {
                  if (reloadError_) reloadError_->close();
                  state_.nowpage = std::clamp(page, 1, std::max(1, state_.CurrentBook->count()));
                  showCurrentPage();
                },
                [this](const std::exception& error) { showReloadError(describeError(error)); }});
}

void TFKelDocMain::showReloadError(const QString& message) {
  // A file written in pieces fails to load at each step: one box that does not wait for the
  // user, its text the latest failure, closed once a reload succeeds.
  if (!reloadError_) {
    reloadError_ =
        new QMessageBox(QMessageBox::Critical, QStringLiteral("KelDoc"), {}, QMessageBox::Ok, this);
    reloadError_->setObjectName(QStringLiteral("ReloadError"));
    reloadError_->setAttribute(Qt::WA_DeleteOnClose);
    reloadError_->setWindowModality(Qt::NonModal);
  }
  reloadError_->setText(message);
  reloadError_->show();
}

void TFKelDocMain::WMDropFiles(const QStringList& names) {
  if (names.isEmpty()) return;
  // The further documents go to the desktop once the first is shown; a failed first stops the
  // rest of the drop.
  const auto handOffFurther = [this, further = names.mid(1)] {
    for (const QString& name : further)
      if (hasDocumentExtension(name)) desktop_.shellOpen(name);
  };
  if (!hasDocumentExtension(names.constFirst())) {
    handOffFurther();
    return;
  }
  LoadFromFile(names.constFirst(), {[this, handOffFurther](bool replaced) {
                                      if (!replaced) state_.nowpage = 1;
                                      showCurrentPage();
                                      handOffFurther();
                                    },
                                    {}});
}

void TFKelDocMain::closeEvent(QCloseEvent* event) {
  // A document still loading is not wanted any more; the loader waits for its thread.
  loader_->cancel();
  closePending_ = busy();
  event->setAccepted(!closePending_);
  if (!closePending_) settings_.setGeometry(saveGeometry());
}

void TFKelDocMain::dragEnterEvent(QDragEnterEvent* event) {
  if (!busy() && event->mimeData()->hasUrls()) event->acceptProposedAction();
}

void TFKelDocMain::dropEvent(QDropEvent* event) {
  if (busy()) {
    event->ignore();
    return;
  }
  QStringList names;
  for (const QUrl& url : event->mimeData()->urls())
    if (url.isLocalFile()) names.append(url.toLocalFile());
  event->acceptProposedAction();
  WMDropFiles(names);
}

bool TFKelDocMain::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::Wheel) {
    auto* widget = qobject_cast<QWidget*>(watched);
    const auto* wheel = static_cast<QWheelEvent*>(event);
    const int delta = wheel->angleDelta().y();
    // Horizontal wheels and the empty events that begin and end a touchpad
    // gesture carry no vertical delta and do not scroll. The thumbnails scroll themselves.
    if (widget && widget->window() == this && !thumbnails_->isAncestorOf(widget)) {
      if (delta != 0 && (wheel->modifiers() & Qt::ControlModifier))
        views_->setZoom(delta > 0 ? zoomInStep(zoomPercent()) : zoomOutStep(zoomPercent()),
                        ZoomFit::None);
      else if (delta != 0)
        views_->scrollOneStep(delta < 0);
      return true;
    }
  }
  return QMainWindow::eventFilter(watched, event);
}

}  // namespace keldoc
