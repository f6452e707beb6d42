#include "print_dialogs.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QDialog>
#include <QDialogButtonBox>
#include <QEvent>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QMessageBox>
#include <QPointer>
#include <QPrintDialog>
#include <QPrintEngine>
#include <QPrinterInfo>
#include <QRadioButton>
#include <memory>
#include <optional>

#include "cups_queue.h"
#include "error.h"
#include "system_printer.h"

namespace keldoc {
namespace {

QAbstractPrintDialog::PrintRange qtRange(TNkPrintDialog::TPrintRange range) {
  switch (range) {
    case TNkPrintDialog::prSelection:
      return QAbstractPrintDialog::Selection;
    case TNkPrintDialog::prPageNums:
      return QAbstractPrintDialog::PageRange;
    default:
      return QAbstractPrintDialog::AllPages;
  }
}

TNkPrintDialog::TPrintRange ownRange(QAbstractPrintDialog::PrintRange range) {
  switch (range) {
    case QAbstractPrintDialog::Selection:
      return TNkPrintDialog::prSelection;
    case QAbstractPrintDialog::PageRange:
      return TNkPrintDialog::prPageNums;
    default:
      return TNkPrintDialog::prAllPages;
  }
}

// Takes the page list and the page set off the options that go to CUPS,
// which would otherwise pick sheets out of a job that holds only the chosen
// pages already, and returns the page set.
TNkPrintDialog::TPageSet takePageSelectionOptions(QPrinter& device) {
  QPrintEngine& engine = *device.printEngine();
  const QStringList options = engine.property(kCupsJobOptions).toStringList();
  QStringList kept;
  QString pageSet;
  for (qsizetype i = 0; i + 1 < options.size(); i += 2) {
    if (options[i] == u"page-set")
      pageSet = options[i + 1];
    else if (options[i] != u"page-ranges")
      kept << options[i] << options[i + 1];
  }
  engine.setProperty(kCupsJobOptions, kept);
  if (pageSet != u"odd" && pageSet != u"even") return TNkPrintDialog::psAllPages;
  // For page numbers that start on an even page, Qt swaps odd and even so
  // that CUPS, counting the job's sheets from 1, picks the pages the user
  // meant; the print loop counts the document's page numbers.
  const bool swapped = device.printRange() == QPrinter::PageRange && device.fromPage() % 2 == 0;
  return (pageSet == u"odd") != swapped ? TNkPrintDialog::psOddPages : TNkPrintDialog::psEvenPages;
}

// Qt's print dialog hands the printer's paper and orientation over to its properties dialog,
// which it makes when the user first opens it and drops when another printer is picked. Made
// anew when the print dialog is confirmed, it sets a queue to the queue's default paper, and a
// PDF file to Letter when the printer's paper is not among Qt's own sizes. So the paper and
// orientation after the dialog are the user's only when the user confirmed the properties
// dialog that is still there. Until then, it opens on the paper the dialog was opened with.
class PropertiesWatch : public QObject {
 public:
  PropertiesWatch(QPrintDialog& box, const QPageSize& paper) : box_(box), paper_(paper) {
    box.installEventFilter(this);
  }

  bool confirmed() const { return !confirmed_.isNull(); }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    // A child is whole only once it is polished, just before it is first shown.
    if (watched == &box_) {
      if (event->type() != QEvent::ChildPolished) return false;
      auto* dialog = qobject_cast<QDialog*>(static_cast<QChildEvent*>(event)->child());
      if (dialog && !qobject_cast<QMessageBox*>(dialog)) {
        dialog->installEventFilter(this);
        connect(dialog, &QDialog::accepted, this, [this, dialog] { confirmed_ = dialog; });
      }
    } else if (event->type() == QEvent::Show && watched != confirmed_.data()) {
      showPaper(*static_cast<QDialog*>(watched));
    }
    return false;
  }

