#include "system_printer.h"

#include <QGuiApplication>
#include <QPdfWriter>
#include <QPrinterInfo>
#include <algorithm>
#include <optional>

#include "cups_queue.h"
#include "error.h"
#include "output_file.h"

namespace keldoc {
struct SystemPrinter::PdfFile {
  explicit PdfFile(const QString& path) : file(path), writer(&file) {}
  OutputFile file;
  QPdfWriter writer;
};

SystemPrinter::SystemPrinter(const QPrinterInfo& queue)
    : printer_(queue, QPrinter::HighResolution), systemColors_(QGuiApplication::palette()) {
  useQueueColorMode();
}

// A job still open when the program ends is ended, not left half-sent.
SystemPrinter::~SystemPrinter() { Abort(); }

void SystemPrinter::useQueueColorMode() {
  if (printer_.outputFormat() != QPrinter::NativeFormat) return;
  printer_.setColorMode(QPrinterInfo(printer_).defaultColorMode());
}

std::optional<QString> SystemPrinter::ReplaceMissingPrinter() {
  if (printer_.outputFormat() != QPrinter::NativeFormat) return std::nullopt;
  const QString gone = printer_.printerName();
  if (!QPrinterInfo::printerInfo(gone).isNull()) return std::nullopt;
  QString replacement = QPrinterInfo::defaultPrinterName();
  if (replacement.isEmpty()) replacement = QPrinterInfo::availablePrinterNames().value(0);
  if (replacement.isEmpty()) return std::nullopt;
  selectPrinter(replacement);
  return QStringLiteral("the printer “%1” is no longer available: “%2” is used instead")
      .arg(gone, replacement);
}

void SystemPrinter::requireInstalled() const {
  if (printer_.outputFormat() == QPrinter::PdfFormat) return;
  if (QPrinterInfo::printerInfo(printer_.printerName()).isNull())
    throw Error(QStringLiteral("The printer “%1” is not available: it may have been removed or the "
                               "print system may have stopped. Choose another printer.")
                    .arg(printer_.printerName()));
}

QString SystemPrinter::described() const {
  if (printer_.outputFormat() == QPrinter::PdfFormat)
    return QStringLiteral("the PDF file “%1”").arg(printer_.outputFileName());
  return QStringLiteral("the printer “%1”").arg(printer_.printerName());
}

bool SystemPrinter::HasPaperSizeNumber(int sizeNumber) {
  requireInstalled();
  const QPageSize::PageSizeId id = QPageSize::id(sizeNumber);
  if (id == QPageSize::Custom) return false;
  // Qt's PDF output takes every standard paper.
  if (printer_.outputFormat() == QPrinter::PdfFormat) return true;
  const QList<QPageSize> papers = QPrinterInfo(printer_).supportedPageSizes();
  return std::any_of(papers.begin(), papers.end(),
                     [id](const QPageSize& paper) { return paper.id() == id; });
}

void SystemPrinter::setPaperSizeNumber(int sizeNumber) {
  if (!HasPaperSizeNumber(sizeNumber))
    throw Error(
        QStringLiteral("%1 has no paper of size number %2.").arg(described()).arg(sizeNumber),
        ErrorKind::BadValue);
  pendingPaper_ = QPageSize(QPageSize::id(sizeNumber));
}

QString SystemPrinter::PaperName() { return printer_.pageLayout().pageSize().name(); }

void SystemPrinter::setPaper(const QPageSize& paper) { pendingPaper_ = paper; }

void SystemPrinter::setOrientation(TNkOrientation orientation) {
  pendingOrientation_ =
      orientation == nkOrPortrait ? QPageLayout::Portrait : QPageLayout::Landscape;
}

// Every copy is made by the print loop, so any printer collates.
TNkPrintCaps SystemPrinter::PrintCaps() { return nkPcCollate; }

void SystemPrinter::setCollate(bool collate) { pendingCollate_ = collate; }

void SystemPrinter::selectPrinter(const QString& name) {
  printer_.setPrinterName(name);
  // A file name left from printing to PDF would send the next job to that
  // file instead of the queue.
  printer_.setOutputFileName(QString());
  useQueueColorMode();
}

void SystemPrinter::ApplySettings() {
  requireInstalled();
  if (pendingPaper_ && !printer_.setPageSize(*pendingPaper_))
    throw Error(
        QStringLiteral("%1 cannot print on %2 paper.").arg(described(), pendingPaper_->name()));
  if (pendingOrientation_) printer_.setPageOrientation(*pendingOrientation_);
  if (pendingCollate_) printer_.setCollateCopies(*pendingCollate_);
  pendingPaper_.reset();
  pendingOrientation_.reset();
  pendingCollate_.reset();
  // Qt's default margins are 10 points whatever the printer; the printer's own
  // unprintable border clips less of the page.
  const QPageLayout layout = printer_.pageLayout();
  printer_.setPageMargins(layout.minimumMargins(), layout.units());
}

QPoint SystemPrinter::DPI() { return {printer_.logicalDpiX(), printer_.logicalDpiY()}; }

QPoint SystemPrinter::Offset() {
  return printer_.pageLayout().paintRectPixels(printer_.resolution()).topLeft();
}

void SystemPrinter::freshCanvas() {
  canvas_.reset();
  canvas_ = std::make_unique<QPainterSurface>(*painter_, printer_.resolution(), systemColors_);
  if (pictureDpi_) canvas_->limitPictureResolution(*pictureDpi_);
}

void SystemPrinter::BeginDoc(const QString& title) {
  requireInstalled();
  if (printer_.outputFormat() == QPrinter::PdfFormat && printer_.outputFileName().isEmpty())
    throw Error(
        QStringLiteral("No printer is installed, and no PDF file was chosen to print into."));
  printer_.setDocName(title);
  // Qt hands its copy count on to the print system; the print loop has
  // already made every copy.
  printer_.setCopyCount(1);
  // Qt's printer resolution is the same for every queue; pictures need no more pixels than the
  // queue prints.
  pictureDpi_.reset();
  if (printer_.outputFormat() == QPrinter::NativeFormat)
    pictureDpi_ = cupsPrintResolution(
        printer_.printerName(), printer_.printEngine()->property(kCupsJobOptions).toStringList());
  if (printer_.outputFormat() == QPrinter::PdfFormat) {
    pdf_ = std::make_unique<PdfFile>(printer_.outputFileName());
    pdf_->writer.setTitle(title);
    pdf_->writer.setResolution(printer_.resolution());
    pdf_->writer.setPageLayout(printer_.pageLayout());
  }
  painter_ = std::make_unique<QPainter>();
  if (!painter_->begin(&jobDevice())) {
    painter_.reset();
    pdf_.reset();
    throw Error(QStringLiteral("Printing could not start on %1.").arg(described()));
  }
  freshCanvas();
}

void SystemPrinter::Newpage() {
  if (!jobDevice().newPage())
    throw Error(QStringLiteral("Printing stopped on %1: a new sheet could not be started.")
                    .arg(described()));
  // Each sheet starts with the default font, pen and brush.
  freshCanvas();
}

void SystemPrinter::EndDoc() {
  canvas_.reset();
  const bool ended = painter_->end();
  painter_.reset();
  const std::unique_ptr<PdfFile> pdf = std::move(pdf_);
  if (!ended) throw Error(QStringLiteral("Printing could not be finished on %1.").arg(described()));
  if (pdf) pdf->file.commit();
  // Qt does not report whether the print system took the job; its last
  // request's status tells.
  if (printer_.outputFormat() != QPrinter::NativeFormat) return;
  if (const std::optional<QString> refusal = cupsRefusal())
    throw Error(QStringLiteral("The print system did not accept the job for %1: %2")
                    .arg(described(), *refusal));
}

void SystemPrinter::Abort() noexcept {
  canvas_.reset();
  // Qt's print engines cannot cancel a job; ending it sends what was drawn. A new PDF is
  // dropped instead, and a file it would have replaced stays.
  if (painter_ && (pdf_ || !printer_.abort())) painter_->end();
  painter_.reset();
  pdf_.reset();
}

QPagedPaintDevice& SystemPrinter::jobDevice() {
  if (pdf_) return pdf_->writer;
  return printer_;
}

DrawingSurface& SystemPrinter::Canvas() { return *canvas_; }

}  // namespace keldoc
