/*
 * Collects the text of a page as characters, lines and blocks placed in millimetres, where a
 * painting surface would draw it. startPage comes first, since the sheet it sets decides which
 * characters are kept; takePage ends the page. Successive extTextOut calls with one font setting
 * and one clip share a block, while drawText makes a block of its own. Blocks, lines and
 * characters refer to each other by index into the page's lists, so addLine and finishBlock must
 * keep those indexes in step.
 */
#include "text_capture_surface.h"

#include <QFontMetrics>
#include <algorithm>
#include <cmath>
#include <numeric>
#include <utility>

#include "device_units.h"

namespace keldoc {
namespace {

// An unpaired surrogate counts as a single unit, so a loop stepping by this result still moves on
// and never passes the end.
bool isPair(QStringView text, qsizetype i) {
  return text[i].isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate();
}

// The text a single-line drawText shows: "&&" is one '&', a lone '&' marks the next character
// and shows nothing, and line breaks show as spaces.
QString shownLine(QStringView text) {
  QString shown;
  shown.reserve(text.size());
  for (qsizetype i = 0; i < text.size(); ++i) {
    // The inner increment steps to the marked character, which is then copied even if it is '&':
    // "A&&B&C" gives "A&BC". A '&' at the very end is dropped.
    if (text[i] == u'&' && ++i == text.size()) break;
    const QChar c = text[i];
    shown += (c == u'\r' || c == u'\n') ? QChar(u' ') : c;
  }
  return shown;
}

}  // namespace

TextCaptureSurface::TextCaptureSurface(int dpi, int fontPixelsPerInch, int zoom,
                                       const SystemColors& systemColors)
    : dpi_(dpi), fontPixelsPerInch_(fontPixelsPerInch), zoom_(zoom), systemColors_(systemColors) {}

TextCaptureSurface::~TextCaptureSurface() = default;

void TextCaptureSurface::startPage(const QRectF& sheet) {
  sheet_ = sheet;
  page_ = PageText();
  // The flag must fall together with the page: finishBlock would otherwise look for the last block
  // in an empty list. The measured faces stay for the next page.
  blockOpen_ = false;
  lineDepths_.clear();
  font_ = SurfaceFont();
  face_ = nullptr;
  pen_ = SurfacePen();
  brush_ = TKelBrush();
}

PageText TextCaptureSurface::takePage() {
  // Closing the block sorts its lines, or removes it if it got none, so this has to precede
  // handing the page over.
  finishBlock();
  return std::exchange(page_, PageText());
}

void TextCaptureSurface::setFont(const SurfaceFont& font) {
  font_ = font;
  face_ = nullptr;
  // Each text object sets its font: a block never runs from one object into the next.
  finishBlock();
}

int TextCaptureSurface::textHeight() { return face().cell; }

// Finds the metrics when text first needs them and keeps them by face, em, bold and italic. Colour
// and escapement are left out because they do not change the metrics. Faces are allocated one by
// one, so face_ stays valid while the list grows.
const TextCaptureSurface::Face& TextCaptureSurface::face() {
  if (face_) return *face_;
  // A height of -16 gives 16; height 0 at 96 pixels per inch gives 8 * 96 / 72, rounded to 11.
  const int em = EmPixels(font_, fontPixelsPerInch_);
  const auto same = [&](const std::unique_ptr<Face>& f) {
    return f->em == em && f->font.face == font_.face && f->font.bold == font_.bold &&
           f->font.italic == font_.italic;
  };
  if (const auto found = std::find_if(faces_.begin(), faces_.end(), same); found != faces_.end())
    return *(face_ = found->get());
  const QFont qfont = qtFont(font_, em);
  const QFontMetrics whole(qfont);
  SurfaceFont style{font_.face, font_.height, font_.bold, font_.italic};
  faces_.push_back(std::make_unique<Face>(Face{std::move(style), em, QFontMetricsF(qfont),
                                               whole.ascent(), whole.ascent() + whole.descent()}));
  return *(face_ = faces_.back().get());
}

void TextCaptureSurface::extTextOut(int x, int y, const QRect& clip, QStringView text,
                                    const TDXArray& dx) {
  if (clip.width() <= 0 || clip.height() <= 0 || text.isEmpty()) return;
  if (!toQColor(font_.color, ColorUse::Foreground, systemColors_).isValid()) return;
  if (!blockOpen_ || clip != blockClip_) {
    finishBlock();
    startBlock(clip);
  }
  std::vector<double> advances(size_t(text.size()), 0.0);
  // Units beyond the end of dx get width 0, and surplus entries of dx are ignored.
  for (size_t i = 0; i < advances.size() && i < dx.size(); ++i) advances[i] = dx[i];
  addLine(x, y, text, advances, sheet_ & QRectF(clip));
}

void TextCaptureSurface::drawText(QStringView text, const QRect& rect, int format) {
  if (!toQColor(font_.color, ColorUse::Foreground, systemColors_).isValid()) return;
  const QString shown = shownLine(text);
  const Face& f = face();
  std::vector<double> advances(size_t(shown.size()), 0.0);
  // A surrogate pair is measured as one character: its first unit carries the whole advance and
  // the second stays 0, which addLine adds up again.
  for (qsizetype i = 0; i < shown.size(); i += isPair(shown, i) ? 2 : 1)
    advances[size_t(i)] = f.metrics.horizontalAdvance(shown.mid(i, isPair(shown, i) ? 2 : 1));
  // Placed as the painting surface places it: by its whole width and the whole-pixel cell.
  const int width = int(std::ceil(std::accumulate(advances.begin(), advances.end(), 0.0)));
  const QPoint start = AlignedLine(rect, format, width, f.cell);
  finishBlock();
  startBlock(QRect());
  // The limit is the sheet, not rect, so text that runs out of its rectangle is still captured.
  addLine(start.x(), start.y(), shown, advances, sheet_);
  finishBlock();
}

void TextCaptureSurface::startBlock(const QRect& clip) {
  blockOpen_ = true;
  blockClip_ = clip;
  lineDepths_.clear();
  page_.blocks.push_back(TextBlock{int(page_.lines.size()), 0});
}

// May be called with no block open. The open block is the last one, so its lines and characters
// reach to the ends of the page's lists and can be reordered in place.
void TextCaptureSurface::finishBlock() {
  if (!blockOpen_) return;
  blockOpen_ = false;
  TextBlock& block = page_.blocks.back();
  if (block.lineCount == 0) {
    page_.blocks.pop_back();
    return;
  }
  // Boxes aligned to the bottom or the middle draw their lines out of order.
  std::vector<int> order(size_t(block.lineCount));
  std::iota(order.begin(), order.end(), 0);
  // Depths 40, 20, 60 give the order 1, 0, 2; lines of equal depth keep the order they were drawn
  // in.
  std::stable_sort(order.begin(), order.end(),
                   [&](int a, int b) { return lineDepths_[size_t(a)] < lineDepths_[size_t(b)]; });
  if (std::is_sorted(order.begin(), order.end())) return;
  const auto firstLine = page_.lines.begin() + block.firstLine;
  const auto firstChar = page_.chars.begin() + firstLine->firstChar;
  // Copies are needed because the loop overwrites the same range it reads. With lines of 3 and 5
  // characters starting at 10, a swap puts the longer at 10 and the shorter at 15.
  const std::vector<TextLine> lines(firstLine, page_.lines.end());
  const std::vector<TextChar> chars(firstChar, page_.chars.end());
  const int charBase = firstLine->firstChar;
  int next = charBase;
  for (size_t k = 0; k < order.size(); ++k) {
    TextLine line = lines[size_t(order[k])];
    const int lineIndex = block.firstLine + int(k);
    for (int c = 0; c < line.charCount; ++c) {
      TextChar ch = chars[size_t(line.firstChar - charBase + c)];
      ch.line = lineIndex;
      page_.chars[size_t(next + c)] = std::move(ch);
    }
    line.firstChar = next;
    next += line.charCount;
    page_.lines[size_t(lineIndex)] = std::move(line);
  }
}

QPointF TextCaptureSurface::millimetres(const QPointF& pixels) const {
  return {PageMillimetres(pixels.x(), dpi_, zoom_), PageMillimetres(pixels.y(), dpi_, zoom_)};
}

void TextCaptureSurface::addLine(int x, int y, QStringView text,
                                 const std::vector<double>& advances, const QRectF& shown) {
  const Face& f = face();
  QTransform place;
  place.translate(x, y);
  // Escapement counts tenths of a degree counterclockwise, while QTransform turns clockwise with y
  // pointing down, hence the minus: 900 makes the line run up the page.
  if (font_.escapement != 0) place.rotate(-font_.escapement / 10.0);
  // Glyphs stand on the whole-pixel ascent; their cells reach the font's ascent above it and
  // its descent below.
  const double top = f.ascent - f.metrics.ascent();
  const double height = f.metrics.ascent() + f.metrics.descent();
  // An upright line wholly above or below what shows has no character to give: a box of many
  // lines costs what its visible part does.
  if (font_.escapement == 0 && (y + top + height < shown.top() || y + top > shown.bottom())) return;
  // The index the line will have if it is kept. When no character shows, neither list has grown
  // and the index stays free for the next line.
  const int lineIndex = int(page_.lines.size());
  TextLine line;
  line.firstChar = int(page_.chars.size());
  double origin = 0;
  for (qsizetype i = 0; i < text.size();) {
    const qsizetype units = isPair(text, i) ? 2 : 1;
    double width = 0;
    for (qsizetype u = i; u < i + units; ++u) width += advances[size_t(u)];
    const QRectF cell(origin, top, width, height);
    // The centre of the cell decides: with a right edge at 100, a cell from 90 to 108 is kept and
    // one from 94 to 110 is dropped. Dropped characters still advance the origin.
    if (shown.contains(place.map(cell.center()))) {
      const char32_t code =
          units == 2 ? QChar::surrogateToUcs4(text[i], text[i + 1]) : text[i].unicode();
      page_.chars.push_back(TextChar{
          code,
          {millimetres(place.map(cell.topLeft())), millimetres(place.map(cell.topRight())),
           millimetres(place.map(cell.bottomRight())), millimetres(place.map(cell.bottomLeft()))},
          lineIndex});
    }
    origin += width;
    i += units;
  }
  line.charCount = int(page_.chars.size()) - line.firstChar;
  if (line.charCount == 0) return;
  line.font = font_.face;
  line.bold = font_.bold;
  line.italic = font_.italic;
  line.size = PageMillimetres(f.em, dpi_, zoom_);
  line.color = toQColor(font_.color, ColorUse::Foreground, systemColors_).rgb();
  line.angle = font_.escapement / 10.0;
  page_.lines.push_back(std::move(line));
  // How far down the line's top lies, measured across the line's direction.
  const QPointF start = place.map(QPointF(0, 0));
  const QPointF down = place.map(QPointF(0, 1)) - start;
  // For upright text this is y; for text running up the page it is x, so such lines sort from left
  // to right. The depths must grow with the block's line count, as finishBlock looks them up by
  // line.
  lineDepths_.push_back(QPointF::dotProduct(start, down));
  ++page_.blocks.back().lineCount;
}

}  // namespace keldoc
