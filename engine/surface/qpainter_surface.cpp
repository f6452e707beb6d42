#include "qpainter_surface.h"

#include <QFontMetrics>
#include <QFontMetricsF>
#include <QPaintEngine>
#include <QPainterPath>
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <numbers>
#include <optional>

#include "device_units.h"
#include "surface_color.h"
#include "visible_part.h"

namespace keldoc {
namespace {

// Beyond every device coordinate a drawing can produce.
constexpr qreal kUnbounded = 1e12;

Qt::PenStyle qtPenStyle(TPenStyle style) {
  switch (style) {
    case psDash:
      return Qt::DashLine;
    case psDot:
      return Qt::DotLine;
    case psDashDot:
      return Qt::DashDotLine;
    case psDashDotDot:
      return Qt::DashDotDotLine;
    default:
      return Qt::SolidLine;
  }
}

// The fixed dash patterns, in pixels, of a device context's 1-pixel pens.
QList<qreal> cosmeticDashes(TPenStyle style) {
  switch (style) {
    case psDash:
      return {18, 6};
    case psDot:
      return {3, 3};
    case psDashDot:
      return {9, 6, 3, 6};
    case psDashDotDot:
      return {9, 3, 3, 3, 3, 3};
    default:
      return {};
  }
}

QPen qtPen(const SurfacePen& pen, const SystemColors& system) {
  const QColor color = toQColor(pen.color, ColorUse::Foreground, system);
  if (pen.style == psClear || !color.isValid()) return QPen(Qt::NoPen);
  if (pen.geometric) {
    return QPen(color, std::max(1, pen.width), qtPenStyle(pen.style), Qt::RoundCap, Qt::MiterJoin);
  }
  // A flat cap leaves out the last pixel of a line, as a device context does.
  QPen cosmetic(color, 1, Qt::SolidLine, Qt::FlatCap, Qt::MiterJoin);
  cosmetic.setCosmetic(true);
  if (const QList<qreal> dashes = cosmeticDashes(pen.style); !dashes.isEmpty()) {
    cosmetic.setDashPattern(dashes);
  }
  return cosmetic;
}

QBrush qtBrush(const TKelBrush& brush, const SystemColors& system) {
  const QColor color = toQColor(brush.color, ColorUse::Background, system);
  if (brush.style == bsClear || !color.isValid()) return QBrush(Qt::NoBrush);
  switch (brush.style) {
    case bsHorizontal:
      return QBrush(color, Qt::HorPattern);
    case bsVertical:
      return QBrush(color, Qt::VerPattern);
    case bsFDiagonal:
      return QBrush(color, Qt::FDiagPattern);
    case bsBDiagonal:
      return QBrush(color, Qt::BDiagPattern);
    case bsCross:
      return QBrush(color, Qt::CrossPattern);
    case bsDiagCross:
      return QBrush(color, Qt::DiagCrossPattern);
    default:
      return QBrush(color, Qt::SolidPattern);
  }
}

// Whether a figure stretches so far beyond the paintable area (several times that area's size)
// that only its part near the area is given to Qt, whose stroker walks every dash of an
// outline, seen or not. Figures of a sane size are drawn whole, exactly as they are.
bool farBeyond(const QRectF& figure, const QRectF& reach) {
  const qreal grow = 4 * std::max(reach.width(), reach.height());
  return figure.left() < reach.left() - grow || figure.right() > reach.right() + grow ||
         figure.top() < reach.top() - grow || figure.bottom() > reach.bottom() + grow;
}

// The pen with its dashes moved on as if it had already drawn `length` pixels.
QPen penAfter(const QPen& pen, qreal length) {
  // An offset turns any pen into a dashed one: a solid pen stays as it is.
  if (pen.style() == Qt::SolidLine) return pen;
  QPen moved = pen;
  moved.setDashOffset(pen.dashOffset() + length / std::max<qreal>(1, pen.widthF()));
  return moved;
}

// The area between two corners, right and bottom excluded, whichever way round they come.
QRect betweenCorners(int x1, int y1, int x2, int y2) {
  return QRect(std::min(x1, x2), std::min(y1, y2), std::abs(x2 - x1), std::abs(y2 - y1));
}

}  // namespace

QPainterSurface::QPainterSurface(QPainter& painter, int fontPixelsPerInch,
                                 const SystemColors& systemColors)
    : painter_(painter), fontPixelsPerInch_(fontPixelsPerInch), systemColors_(systemColors) {
  setFont(SurfaceFont{});
  setPen(SurfacePen{});
  setBrush(TKelBrush{});
}

void QPainterSurface::setFont(const SurfaceFont& font) {
  font_ = font;
  resolved_.reset();
}

const QPainterSurface::ResolvedFont& QPainterSurface::resolvedFont() {
  if (!resolved_) {
    const QFont qfont = qtFont(font_, EmPixels(font_, fontPixelsPerInch_));
    const QFontMetrics metrics(qfont, painter_.device());
    resolved_ = ResolvedFont{qfont, metrics.ascent(), metrics.ascent() + metrics.descent()};
  }
  return *resolved_;
}

void QPainterSurface::setPen(const SurfacePen& pen) {
  pen_ = pen;
  qpen_ = qtPen(pen, systemColors_);
}

void QPainterSurface::setBrush(const TKelBrush& brush) {
  brush_ = brush;
  qbrush_ = qtBrush(brush, systemColors_);
}

void QPainterSurface::placeLine(int x, int y) {
  painter_.translate(x, y);
  if (font_.escapement != 0) painter_.rotate(-font_.escapement / 10.0);
}

void QPainterSurface::extTextOut(int x, int y, const QRect& clip, QStringView text,
                                 const TDXArray& dx) {
  const QColor color = toQColor(font_.color, ColorUse::Foreground, systemColors_);
  if (clip.width() <= 0 || clip.height() <= 0 || text.isEmpty() || !color.isValid()) return;
  // Characters whose cells lie well outside the clip and the visible part of the device cannot
  // paint there; skipping them keeps a box of many lines, or a band of a sheet, as fast as its
  // visible part. Turned lines are all drawn.
  const QRectF seen = visible() & QRectF(clip);
  if (seen.isEmpty()) return;
  const ResolvedFont& resolved = resolvedFont();
  const double reach = 4.0 * std::max(resolved.cellHeight, 1);
  const bool upright = font_.escapement == 0;
  if (upright && (y + reach < seen.top() || y - reach > seen.bottom())) return;
  const auto outside = [&](std::int64_t origin) {
    return upright &&
           (double(x + origin) + reach < seen.left() || double(x + origin) - reach > seen.right());
  };
  painter_.save();
  painter_.setClipRect(clip, Qt::IntersectClip);
  placeLine(x, y);
  painter_.setFont(resolved.font);
  painter_.setPen(color);
  const auto advance = [&](qsizetype i) { return i < qsizetype(dx.size()) ? dx[i] : 0; };
  std::int64_t origin = 0;
  for (qsizetype i = 0; i < text.size();) {
    // A surrogate pair is one glyph at its first unit's place.
    const qsizetype units =
        (text[i].isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate()) ? 2 : 1;
    // One character at a time: Qt still picks a fallback font for it, and on
    // a bitmap draws large glyphs from its cache rather than as outlines.
    if (!outside(origin))
      painter_.drawText(QPointF(qreal(origin), resolved.ascent), text.mid(i, units).toString());
    for (qsizetype end = i + units; i < end; ++i) origin += advance(i);
  }
  painter_.restore();
}

void QPainterSurface::drawText(QStringView text, const QRect& rect, int format) {
  const QColor color = toQColor(font_.color, ColorUse::Foreground, systemColors_);
  if (!color.isValid()) return;
  const int flags =
      Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine | Qt::TextShowMnemonic | Qt::TextDontClip;
  const QString line = text.toString();
  const ResolvedFont& resolved = resolvedFont();
  painter_.save();
  painter_.setFont(resolved.font);
  painter_.setPen(color);
  const int width = int(std::ceil(painter_.boundingRect(QRectF(), flags, line).width()));
  const QPoint start = AlignedLine(rect, format, width, resolved.cellHeight);
  placeLine(start.x(), start.y());
  painter_.drawText(QRectF(0, 0, 0, 0), flags, line);
  painter_.restore();
}

void QPainterSurface::prepareFigure(bool withPen) {
  painter_.setRenderHint(QPainter::Antialiasing, false);
  painter_.setPen(withPen ? qpen_ : QPen(Qt::NoPen));
  painter_.setBrush(qbrush_);
}

QRectF QPainterSurface::paintable() const {
  bool invertible = false;
  const QTransform toPainter = painter_.combinedTransform().inverted(&invertible);
  const QPaintDevice* device = painter_.device();
  if (!invertible || device == nullptr)
    return QRectF(-kUnbounded, -kUnbounded, 2 * kUnbounded, 2 * kUnbounded);
  return toPainter.mapRect(QRectF(0, 0, device->width(), device->height()));
}

QRectF QPainterSurface::visible() const {
  const QRectF device = paintable();
  return painter_.hasClipping() ? device & painter_.clipBoundingRect() : device;
}

QRectF QPainterSurface::reach(const QRectF& area) const {
  const qreal margin = qpen_.widthF() + 2;
  return area.adjusted(-margin, -margin, margin, margin);
}

void QPainterSurface::moveTo(int x, int y) { position_ = QPoint(x, y); }

void QPainterSurface::lineTo(int x, int y) {
  // A wide line runs through pixel centres, so that an odd width covers whole
  // pixels on both sides; Qt's 1-pixel lines already step from pixel to pixel.
  const QPointF shift = pen_.geometric ? QPointF(0.5, 0.5) : QPointF(0, 0);
  const QLineF line(QPointF(position_) + shift, QPointF(x, y) + shift);
  position_ = QPoint(x, y);
  if (qpen_.style() == Qt::NoPen || !LineWithin(line, reach(visible()))) return;
  // How far a line reaches past the device decides how it is drawn, not the clip, so that a
  // band of a sheet draws its part of the line as the whole sheet does.
  const QRectF near = reach(paintable());
  const std::optional<QLineF> part = LineWithin(line, near);
  if (!part) return;
  prepareFigure(true);
  if (!farBeyond(QRectF(line.p1(), line.p2()).normalized(), near)) {
    painter_.drawLine(line);
    return;
  }
  painter_.setPen(penAfter(qpen_, QLineF(line.p1(), part->p1()).length()));
  painter_.drawLine(*part);
}

void QPainterSurface::rectangle(int x1, int y1, int x2, int y2) {
  const QRect area = betweenCorners(x1, y1, x2, y2);
  if (area.isEmpty() || !reach(visible()).intersects(area)) return;
  const bool outlined = qpen_.style() != Qt::NoPen;
  prepareFigure(outlined);
  // An outline runs through the centres of the outermost pixels; a fill alone covers them.
  painter_.drawRect(outlined ? QRectF(area).adjusted(0.5, 0.5, -0.5, -0.5) : QRectF(area));
}

void QPainterSurface::ellipse(int x1, int y1, int x2, int y2) {
  const QRect area = betweenCorners(x1, y1, x2, y2);
  if (area.isEmpty() || !reach(visible()).intersects(area)) return;
  const QRectF near = reach(paintable());
  const bool outlined = qpen_.style() != Qt::NoPen;
  const QRectF box = outlined ? QRectF(area).adjusted(0.5, 0.5, -0.5, -0.5) : QRectF(area);
  prepareFigure(outlined);
  if (!outlined || !farBeyond(box, near)) {
    painter_.drawEllipse(box);
    return;
  }
  // The fill whole, which Qt clips cheaply; the outline only where it passes near the area.
  painter_.setPen(Qt::NoPen);
  painter_.drawEllipse(box);
  constexpr double kDegrees = 180 / std::numbers::pi;
  for (const EllipseArc& arc : ArcsWithin(box, near)) {
    // Qt's ellipse runs clockwise from three o'clock: each stretch runs the same way, its
    // dashes starting where the whole outline would have them.
    const qreal end = (arc.start + arc.sweep) * kDegrees;
    QPainterPath before;
    before.arcMoveTo(box, 0);
    before.arcTo(box, 0, end - 360);
    QPainterPath outline;
    outline.arcMoveTo(box, end);
    outline.arcTo(box, end, -arc.sweep * kDegrees);
    painter_.strokePath(outline, penAfter(qpen_, before.length()));
  }
}

void QPainterSurface::stretchDraw(const QRect& rect, const SurfacePicture& picture) {
  if (picture.pixelSize().isEmpty() || rect.width() == 0 || rect.height() == 0) return;
  const QRect area = betweenCorners(rect.left(), rect.top(), rect.left() + rect.width(),
                                    rect.top() + rect.height());
  if (!reach(visible()).intersects(area)) return;
  // A raster device samples the picture as it paints; any other (a PDF, a printer) keeps it
  // whole, so it gets no more pixels than it shows.
  const bool keepsPicture = painter_.paintEngine()->type() != QPaintEngine::Raster;
  const QSizeF drawn = painter_.deviceTransform().mapRect(QRectF(area)).size();
  const auto capped = [&](qreal pixels, int deviceDpi) {
    return keepsPicture && pictureDpi_ ? pixels * std::min(1.0, *pictureDpi_ / qreal(deviceDpi))
                                       : pixels;
  };
  const QSize deviceSize = QSizeF(capped(drawn.width(), painter_.device()->logicalDpiX()),
                                  capped(drawn.height(), painter_.device()->logicalDpiY()))
                               .toSize();
  QImage shown;
  if (keepsPicture) {
    // Drawn again, a picture is given as the image the device already has, when it is large
    // enough, so that the device stores it once.
    const QSize kept = picture.pixelSize().boundedTo(deviceSize.expandedTo(QSize(1, 1)));
    const void* identity = picture.identity();
    if (const QImage* given = identity ? keptPictures_.find(identity, kept) : nullptr) {
      shown = *given;
    } else {
      shown = picture.pixelsAt(kept);
      if (identity) keptPictures_.keep(identity, shown);
    }
  } else {
    shown = *picture.pixelsCovering(deviceSize);
  }
  painter_.save();
  painter_.setRenderHint(QPainter::SmoothPixmapTransform, true);
  // Corners given the other way round mirror the picture: the painter turns it over about the
  // area's centre, which costs nothing, where a mirrored copy would cost the whole picture.
  if (rect.width() < 0 || rect.height() < 0) {
    const QPointF centre = QRectF(area).center();
    painter_.translate(centre);
    painter_.scale(rect.width() < 0 ? -1 : 1, rect.height() < 0 ? -1 : 1);
    painter_.translate(-centre);
  }
  painter_.drawImage(area, shown);
  painter_.restore();
}

void QPainterSurface::fillRect(const QRect& rect) {
  if (rect.width() <= 0 || rect.height() <= 0 || qbrush_.style() == Qt::NoBrush) return;
  painter_.fillRect(rect, qbrush_);
}

}  // namespace keldoc
