/*
 * Turns drawing calls into lines of text in place of pixels. The setters for font, pen and brush
 * keep the value for their getters and log it too, even when nothing changed. Drawing calls append
 * to the same list, so its order is the order of the calls.
 */
#include "recording_surface.h"

#include <cstdlib>

namespace keldoc {
namespace {

// Red is the low byte of a TColor, so pure red prints as "0000ff"; longer values keep their extra
// digits.
QString color(TColor c) { return QString::number(c, 16).rightJustified(6, QLatin1Char('0')); }

// Prints exclusive right and bottom edges, one more than QRect::right() and bottom() give: a 30 by
// 5 box at 10,20 becomes (10,20,40,25).
QString box(const QRect& r) {
  return QStringLiteral("(%1,%2,%3,%4)")
      .arg(r.left())
      .arg(r.top())
      .arg(r.left() + r.width())
      .arg(r.top() + r.height());
}

}  // namespace

int FixedWidthMeasurer::referenceAdvance(const SurfaceFont&, char16_t unit) {
  // An override wins; without one U+00FF is still narrow and U+0100 is wide.
  return widths_.value(unit, unit < 0x100 ? narrow_ : wide_);
}

RecordingSurface::RecordingSurface(int fontPixelsPerInch) : fontPixelsPerInch_(fontPixelsPerInch) {}

void RecordingSurface::setFont(const SurfaceFont& font) {
  font_ = font;
  calls_ << QStringLiteral("font %1 height=%2%3%4 color=%5 escapement=%6")
                .arg(font.face)
                .arg(font.height)
                .arg(font.bold ? QStringLiteral(" bold") : QString())
                .arg(font.italic ? QStringLiteral(" italic") : QString())
                .arg(color(font.color))
                .arg(font.escapement);
}

int RecordingSurface::textHeight() { return std::abs(font_.height); }

void RecordingSurface::setPen(const SurfacePen& pen) {
  pen_ = pen;
  calls_ << QStringLiteral("pen color=%1 style=%2 width=%3%4")
                .arg(color(pen.color))
                .arg(pen.style)
                .arg(pen.width)
                .arg(pen.geometric ? QStringLiteral(" geometric") : QString());
}

void RecordingSurface::setBrush(const TKelBrush& brush) {
  brush_ = brush;
  calls_ << QStringLiteral("brush color=%1 style=%2").arg(color(brush.color)).arg(brush.style);
}

void RecordingSurface::extTextOut(int x, int y, const QRect& clip, QStringView text,
                                  const TDXArray& dx) {
  QStringList advances;
  for (int d : dx) advances << QString::number(d);
  // Clip, text and advances go in through a single arg call, so a "%5" inside the text is not
  // taken for a place to fill.
  calls_ << QStringLiteral("text %1,%2 clip=%3 \"%4\" dx=%5")
                .arg(x)
                .arg(y)
                .arg(box(clip), text.toString(), advances.join(QLatin1Char(',')));
}

void RecordingSurface::drawText(QStringView text, const QRect& rect, int format) {
  calls_ << QStringLiteral("drawtext \"%1\" rect=%2 format=%3")
                .arg(text.toString(), box(rect))
                .arg(format);
}

void RecordingSurface::moveTo(int x, int y) {
  calls_ << QStringLiteral("moveto %1,%2").arg(x).arg(y);
}

void RecordingSurface::lineTo(int x, int y) {
  calls_ << QStringLiteral("lineto %1,%2").arg(x).arg(y);
}

void RecordingSurface::rectangle(int x1, int y1, int x2, int y2) {
  calls_ << QStringLiteral("rectangle %1,%2,%3,%4").arg(x1).arg(y1).arg(x2).arg(y2);
}

void RecordingSurface::ellipse(int x1, int y1, int x2, int y2) {
  calls_ << QStringLiteral("ellipse %1,%2,%3,%4").arg(x1).arg(y1).arg(x2).arg(y2);
}

void RecordingSurface::stretchDraw(const QRect& rect, const SurfacePicture& picture) {
  // The picture is told by its pixel size alone, so two pictures of equal size log alike.
  calls_ << QStringLiteral("stretch %1 picture=%2x%3")
                .arg(box(rect))
                .arg(picture.pixelSize().width())
                .arg(picture.pixelSize().height());
}

void RecordingSurface::fillRect(const QRect& rect) {
  calls_ << QStringLiteral("fillrect %1").arg(box(rect));
}

}  // namespace keldoc