 private:
  // Qt names the paper list of its page setup "pageSizeCombo"; a dialog without it keeps
  // what Qt shows.
  void showPaper(QDialog& dialog) const {
    auto* papers = dialog.findChild<QComboBox*>(QStringLiteral("pageSizeCombo"));
    if (!papers) return;
    for (int i = 0; i < papers->count(); ++i)
      if (papers->itemData(i).value<QPageSize>().isEquivalentTo(paper_)) {
        papers->setCurrentIndex(i);
        return;
      }
  }

  const QPrintDialog& box_;
  const QPageSize paper_;
  QPointer<QDialog> confirmed_;
};

// What the user typed in the dialog's page list, when that is the choice. Qt reads only the
// lists it can pass to CUPS, and takes any other text for no choice at all.
std::optional<QString> typedPageList(const QPrintDialog& box) {
  const auto* choice = box.findChild<QRadioButton*>(QStringLiteral("pagesRadioButton"));
  const auto* text = box.findChild<QLineEdit*>(QStringLiteral("pagesLineEdit"));
  if (!choice || !text || !choice->isChecked()) return std::nullopt;
  return text->text().trimmed();
}

// The papers offered for Qt's PDF output, which takes any standard size.
QList<QPageSize> pdfPapers() {
  QList<QPageSize> papers;
  for (QPageSize::PageSizeId id : {QPageSize::A3, QPageSize::A4, QPageSize::A5, QPageSize::JisB4,
                                   QPageSize::JisB5, QPageSize::Letter, QPageSize::Legal})
    papers.append(QPageSize(id));
  return papers;
}

// Printer, paper and orientation. An empty printer entry stands for the PDF
// file the print dialog chose, which stays the output.
class PrinterSetupDialog : public QDialog {
  Q_DECLARE_TR_FUNCTIONS(keldoc::PrinterSetupDialog)

 public:
  PrinterSetupDialog(QPrinter& device, QWidget* parent)
      : QDialog(parent),
        device_(device),
        printers_(new QComboBox),
        papers_(new QComboBox),
        portrait_(new QRadioButton(tr("縦"))),
        landscape_(new QRadioButton(tr("横"))) {
    setObjectName(QStringLiteral("NkPrinterSetupDialog1"));
    setWindowTitle(tr("印刷設定"));
    printers_->setObjectName(QStringLiteral("Printers"));
    papers_->setObjectName(QStringLiteral("Papers"));
    portrait_->setObjectName(QStringLiteral("Portrait"));
    landscape_->setObjectName(QStringLiteral("Landscape"));

    const bool toFile = device.outputFormat() == QPrinter::PdfFormat;
    for (const QString& name : QPrinterInfo::availablePrinterNames()) {
      printers_->addItem(name, name);
      if (!toFile && name == device.printerName())
        printers_->setCurrentIndex(printers_->count() - 1);
    }
    if (toFile && !device.outputFileName().isEmpty()) {
      printers_->addItem(QStringLiteral("PDF: %1").arg(device.outputFileName()), QString());
      printers_->setCurrentIndex(printers_->count() - 1);
    }
    if (printers_->count() == 0)
      throw Error(QStringLiteral("No printer is installed. Add a printer to the system first."));
    fillPapers();
    connect(printers_, &QComboBox::currentIndexChanged, this, [this] { fillPapers(); });
    (device.pageLayout().orientation() == QPageLayout::Portrait ? portrait_ : landscape_)
        ->setChecked(true);

    auto* orientation = new QHBoxLayout;
    orientation->addWidget(portrait_);
    orientation->addWidget(landscape_);
    orientation->addStretch();
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    auto* form = new QFormLayout(this);
    form->addRow(tr("プリンター:"), printers_);
    form->addRow(tr("用紙:"), papers_);
    form->addRow(tr("印刷の向き:"), orientation);
    form->addRow(buttons);
  }

  // Applies the choices; outside exec() so that a failure reaches the caller.
  void apply(SystemPrinter& printer) const {
    const QString name = printers_->currentData().toString();
    if (!name.isEmpty()) printer.selectPrinter(name);
    if (papers_->currentIndex() >= 0) printer.setPaper(papers_->currentData().value<QPageSize>());
    printer.setOrientation(portrait_->isChecked() ? nkOrPortrait : nkOrLandScape);
    printer.ApplySettings();
  }

