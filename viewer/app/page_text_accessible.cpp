/*
 * Presents a page's text to assistive technology as one string and translates between offsets in
 * that string and character indexes of the page. The accessible keeps no text of its own: its
 * queries fetch the page from the source's TextLayer and build a FlatText when needed. Selections
 * are read from and written to that same layer. The announce functions send events for page and
 * selection changes, using the same offsets.
 */
#include "page_text_accessible.h"

#include <QAccessibleWidget>
#include <QWidget>
#include <algorithm>
#include <vector>

#include "text_layer.h"

namespace keldoc {
namespace {

// The page's text as one string, lines joined with newlines, and where each character starts
// in it (one more entry for the end).
struct FlatText {
  QString text;
  std::vector<int> starts;

  // Characters A and B on one line and C on the next give the text "AB\nC" and the starts 0, 1, 3,
  // 4. The last entry lets an exclusive end index be looked up like any other.
  explicit FlatText(const PageText& page) {
    starts.reserve(page.chars.size() + 1);
    for (size_t i = 0; i < page.chars.size(); ++i) {
      if (i > 0 && page.chars[i].line != page.chars[i - 1].line) text += u'\n';
      starts.push_back(int(text.size()));
      page.chars[i].appendTo(text);
    }
    starts.push_back(int(text.size()));
  }
  // The character at an offset (the end gives the character count); a line break counts as
  // the character after it.
  int charAt(int offset) const {
    // The last start at or before the offset names the character. In "AB\nC", offset 1 gives 1
    // (B); offset 2, the line break, would also give 1 and is moved on to 2 (C); offset 4 gives 3,
    // the count. A negative offset gives -1, which callers must check before indexing.
    const auto after = std::upper_bound(starts.begin(), starts.end(), offset);
    const bool lineBreak = offset >= 0 && offset < text.size() && text[offset] == u'\n';
    return int(after - starts.begin()) - 1 + (lineBreak ? 1 : 0);
  }
};

// The page's text to screen readers: read-only text with the mouse's selection, each
// character where the view shows it.
class PageTextAccessible : public QAccessibleWidget, public QAccessibleTextInterface {
 public:
  PageTextAccessible(QWidget* widget, PageTextSource* source)
      : QAccessibleWidget(widget, QAccessible::StaticText), source_(source) {}

  void* interface_cast(QAccessible::InterfaceType type) override {
    // The cast is needed because the text interface is a second base, whose address differs from
    // that of the object; a void pointer cannot be adjusted later.
    if (type == QAccessible::TextInterface) return static_cast<QAccessibleTextInterface*>(this);
    return QAccessibleWidget::interface_cast(type);
  }

  QString text(QAccessible::Text type) const override {
    if (type == QAccessible::Name && source_->textPage() >= 0)
      return PageTextSource::tr("ページ %1").arg(source_->textPage() + 1);
    if (type == QAccessible::Value) return flat().text;
    return QAccessibleWidget::text(type);
  }

  void selection(int selectionIndex, int* startOffset, int* endOffset) const override {
    *startOffset = *endOffset = 0;
    if (selectionIndex != 0 || selectionCount() == 0) return;
    const FlatText f = flat();
    // The range's last is exclusive. In "AB\nC", selecting A and B is the range 0 to 2 and gives
    // offsets 0 to 3, so the line break is included.
    const TextRange range = layer()->selection().range();
    *startOffset = f.starts[size_t(range.first)];
    *endOffset = f.starts[size_t(range.last)];
  }
  int selectionCount() const override {
    return layer() && layer()->selection().page == source_->textPage() ? 1 : 0;
  }
  void addSelection(int startOffset, int endOffset) override {
    setSelection(0, startOffset, endOffset);
  }
  void removeSelection(int) override {
    if (layer()) layer()->clearSelection();
  }
  void setSelection(int, int startOffset, int endOffset) override {
    // Offsets are half-open but select takes the last character inclusively, hence the
    // subtraction. In "AB\nC", offsets 0 to 3 and 0 to 2 both select characters 0 to 1. An empty
    // span such as 1 to 1 gives first 1 and last 0, and leaves the selection alone.
    const FlatText f = flat();
    const int first = f.charAt(std::max(startOffset, 0));
    const int last = f.charAt(std::min(endOffset, int(f.text.size()))) - 1;
    if (!layer() || first > last) return;
    layer()->select(source_->textPage(), first, last);
  }

