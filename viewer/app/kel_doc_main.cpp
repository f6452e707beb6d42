#include "kel_doc_main.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QDropEvent>
#include <QFileInfo>
#include <QMenuBar>
#include <QMimeData>
#include <QProgressBar>
#include <QScreen>
#include <QStatusBar>
#include <QStyle>
#include <QTimer>
#include <QToolBar>
#include <QVBoxLayout>
#include <QWheelEvent>

#include "device_units.h"
#include "document_extension.h"
#include "drawing_context.h"
#include "error_box.h"
#include "navigation_row.h"
#include "page_display.h"
#include "page_raster.h"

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
  if (window_.closePending_) QTimer::singleShot(0, &window_, &QWidget::close);
}

TFKelDocMain::TFKelDocMain(DesktopServices desktop, PrintServices printing, QWidget* parent)
    : QMainWindow(parent),
      desktop_(std::move(desktop)),
      printing_(std::move(printing)),
      systemColors_(QGuiApplication::palette()),
      Panel1(new NavigationRow(state_, [this](int n) { drawMonitor(n); })),
      ScrollBox1(new PageDisplay),
      ProgressBar1(new QProgressBar),
      TimerCreate(new QTimer(this)) {
  setObjectName(QStringLiteral("FKelDocMain"));
  setWindowTitle(state_.title);
  setFont(pixelFont(QStringLiteral("メイリオ"), 13));
  createActions();
  createBars();

  auto* client = new QWidget;
  auto* column = new QVBoxLayout(client);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(0);
  column->addWidget(Panel1);
  column->addWidget(ScrollBox1, 1);
  setCentralWidget(client);

  statusBar()->setObjectName(QStringLiteral("StatusBar1"));
  statusBar()->setFixedHeight(19);
  ProgressBar1->setObjectName(QStringLiteral("ProgressBar1"));
  ProgressBar1->setParent(statusBar());
  ProgressBar1->setGeometry(2, 2, 200, 17);
  ProgressBar1->setTextVisible(false);
  ProgressBar1->setValue(0);

  TimerCreate->setObjectName(QStringLiteral("TimerCreate"));
  TimerCreate->setInterval(50);
  connect(TimerCreate, &QTimer::timeout, this, &TFKelDocMain::TimerCreateTimer);

  // Every wheel event over the window scrolls the sheet, whichever child is
  // under the mouse.
  qApp->installEventFilter(this);
  resize(844, 626);
}

// The navigation row refers to state_: remove it while state_ still exists.
TFKelDocMain::~TFKelDocMain() { delete Panel1; }

void TFKelDocMain::createActions() {
  const auto action = [this](const char* name, const QString& caption, const QIcon& icon = {}) {
    auto* result = new QAction(icon, caption, this);
    result->setObjectName(QLatin1String(name));
    return result;
  };
  const auto icon = [this](const char* themeName, QStyle::StandardPixmap fallback) {
    return QIcon::fromTheme(QLatin1String(themeName), style()->standardIcon(fallback));
  };
  A_Open = action("A_Open", QStringLiteral("開く(&O)"),
                  icon("document-open", QStyle::SP_DialogOpenButton));
  A_Exit = action("A_Exit", QStringLiteral("終了(&X)"),
                  icon("application-exit", QStyle::SP_DialogCloseButton));
  A_Print =
      action("A_Print", QStringLiteral("印刷(&P)"), icon("document-print", QStyle::SP_FileIcon));
  A_PrintSetup = action("A_PrintSetup", QStringLiteral("印刷設定(&D)"));
  A_Save = action("A_Save", QStringLiteral("保存(&S)"),
                  icon("document-save", QStyle::SP_DialogSaveButton));
  connect(A_Open, &QAction::triggered, this, &TFKelDocMain::A_OpenExecute);
  connect(A_Print, &QAction::triggered, this, &TFKelDocMain::A_PrintExecute);
  connect(A_PrintSetup, &QAction::triggered, this, &TFKelDocMain::A_PrintSetupExecute);
}