 private:
  void fillPapers() {
    const QString name = printers_->currentData().toString();
    const QList<QPageSize> papers =
        name.isEmpty() ? pdfPapers() : QPrinterInfo::printerInfo(name).supportedPageSizes();
    const QPageSize current = device_.pageLayout().pageSize();
    papers_->clear();
    for (const QPageSize& paper : papers) {
      papers_->addItem(paper.name(), QVariant::fromValue(paper));
      if (paper.isEquivalentTo(current)) papers_->setCurrentIndex(papers_->count() - 1);
    }
  }

  QPrinter& device_;
  QComboBox* printers_;
  QComboBox* papers_;
  QRadioButton* portrait_;
  QRadioButton* landscape_;
};

}  // namespace

bool executePrintDialog(QWidget* parent, SystemPrinter& printer, TNkPrintDialog& dialog) {
  QPrinter& device = printer.device();
  // The dialog reads these when it is made, and carries them over when it
  // switches printers.
  device.setCopyCount(dialog.Copies);
  device.setCollateCopies(dialog.Collate);
  device.setPageOrder(dialog.Reverse ? QPrinter::LastPageFirst : QPrinter::FirstPageFirst);
  const QPageLayout opened = device.pageLayout();
  QPrintDialog box(&device, parent);
  PropertiesWatch properties(box, opened.pageSize());
  box.setObjectName(QStringLiteral("NkPrintDialog1"));
  // No current-page choice: the selection is the page in the page number box.
  box.setOptions(QAbstractPrintDialog::PrintToFile | QAbstractPrintDialog::PrintPageRange |
                 QAbstractPrintDialog::PrintSelection | QAbstractPrintDialog::PrintCollateCopies |
                 QAbstractPrintDialog::PrintShowPageSize);
  box.setMinMax(dialog.MinPage, dialog.MaxPage);
  box.setFromTo(dialog.FromPage, dialog.ToPage);
  box.setPrintRange(qtRange(dialog.PrintRange));
  if (box.exec() != QDialog::Accepted) return false;

  dialog.PageSet = takePageSelectionOptions(device);
  dialog.PrintRange = ownRange(box.printRange());
  if (const std::optional<QString> typed = typedPageList(box)) {
    if (typed->isEmpty())
      throw Error(
          QStringLiteral("Nothing was printed: the page list is empty. Type the pages to "
                         "print, such as 1,3-5."));
    dialog.PrintRange = TNkPrintDialog::prPageNums;
    dialog.PageList = *typed;
  } else if (dialog.PrintRange == TNkPrintDialog::prPageNums) {
    dialog.FromPage = device.fromPage();
    dialog.ToPage = device.toPage();
    dialog.PageList = device.pageRanges().toString();
  }
  dialog.Reverse = device.pageOrder() == QPrinter::LastPageFirst;
  dialog.Copies = device.copyCount();
  dialog.Collate = device.collateCopies();
  dialog.PaperChosen = properties.confirmed();
  dialog.OrientationChosen = properties.confirmed();
  return true;
}

bool executePrinterSetupDialog(QWidget* parent, SystemPrinter& printer) {
  PrinterSetupDialog box(printer.device(), parent);
  if (box.exec() != QDialog::Accepted) return false;
  box.apply(printer);
  return true;
}

PrintServices systemPrinting() {
  auto shared = std::make_shared<std::unique_ptr<SystemPrinter>>();
  const auto printer = [shared]() -> SystemPrinter& {
    if (!*shared) *shared = std::make_unique<SystemPrinter>();
    return **shared;
  };
  return {printer,
          [printer](QWidget* parent, TNkPrintDialog& dialog) {
            return executePrintDialog(parent, printer(), dialog);
          },
          [printer](QWidget* parent) { return executePrinterSetupDialog(parent, printer()); }};
}

}  // namespace keldoc
