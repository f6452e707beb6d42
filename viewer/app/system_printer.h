#pragma once

#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPrinter>
#include <QPrinterInfo>
#include <memory>
#include <optional>

#include "printer.h"
#include "qpainter_surface.h"

namespace keldoc {

// The shared printer over QPrinter at its high resolution: a CUPS queue, or
// a PDF file with the printer's settings when the print dialog chose one. The sheet is laid
// out with the printer's minimum margins, and the offsets are where that
// layout puts the canvas origin.
class SystemPrinter : public TNkPrinter {
 public:
  // The print queue, or the system's default one, in the queue's own colour mode as the print
  // dialog sets it.
  explicit SystemPrinter(const QPrinterInfo& queue = {});
  ~SystemPrinter() override;

  std::optional<QString> ReplaceMissingPrinter() override;
  bool HasPaperSizeNumber(int sizeNumber) override;
  void setPaperSizeNumber(int sizeNumber) override;
  QString PaperName() override;
  void setOrientation(TNkOrientation orientation) override;
  TNkPrintCaps PrintCaps() override;
  void setCollate(bool collate) override;
  void ApplySettings() override;
  QPoint DPI() override;
  QPoint Offset() override;
  void BeginDoc(const QString& title) override;
  void Newpage() override;
  void EndDoc() override;
  void Abort() noexcept override;
  DrawingSurface& Canvas() override;

  // Makes the named print queue the printer, in its own colour mode; its paper and
  // orientation stay pending until ApplySettings.
  void selectPrinter(const QString& name);
  // Any paper the printer offers, for the setup dialog.
  void setPaper(const QPageSize& paper);

  // The Qt printer the system dialogs edit.
  QPrinter& device() { return printer_; }

 private:
  // Throws unless a printer or a PDF file can take the output.
  void requireInstalled() const;
  // "the printer “X”" or "the PDF file “Y”", for messages.
  QString described() const;
  void freshCanvas();
  // The queue's default colour mode, which Qt keeps only for a queue that prints no colour.
  void useQueueColorMode();
  // What the job draws on: the PDF file when there is one, the printer otherwise.
  QPagedPaintDevice& jobDevice();

  QPrinter printer_;
  std::optional<QPageSize> pendingPaper_;
  std::optional<QPageLayout::Orientation> pendingOrientation_;
  std::optional<bool> pendingCollate_;
  // A PDF chosen in the print dialog is written through OutputFile rather than by QPrinter, so
  // that a job that fails leaves an old file of that name whole and says why.
  struct PdfFile;
  std::unique_ptr<PdfFile> pdf_;
  std::unique_ptr<QPainter> painter_;
  const SystemColors systemColors_;
  std::unique_ptr<QPainterSurface> canvas_;
  // The resolution the queue prints the job at, when the print system tells it.
  std::optional<int> pictureDpi_;
};

}  // namespace keldoc
