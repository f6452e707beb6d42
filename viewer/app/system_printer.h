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
// Qt's own PDF output when the print dialog chose a file. The sheet is laid
// out with the printer's minimum margins, and the offsets are where that
// layout puts the canvas origin.
class SystemPrinter : public TNkPrinter {
 public:
  // The print queue, or the system's default one.
  explicit SystemPrinter(const QPrinterInfo& queue = {});
  ~SystemPrinter() override;

  bool HasPaperSizeNumber(int sizeNumber) override;
  void setPaperSizeNumber(int sizeNumber) override;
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

  // Makes the named print queue the printer; its paper and orientation stay
  // pending until ApplySettings.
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

  QPrinter printer_;
  std::optional<QPageSize> pendingPaper_;
  std::optional<QPageLayout::Orientation> pendingOrientation_;
  std::optional<bool> pendingCollate_;
  std::unique_ptr<QPainter> painter_;
  const SystemColors systemColors_;
  std::unique_ptr<QPainterSurface> canvas_;
};

}  // namespace keldoc
