/*
 * Draws one text object: its box and font are scaled to device pixels, its placeholders are filled
 * in, leave to paint is asked for, and one of four routes puts the characters down. The font goes
 * onto the canvas first because the wrapped and clipped layouts measure with the canvas font.
 * Inside frames the text is charged to the budget before the question about painting, so it stays
 * charged when that is refused.
 */
#include <cmath>
#include <cstdlib>

#include "device_units.h"
#include "drawing_context.h"
#include "kel_book.h"
#include "kel_text.h"
#include "object_drawing.h"
#include "placeholders.h"
#include "text_layout.h"

namespace keldoc {
namespace {

// Unknown alignments fall back to left and top, whose flags are both zero, so top needs no branch.
int alignmentFormat(const QString& align, const QString& valign) {
  int format = align == u"right" ? DT_RIGHT : align == u"center" ? DT_CENTER : DT_LEFT;
  if (valign == u"bottom")
    format |= DT_BOTTOM;
  else if (valign == u"middle")
    format |= DT_VCENTER;
  return format;
}

// The text a text object draws. Inside frames, the budget bounds both the text read and what
// its placeholders add.
QString placedText(const TKelText& text, DrawingContext& context) {
  const QString& source = text.st();
  if (context.frameChain().empty())
    return ReplacePlaceholders(source, context.book().count(), context.pageNumber(),
                               context.regional());
  WorkBudget& budget = context.budget();
  const qsizetype read = budget.takeTextUnits(source.size());
  QString t = ReplacePlaceholders(source.left(read), context.book().count(), context.pageNumber(),
                                  context.regional());
  // Only the growth is charged here: 10 units that become 25 cost 10 and then 15. If the first
  // charge was cut, the budget is already spent and this one yields 0, which cuts the text back to
  // the units read.
  if (t.size() > read) t.truncate(read + budget.takeTextUnits(t.size() - read));
  return t;
}

}  // namespace

void Draw(const TKelText& text, DrawingContext& context, DrawingSurface& canvas, int dx, int,
          int zoom, int mmt, int mml) {
  const int widthPx = TextBoxSize(text.width(), dx, zoom);
  const int heightPx = TextBoxSize(text.height(), dx, zoom);
  const int left = TextBoxStart(text.x(), dx, zoom, mml);
  const int top = TextBoxStart(text.y(), dx, zoom, mmt);
  const TKelFont& font = text.font();
  const double h = ZoomedFontHeight(font.size, canvas.fontPixelsPerInch(), zoom);
  canvas.setFont(
      SurfaceFont{font.name, ToDevicePixels(std::round(h)), font.bold, font.italic, font.color, 0});

  QString t = placedText(text, context);
  // Characters paint about a square of the line height each, within the box when it has one.
  const double cell = std::abs(h);
  // With either size negative the box is estimated as one row of squares: 5 units at 20 pixels
  // give 100 by 20.
  const QRectF box = widthPx < 0 || heightPx < 0 ? QRectF(left, top, cell * t.size(), cell)
                                                 : QRectF(left, top, widthPx, heightPx);
  if (!context.mayPaint(box, cell * cell * t.size())) return;
  const TKelBrush clear{canvas.brush().color, bsClear};
  // Wrapping wins over clipping, and both win over rotation, which is then ignored.
  if (text.wrap()) {
    canvas.setBrush(clear);
    DrawWrappedText(t, canvas, heightPx, widthPx, dx, left, top, text.align(), text.valign());
    return;
  }
  if (text.clip()) {
    canvas.setBrush(clear);
    DrawClippedText(t, canvas, heightPx, widthPx, dx, left, top, text.align(), text.valign());
    return;
  }
  if (text.orientation() != 0) {
    // A rotated line has no line breaks; its positive height is the cell height.
    t.remove(u'\r').remove(u'\n');
    canvas.setFont(SurfaceFont{font.name.left(31), std::abs(Truncate(h)), font.bold, font.italic,
                               font.color, text.orientation()});
  }
  canvas.setBrush(clear);
  // DT_BOTTOM and DT_VCENTER take effect only together with DT_SINGLELINE.
  canvas.drawText(t, QRect(left, top, widthPx, heightPx),
                  alignmentFormat(text.align(), text.valign()) | DT_SINGLELINE | DT_NOCLIP);
}

}  // namespace keldoc