void TFKelDocMain::createBars() {
  QMenuBar* menu = menuBar();
  menu->setObjectName(QStringLiteral("ActionMainMenuBar1"));
  menu->setFont(pixelFont(QStringLiteral("Meiryo UI"), 12));
  QMenu* fileMenu = menu->addMenu(QStringLiteral("ファイル(&F)"));
  fileMenu->addActions({A_Open, A_Print, A_PrintSetup});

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

bool TFKelDocMain::FormCreate(const QStringList& arguments) {
  const int logical = qRound(screen()->logicalDotsPerInch());
  fontPixelsPerInch_ = logical;
  dx_ = dy_ = ScreenResolution(logical);
  if (!arguments.isEmpty()) {
    if (!hasDocumentExtension(arguments.constFirst())) return false;
    for (const QString& further : arguments.mid(1))
      if (hasDocumentExtension(further)) desktop_.shellOpen(further);
    try {
      LoadFromFile(arguments.constFirst());
      if (state_.CurrentBook) {
        Panel1->showPageNumber(state_.nowpage);
        Panel1->showPageCount(state_.CurrentBook->count());
        TimerCreate->start();
      }
    } catch (const std::exception& error) {
      // Start-up runs outside the event loop: report here, then go on
      // with an empty window.
      reportError(error);
    }
  }
  setAcceptDrops(true);
  return true;
}

void TFKelDocMain::LoadFromFile(const QString& fname) {
  BusyScope scope(*this);
  const LoadOutcome outcome =
      LoadDocument(fname, state_, regional_, [] { QCoreApplication::processEvents(); });
  if (outcome != LoadOutcome::Loaded) return;
  Panel1->showPageCount(state_.CurrentBook->count());
  if (state_.cansave == 0) A_Save->setEnabled(false);
  // Qt reads "[*]" in a caption as the modified mark; doubled, it shows as written.
  setWindowTitle(QString(state_.title).replace(QLatin1String("[*]"), QLatin1String("[*][*]")));
}

void TFKelDocMain::drawMonitor(int n) {
  if (!state_.CurrentBook) return;
  DrawingContext context(*state_.CurrentBook, regional_, systemColors_);
  ScrollBox1->showSheet(renderPage(context, n, dx_, dy_, Panel1->zoom(), fontPixelsPerInch_,
                                   ScrollBox1->devicePixelRatioF()));
  showNotices(context.takeNotices());
}

void TFKelDocMain::showNotices(const QStringList& notices) {
  if (!notices.isEmpty()) statusBar()->showMessage(notices.join(QStringLiteral("; ")));
}

void TFKelDocMain::showCurrentPage() {
  Panel1->showPageNumber(state_.nowpage);
  drawMonitor(pageIndex(state_.nowpage));
}

void TFKelDocMain::A_OpenExecute() {
  const QFileInfo last(openFileName_);
  const QString chosen =
      desktop_.openDialog(this, openFileName_.isEmpty() ? QString() : last.path(), last.fileName());
  if (chosen.isEmpty()) return;
  openFileName_ = chosen;
  if (!QFileInfo(chosen).isFile()) return;
  state_.nowpage = 1;
  LoadFromFile(chosen);
  if (state_.CurrentBook) showCurrentPage();
}

void TFKelDocMain::WMDropFiles(const QStringList& names) {
  if (names.isEmpty()) return;
  state_.nowpage = 1;
  if (hasDocumentExtension(names.constFirst())) {
    LoadFromFile(names.constFirst());
    if (!state_.CurrentBook) return;
    showCurrentPage();
  }
  for (const QString& further : names.mid(1))
    if (hasDocumentExtension(further)) desktop_.shellOpen(further);
}

void TFKelDocMain::TimerCreateTimer() {
  // A load started meanwhile would be drawn half-built: wait for its end.
  if (busy()) return;
  TimerCreate->stop();
  drawMonitor(pageIndex(state_.nowpage));
}

void TFKelDocMain::closeEvent(QCloseEvent* event) {
  closePending_ = busy();
  event->setAccepted(!closePending_);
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
    const int delta = static_cast<QWheelEvent*>(event)->angleDelta().y();
    // Horizontal wheels and the empty events that begin and end a touchpad
    // gesture carry no vertical delta and do not scroll.
    if (widget && widget->window() == this) {
      if (delta != 0) ScrollBox1->scrollOneStep(delta < 0);
      return true;
    }
  }
  return QMainWindow::eventFilter(watched, event);
}

}  // namespace keldoc
