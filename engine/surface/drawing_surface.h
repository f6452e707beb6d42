#pragma once

#include <QImage>
#include <QRect>
#include <QString>
#include <QStringView>
#include <memory>
#include <vector>

#include "kel_style.h"

namespace keldoc {

// Advance of each UTF-16 code unit of a laid-out line, in device pixels.
using TDXArray = std::vector<int>;

// A logical font as the drawing layer holds it.
struct SurfaceFont {
  QString face = kDefaultFontFace;
  // Pixels. Negative: the character height (em); positive: the cell height
  // (ascent plus descent); 0: the layer's default size.
  int height = 0;
  bool bold = false;
  bool italic = false;
  TColor color = clBlack;
  int escapement = 0;  // tenths of a degree, counter-clockwise
  bool operator==(const SurfaceFont&) const = default;
};

// A pen. A cosmetic pen draws 1 pixel wide; a geometric pen has its width in
// device pixels, round end caps, mitre joins and dashes that scale with it.
struct SurfacePen {
  TColor color = clBlack;
  TPenStyle style = psSolid;
  int width = 1;
  bool geometric = false;
  bool operator==(const SurfacePen&) const = default;
};

// Flags of drawText.
enum TextFormat : int {
  DT_LEFT = 0,
  DT_CENTER = 1,
  DT_RIGHT = 2,
  DT_TOP = 0,
  DT_VCENTER = 4,
  DT_BOTTOM = 8,
  DT_SINGLELINE = 32,
  DT_NOCLIP = 256,
};

// Where drawText puts the top-left of a line `width` pixels wide whose cell is `cellHeight`
// pixels high, in rect by the format's alignment.
inline QPoint AlignedLine(const QRect& rect, int format, int width, int cellHeight) {
  const int left = rect.left(), right = rect.left() + rect.width();
  const int top = rect.top(), bottom = rect.top() + rect.height();
  return {(format & DT_RIGHT)    ? right - width
          : (format & DT_CENTER) ? (left + right - width) / 2
                                 : left,
          (format & DT_BOTTOM)    ? bottom - cellHeight
          : (format & DT_VCENTER) ? (top + bottom - cellHeight) / 2
                                  : top};
}

// Measures characters in the reference font of a face: the same face and
// style at a character height (em) of 4096 pixels.
class TextMeasurer {
 public:
  virtual ~TextMeasurer() = default;
  // Integer advance of one code unit.
  virtual int referenceAdvance(const SurfaceFont& font, char16_t unit) = 0;
  // Extra width the layer adds to synthesised bold or italic characters.
  virtual int referenceOverhang(const SurfaceFont& font) = 0;
};

// A picture as a surface draws it: its size, and its pixels decoded to cover a size on the
// device, so that each surface asks for only as many pixels as it shows.
class SurfacePicture {
 public:
  virtual ~SurfacePicture() = default;
  virtual QSize pixelSize() const = 0;
  // Pixels that cover `deviceSize` on both sides where the picture has that many (the full
  // picture where it has not), so that drawing them only ever scales down. Throws
  // keldoc::Error when they cannot be decoded.
  virtual std::shared_ptr<const QImage> pixelsCovering(const QSize& deviceSize) const = 0;
  // The picture at exactly `size` pixels, at most its own on either side, for a device that
  // keeps what it is given. Throws keldoc::Error when it cannot be decoded.
  virtual QImage pixelsAt(const QSize& size) const {
    const std::shared_ptr<const QImage> covering = pixelsCovering(size);
    return covering->size() == size
               ? *covering
               : covering->scaled(size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
  }
  // What the picture shows, the same for every draw of it (null: nothing to tell it by).
  virtual const void* identity() const { return nullptr; }
};

// Rectangles come from device corners as QRect(left, top, right - left,
// bottom - top): right and bottom lie just outside, and a size may be zero or
// negative (nothing is then visible where the operation clips).
//
// The canvas every Draw receives: the screen bitmap, a printer page or a PDF
// page. Font, pen and brush stay set from one call (and one object) to the
// next, as on a device context; a new page starts with the default font, a
// black 1-pixel solid cosmetic pen and a white solid brush.
class DrawingSurface {
 public:
  virtual ~DrawingSurface() = default;

  // Resolution at which the canvas font converts points to pixels.
  virtual int fontPixelsPerInch() const = 0;
  virtual const SurfaceFont& font() const = 0;
  virtual void setFont(const SurfaceFont& font) = 0;
  // Cell height (ascent plus descent) of "0" in the current font.
  virtual int textHeight() = 0;

  virtual const SurfacePen& pen() const = 0;
  virtual void setPen(const SurfacePen& pen) = 0;
  virtual const TKelBrush& brush() const = 0;
  virtual void setBrush(const TKelBrush& brush) = 0;

  // Draws text with exactly the given advances, (x, y) the top-left of the
  // first character cell; nothing outside clip is painted, and no background.
  virtual void extTextOut(int x, int y, const QRect& clip, QStringView text,
                          const TDXArray& dx) = 0;
  // One line placed in rect by the TextFormat flags, not clipped; '&' marks
  // the next character as underlined and "&&" draws one '&'.
  virtual void drawText(QStringView text, const QRect& rect, int format) = 0;

  virtual void moveTo(int x, int y) = 0;
  // A line from the current position, which then moves to (x, y).
  virtual void lineTo(int x, int y) = 0;
  // Figures between the corners (x1, y1) and (x2, y2), outlined with the pen
  // and filled with the brush.
  virtual void rectangle(int x1, int y1, int x2, int y2) = 0;
  virtual void ellipse(int x1, int y1, int x2, int y2) = 0;
  // The whole picture scaled into rect.
  virtual void stretchDraw(const QRect& rect, const SurfacePicture& picture) = 0;
  // rect filled with the brush, no outline.
  virtual void fillRect(const QRect& rect) = 0;

  virtual TextMeasurer& measurer() = 0;
};

}  // namespace keldoc
