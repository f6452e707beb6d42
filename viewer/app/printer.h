#pragma once

#include <QPoint>
#include <QString>
#include <optional>

namespace keldoc {

class DrawingSurface;

enum TNkOrientation { nkOrPortrait, nkOrLandScape };

// What a printer can do beyond printing sheets.
enum TNkPrintCap : unsigned { nkPcCollate = 1u << 0 };
using TNkPrintCaps = unsigned;

// The shared printer the print commands use. Setters change pending settings
// that ApplySettings commits. Every operation throws keldoc::Error when no
// printer is installed or the printer lacks what is asked of it.
class TNkPrinter {
 public:
  virtual ~TNkPrinter() = default;

  // When the printer chosen earlier has gone from the system, takes the system's default
  // one (else the first there is) in its place and returns a notice naming both; nothing
  // when the printer is there, or when no other is.
  virtual std::optional<QString> ReplaceMissingPrinter() = 0;

  // Paper numbers are the document's: 8 A3, 9 A4, 11 A5, 12 JIS B4, 13 JIS B5.
  virtual bool HasPaperSizeNumber(int sizeNumber) = 0;
  virtual void setPaperSizeNumber(int sizeNumber) = 0;
  // The paper the committed settings print on, as the print system names it.
  virtual QString PaperName() = 0;
  virtual void setOrientation(TNkOrientation orientation) = 0;
  virtual TNkPrintCaps PrintCaps() = 0;
  virtual void setCollate(bool collate) = 0;
  // Commits the pending settings, so that the print dialog shows them and the
  // next job uses them.
  virtual void ApplySettings() = 0;

  // Horizontal and vertical resolution in pixels per inch.
  virtual QPoint DPI() = 0;
  // Distance in device pixels from the sheet's left and top edges to the
  // canvas origin: x is the left offset, y the top one.
  virtual QPoint Offset() = 0;

  // Starts a job of one copy of each sheet sent.
  virtual void BeginDoc(const QString& title) = 0;
  // Ends the current sheet and starts the next one, on a fresh canvas.
  virtual void Newpage() = 0;
  virtual void EndDoc() = 0;
  // Ends a job that failed part way, printing no more of it than the printer
  // has already taken; never throws.
  virtual void Abort() noexcept = 0;
  // The current sheet; valid from BeginDoc to the next Newpage or EndDoc.
  virtual DrawingSurface& Canvas() = 0;
};

}  // namespace keldoc