  // Read-only text has no caret: the cursor stays where the selection ends.
  int cursorPosition() const override {
    int start = 0, end = 0;
    selection(0, &start, &end);
    return end;
  }
  void setCursorPosition(int) override {}

  QString text(int startOffset, int endOffset) const override {
    return flat().text.mid(startOffset, endOffset - startOffset);
  }
  int characterCount() const override { return int(flat().text.size()); }

  QRect characterRect(int offset) const override {
    const std::shared_ptr<const PageText> page = pageText();
    const int at = FlatText(*page).charAt(offset);
    // The end offset belongs to no character and gets an empty rectangle.
    if (at < 0 || at >= int(page->chars.size())) return {};
    const QRectF mm = page->chars[size_t(at)].bounds();
    return QRect(source_->globalPoint(mm.topLeft()), source_->globalPoint(mm.bottomRight()));
  }
  int offsetAtPoint(const QPoint& point) const override {
    const std::shared_ptr<const PageText> page = pageText();
    // This charAt belongs to PageText and looks up a position in millimetres, not a string offset.
    const int at = page->charAt(source_->pageMillimetres(point));
    return at < 0 ? -1 : FlatText(*page).starts[size_t(at)];
  }

  void scrollToSubstring(int startIndex, int endIndex) override {
    const std::shared_ptr<const PageText> page = pageText();
    const FlatText f(*page);
    // Uniting with a null rectangle yields the other one, so the page's origin is not drawn into
    // the area.
    QRectF area;
    for (int i = f.charAt(startIndex); i < f.charAt(endIndex) && i < int(page->chars.size()); ++i)
      area |= page->chars[size_t(i)].bounds();
    source_->revealText(area);
  }

  // The font and colour of the line the offset lies in, as the line's range.
  QString attributes(int offset, int* startOffset, int* endOffset) const override {
    const std::shared_ptr<const PageText> page = pageText();
    const FlatText f(*page);
    const int at = f.charAt(offset);
    *startOffset = *endOffset = offset;
    if (at < 0 || at >= int(page->chars.size())) return {};
    // The reported range runs to the start of the next line, so it takes in the line break. An em
    // of 4.23 mm comes to 11.99 and is reported as 12pt.
    const TextLine& line = page->lines[size_t(page->chars[size_t(at)].line)];
    *startOffset = f.starts[size_t(line.firstChar)];
    *endOffset = f.starts[size_t(line.firstChar + line.charCount)];
    // Points from the em in millimetres.
    return QStringLiteral("font-family:%1;font-size:%2pt;font-weight:%3;font-style:%4;color:%5;")
        .arg(line.font)
        .arg(qRound(line.size * 72 / 25.4))
        .arg(line.bold ? 700 : 400)
        .arg(line.italic ? QStringLiteral("italic") : QStringLiteral("normal"))
        .arg(QColor(line.color).name());
  }

 private:
  TextLayer* layer() const { return source_->textLayer(); }
  // With no layer or no page this is an empty PageText, not null, so callers dereference it
  // without a check; its flat text is empty and has the single start 0.
  std::shared_ptr<const PageText> pageText() const {
    return layer() && source_->textPage() >= 0 ? layer()->page(source_->textPage())
                                               : std::make_shared<const PageText>();
  }
  FlatText flat() const { return FlatText(*pageText()); }

  PageTextSource* source_;
};

}  // namespace

QAccessibleInterface* pageTextAccessible(const QString&, QObject* object) {
  auto* widget = qobject_cast<QWidget*>(object);
  auto* source = dynamic_cast<PageTextSource*>(object);
  // Null tells Qt that this factory does not handle the object, so that others are tried.
  return widget && source ? new PageTextAccessible(widget, source) : nullptr;
}

void announcePage(QWidget* widget) {
  if (!QAccessible::isActive()) return;
  QAccessibleEvent event(widget, QAccessible::NameChanged);
  QAccessible::updateAccessibility(&event);
}

void announceSelection(QWidget* widget, const PageTextSource& source) {
  const TextLayer* layer = source.textLayer();
  if (!QAccessible::isActive() || !layer || source.textPage() < 0) return;
  const bool here = layer->selection().page == source.textPage();
  // With no selection on this page both offsets go out as -1.
  const TextRange range = here ? layer->selection().range() : TextRange();
  const FlatText text(*layer->page(source.textPage()));
  QAccessibleTextSelectionEvent event(widget, here ? text.starts[size_t(range.first)] : -1,
                                      here ? text.starts[size_t(range.last)] : -1);
  QAccessible::updateAccessibility(&event);
}

}  // namespace keldoc
