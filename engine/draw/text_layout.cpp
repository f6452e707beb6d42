#include "text_layout.h"

#include <QStringList>
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <utility>
#include <vector>

#include "device_units.h"

namespace keldoc {
namespace {

constexpr double kTwipsPerInch = 1440;

// Nearest integer, halves to even; a value that is no number or lies beyond
// the int range (from a size of 0 or a huge one) saturates instead of
// overflowing.
int roundEven(double value) {
  if (std::isnan(value)) return 0;
  const double rounded = std::nearbyint(value);
  if (rounded >= double(std::numeric_limits<int>::max())) return std::numeric_limits<int>::max();
  if (rounded <= double(std::numeric_limits<int>::min())) return std::numeric_limits<int>::min();
  return int(rounded);
}

int saturate(std::int64_t value) {
  return int(std::clamp<std::int64_t>(value, std::numeric_limits<int>::min(),
                                      std::numeric_limits<int>::max()));
}

bool isHighSurrogate(char16_t unit) { return unit >= 0xD800 && unit <= 0xDBFF; }
bool isLowSurrogate(char16_t unit) { return unit >= 0xDC00 && unit <= 0xDFFF; }

// True when a line ending after position i (0-based) would split a surrogate pair.
bool insidePair(QStringView text, qsizetype i) {
  return i + 1 < text.size() && isHighSurrogate(text[i].unicode()) &&
         isLowSurrogate(text[i + 1].unicode());
}

// Splits at CR LF, CR or LF; a NUL ends the text and a final line break adds no paragraph.
std::vector<QStringView> paragraphs(QStringView text) {
  if (const qsizetype nul = text.indexOf(QChar(0)); nul >= 0) text = text.left(nul);
  std::vector<QStringView> result;
  qsizetype start = 0;
  for (qsizetype i = 0; i < text.size(); ++i) {
    const char16_t c = text[i].unicode();
    if (c != u'\r' && c != u'\n') continue;
    result.push_back(text.mid(start, i - start));
    if (c == u'\r' && i + 1 < text.size() && text[i + 1] == u'\n') ++i;
    start = i + 1;
  }
  if (start < text.size()) result.push_back(text.mid(start));
  return result;
}

TLayoutOptions alignOptions(const QString& align) {
  if (align == QLatin1String("center")) return loAlignCenter;
  if (align == QLatin1String("right")) return loAlignRight;
  return 0;
}

// The canvas font's size in whole points (halves away from zero), in twips.
double canvasFontTwips(const DrawingSurface& canvas) {
  const double points = FontPoints(canvas.font().height, canvas.fontPixelsPerInch());
  return std::isfinite(points) ? points * 20 : 0;
}

// Top of each line in the order the lines are drawn: {line index, y}.
std::vector<std::pair<int, int>> placeLines(int n, int lineHeight, int top, int height,
                                            const QString& valign) {
  std::vector<std::pair<int, int>> placed;
  const std::int64_t lh = lineHeight;
  const auto put = [&](int i, std::int64_t y) { placed.emplace_back(i, saturate(y)); };
  if (valign == QLatin1String("bottom")) {
    for (int i = n - 1; i >= 0; --i) put(i, std::int64_t(top) + height - (n - i) * lh);
  } else if (valign == QLatin1String("middle")) {
    const std::int64_t centre = std::int64_t(top) + height / 2;
    const int m = n / 2;
    if (n % 2 == 0) {
      for (int i = m - 1; i >= 0; --i) put(i, centre + (i - m) * lh);
      for (int i = m; i < n; ++i) put(i, centre + (i - m) * lh);
    } else {
      for (int i = m; i >= 0; --i) put(i, centre - lh / 2 - (m - i) * lh);
      for (int i = m + 1; i < n; ++i) put(i, centre + lh / 2 + (i - m - 1) * lh);
    }
  } else {
    for (int i = 0; i < n; ++i) put(i, std::int64_t(top) + i * lh);
  }
  return placed;
}

struct BoxLine {
  QStringView text;
  int offset;
  TDXArray dx;
};

// Draws the laid-out lines of a box in the order of the vertical placement.
void drawLines(const std::vector<BoxLine>& lines, DrawingSurface& canvas, const QRect& box,
               const QString& valign) {
  const auto placed =
      placeLines(int(lines.size()), canvas.textHeight(), box.top(), box.height(), valign);
  for (const auto& [i, y] : placed) {
    const BoxLine& line = lines[i];
    if (line.text.isEmpty()) continue;
    canvas.extTextOut(saturate(std::int64_t(box.left()) + line.offset), y, box, line.text, line.dx);
  }
}

}  // namespace

bool IsSpaceChar(char16_t unit) { return unit == 0x0020 || unit == 0x3000; }

bool IsBreakChar(char16_t unit) { return IsSpaceChar(unit) || unit >= 0x0100; }

LaidOutLine LayoutLine(QStringView text, TextMeasurer& measurer, const SurfaceFont& font, int dpi,
                       double fontTwips, double boxTwips, TLayoutOptions options) {
  LaidOutLine result;
  const qsizetype len = text.size();
  const double twips = std::fabs(fontTwips);
  // Reference units to device pixels.
  const auto toPixels = [&](double units) {
    return twips * units / kReferenceEm * dpi / kTwipsPerInch;
  };

  // Sized to the line, not to the text: a long paragraph is laid out line after line.
  std::vector<double> width;
  std::vector<bool> breakAfter;
  width.reserve(std::size_t(std::min<qsizetype>(len, 256)));
  breakAfter.reserve(width.capacity());
  const int overhang = measurer.referenceOverhang(font);
  const double avail = boxTwips * kReferenceEm / twips;

  // Positions below are 0-based; the line holds code units [0, count).
  std::int64_t sum = 0;
  qsizetype lastBreak = -1;
  bool seenNonSpace = false;
  qsizetype i = 0;
  for (; i < len; ++i) {
    const char16_t unit = text[i].unicode();
    const std::int64_t w = std::int64_t(measurer.referenceAdvance(font, unit)) - overhang;
    if (double(sum + w) > avail && !IsSpaceChar(unit)) break;
    sum += w;
    width.push_back(double(w));
    breakAfter.push_back(IsBreakChar(unit) && i >= 1 && seenNonSpace && !insidePair(text, i));
    if (breakAfter[i]) lastBreak = i;
    if (!IsSpaceChar(unit)) seenNonSpace = true;
  }

  qsizetype count, consumed;
  if (i == len) {
    count = consumed = len;
  } else if (lastBreak < 0) {
    // Cut before the unit that did not fit, and before the whole pair it belongs to.
    count = consumed = (i >= 1 && insidePair(text, i - 1)) ? i - 1 : i;
  } else {
    consumed = lastBreak + 1;
    qsizetype j = lastBreak;
    while (j >= 0 && breakAfter[j] && IsSpaceChar(text[j].unicode())) --j;
    count = j + 1;
  }
  if (count == 0 && len > 0) {
    // The first character alone is wider than the box: it goes on the line
    // with no advance, so that every call moves on.
    count = insidePair(text, 0) ? 2 : 1;
    width.assign(std::size_t(count), 0.0);
  }
  consumed = std::max(consumed, count);

  double lineUnits = 0;
  for (qsizetype p = 0; p < count; ++p) lineUnits += width[p];
  if (count > 0 && (options & (loAlignRight | loAlignCenter))) {
    result.offset = roundEven(toPixels(avail - lineUnits));
    if (options & loAlignCenter) result.offset /= 2;
  }

  result.count = int(count);
  result.dx.resize(count);
  double cum = 0;
  std::int64_t placed = 0;
  for (qsizetype p = 0; p < count; ++p) {
    cum += width[p];
    result.dx[p] = roundEven(toPixels(cum) - double(placed));
    placed += result.dx[p];
  }
  result.rest = text.mid(consumed);
  return result;
}

void DrawClippedText(QStringView text, DrawingSurface& canvas, int height, int width, int dpi,
                     int left, int top, const QString& align, const QString& valign) {
  const QRect box(left, top, width, height);
  // Nothing would show through an empty clip rectangle.
  if (box.width() <= 0 || box.height() <= 0) return;
  const TLayoutOptions options = alignOptions(align);
  const double fontTwips = canvasFontTwips(canvas);
  // Laid out 10000.00001 pixels wider than the box: a paragraph breaks only far beyond it.
  const double boxTwips = (width + 10000.00001) * kTwipsPerInch / dpi;
  const int shift = options == loAlignRight ? 10000 : options == loAlignCenter ? 5000 : 0;

  std::vector<BoxLine> lines;
  for (QStringView paragraph : paragraphs(text)) {
    LaidOutLine laid =
        LayoutLine(paragraph, canvas.measurer(), canvas.font(), dpi, fontTwips, boxTwips, options);
    lines.push_back({paragraph.left(laid.count), saturate(std::int64_t(laid.offset) - shift),
                     std::move(laid.dx)});
  }
  drawLines(lines, canvas, box, valign);
}

void DrawWrappedText(QStringView text, DrawingSurface& canvas, int height, int width, int dpi,
                     int left, int top, const QString& align, const QString& valign) {
  const QRect box(left, top, width, height);
  if (text.isEmpty() || box.width() <= 0 || box.height() <= 0) return;
  const TLayoutOptions options = alignOptions(align);
  const double fontTwips = canvasFontTwips(canvas);
  const double boxTwips = double(width) * kTwipsPerInch / dpi;

  std::vector<QStringView> breaks;
  for (QStringView paragraph : paragraphs(text)) {
    if (paragraph.isEmpty()) breaks.push_back(paragraph);
    for (QStringView rest = paragraph; !rest.isEmpty();) {
      const LaidOutLine laid =
          LayoutLine(rest, canvas.measurer(), canvas.font(), dpi, fontTwips, boxTwips, options);
      breaks.push_back(rest.left(laid.count));
      rest = laid.rest;
    }
  }
  std::vector<BoxLine> lines;
  lines.reserve(breaks.size());
  for (QStringView line : breaks) {
    // Laid out again on its own for its advances and offset.
    LaidOutLine laid =
        LayoutLine(line, canvas.measurer(), canvas.font(), dpi, fontTwips, boxTwips, options);
    lines.push_back({line.left(laid.count), laid.offset, std::move(laid.dx)});
  }
  drawLines(lines, canvas, box, valign);
}

}  // namespace keldoc
