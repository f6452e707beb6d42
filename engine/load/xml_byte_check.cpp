#include "xml_byte_check.h"

#include <algorithm>
#include <cstring>

#include "error.h"

namespace keldoc {
namespace {

bool startsWith(QByteArrayView bytes, const char* prefix, qsizetype length) {
  return bytes.size() >= length && std::memcmp(bytes.data(), prefix, size_t(length)) == 0;
}

// The file's characters as code units of one, two or four bytes, read in the
// file's byte order. Markup is ASCII, and in every byte encoding libxml2
// reads (UTF-8, Shift_JIS, EUC-JP, the ISO 8859 family) no byte of a
// multi-byte character falls in ASCII's markup range.
class Units {
 public:
  Units(QByteArrayView bytes, int width, bool bigEndian)
      : bytes_(bytes), width_(width), bigEndian_(bigEndian) {}

  qsizetype size() const { return bytes_.size() / width_; }
  char32_t at(qsizetype i) const {
    if (width_ == 1) return static_cast<unsigned char>(bytes_[i]);
    char32_t unit = 0;
    for (int k = 0; k < width_; ++k) {
      const auto byte = static_cast<unsigned char>(bytes_[width_ * i + k]);
      unit |= char32_t(byte) << 8 * (bigEndian_ ? width_ - 1 - k : k);
    }
    return unit;
  }
  qsizetype byteOffset(qsizetype unit) const { return unit * width_; }

  // The first unit c at or after from, or size().
  qsizetype find(char32_t c, qsizetype from) const {
    if (width_ == 1) {
      if (from >= size()) return size();
      const void* hit = std::memchr(bytes_.data() + from, c, size_t(size() - from));
      return hit != nullptr ? static_cast<const char*>(hit) - bytes_.data() : size();
    }
    for (qsizetype i = from; i < size(); ++i)
      if (at(i) == c) return i;
    return size();
  }
  // The first quote, '=' or '>' at or after from, or size(): what ends a
  // stretch of a start tag that holds no markup.
  qsizetype findTagMarkup(qsizetype from) const {
    const auto isMarkup = [](char32_t c) {
      return c == U'"' || c == U'\'' || c == U'=' || c == U'>';
    };
    if (width_ == 1) {
      const char* data = bytes_.data();
      for (qsizetype i = from; i < size(); ++i)
        if (isMarkup(static_cast<unsigned char>(data[i]))) return i;
      return size();
    }
    for (qsizetype i = from; i < size(); ++i)
      if (isMarkup(at(i))) return i;
    return size();
  }
  // The end of the first `ascii` sequence at or after from, or size().
  qsizetype after(const char* ascii, qsizetype from) const {
    const auto length = qsizetype(std::strlen(ascii));
    for (qsizetype i = find(char32_t(ascii[0]), from); i < size();
         i = find(char32_t(ascii[0]), i + 1))
      if (matches(ascii, i)) return i + length;
    return size();
  }
  bool matches(const char* ascii, qsizetype at) const {
    for (qsizetype k = 0; ascii[k] != 0; ++k)
      if (at + k >= size() || this->at(at + k) != char32_t(ascii[k])) return false;
    return true;
  }
  // The ASCII text of units [from, to), for messages.
  QString text(qsizetype from, qsizetype to) const {
    if (width_ == 1) return QString::fromUtf8(bytes_.sliced(from, to - from));
    QString result;
    for (qsizetype i = from; i < to; ++i) result += QChar::fromUcs4(at(i));
    return result;
  }
  long lineAt(qsizetype unit) const {
    long line = 1;
    for (qsizetype i = find(U'\n', 0); i < unit; i = find(U'\n', i + 1)) ++line;
    return line;
  }

 private:
  QByteArrayView bytes_;
  int width_;
  bool bigEndian_;
};

bool isSpace(char32_t c) { return c == U' ' || c == U'\t' || c == U'\n' || c == U'\r'; }

// The encoding the declaration names, or empty.
QString declaredEncoding(const Units& units, qsizetype start) {
  if (!units.matches("<?xml", start)) return {};
  const qsizetype end = std::min(units.after("?>", start), start + 200);
  const QString declaration = units.text(start, std::min(end, units.size()));
  const qsizetype key = declaration.indexOf(QLatin1String("encoding"));
  if (key < 0) return {};
  qsizetype i = key + 8;
  while (i < declaration.size() && (declaration[i].isSpace() || declaration[i] == u'=')) ++i;
  if (i >= declaration.size() || (declaration[i] != u'"' && declaration[i] != u'\'')) return {};
  const qsizetype close = declaration.indexOf(declaration[i], i + 1);
  return close < 0 ? QString() : declaration.mid(i + 1, close - i - 1);
}

// Names of the encoding a byte-order mark stands for.
bool namesMarkEncoding(const QString& declared, const QString& mark, bool bigEndian) {
  const QString name = declared.toUpper().remove(u'-').remove(u'_');
  if (mark == QLatin1String("UTF-8")) return name == QLatin1String("UTF8");
  return name == QLatin1String("UTF16") || name == QLatin1String("UCS2") ||
         name == QLatin1String("ISO10646UCS2") ||
         name == (bigEndian ? QLatin1String("UTF16BE") : QLatin1String("UTF16LE"));
}

// Skips a declaration such as <!DOCTYPE ...>, its internal subset included.
qsizetype skipDeclaration(const Units& units, qsizetype from) {
  int brackets = 0;
  for (qsizetype i = from; i < units.size(); ++i) {
    const char32_t c = units.at(i);
    if (c == U'"' || c == U'\'') {
      i = units.find(c, i + 1);
    } else if (c == U'<' && units.matches("<!--", i)) {
      i = units.after("-->", i + 4) - 1;
    } else if (c == U'[') {
      ++brackets;
    } else if (c == U']') {
      --brackets;
    } else if (c == U'>' && brackets <= 0) {
      return i + 1;
    }
  }
  return units.size();
}

std::optional<ByteFault> tooManyAttributes(const Units& units) {
  qsizetype i = 0;
  while ((i = units.find(U'<', i)) < units.size()) {
    const qsizetype open = i;
    if (units.matches("<!--", i)) {
      i = units.after("-->", i + 4);
    } else if (units.matches("<![CDATA[", i)) {
      i = units.after("]]>", i + 9);
    } else if (units.matches("<!", i)) {
      i = skipDeclaration(units, i + 2);
    } else if (units.matches("<?", i)) {
      i = units.after("?>", i + 2);
    } else {
      int attributes = 0;
      for (i = units.findTagMarkup(i + 1); i < units.size(); i = units.findTagMarkup(i + 1)) {
        const char32_t c = units.at(i);
        if (c == U'"' || c == U'\'') {
          i = units.find(c, i + 1);
        } else if (c == U'=' && ++attributes > kMaxAttributesPerElement) {
          qsizetype nameEnd = open + 1;
          while (nameEnd < units.size() && nameEnd - open <= 80 && !isSpace(units.at(nameEnd)) &&
                 units.at(nameEnd) != U'/' && units.at(nameEnd) != U'>')
            ++nameEnd;
          return ByteFault{units.byteOffset(open), units.lineAt(open),
                           QStringLiteral("<%1> has more than %2 attributes")
                               .arg(units.text(open + 1, nameEnd))
                               .arg(kMaxAttributesPerElement),
                           ErrorKind::Limit};
        } else if (c == U'>') {
          break;
        }
      }
    }
  }
  return std::nullopt;
}

std::optional<ByteFault> contentAfterNul(const Units& units) {
  const qsizetype nul = units.find(0, 0);
  for (qsizetype i = nul + 1; i < units.size(); ++i) {
    if (units.at(i) != 0)
      return ByteFault{units.byteOffset(nul), units.lineAt(nul),
                       QStringLiteral("the file holds a NUL byte with more content after it; the "
                                      "file is damaged or no text")};
  }
  return std::nullopt;
}

}  // namespace

std::optional<ByteFault> findByteFault(QByteArrayView bytes) {
  const auto atStart = [](const QString& problem) { return ByteFault{0, 1, problem}; };
  const auto unreadableUtf32 = [&](const char* which) {
    return atStart(QStringLiteral("the file is in UTF-32 (%1), which cannot be read; UTF-8, "
                                  "UTF-16 and big-endian UTF-32 without a byte-order mark can")
                       .arg(QLatin1String(which)));
  };
  if (startsWith(bytes, "\xFF\xFE\0\0", 4) || startsWith(bytes, "\0\0\xFE\xFF", 4))
    return unreadableUtf32("it starts with a UTF-32 byte-order mark");
  // libxml2 tells 32-bit units from a '<' first: big-endian ones it reads (as UCS-4), the
  // other byte orders it names but cannot convert.
  if (startsWith(bytes, "<\0\0\0", 4)) return unreadableUtf32("little-endian");
  if (startsWith(bytes, "\0\0<\0", 4) || startsWith(bytes, "\0<\0\0", 4))
    return unreadableUtf32("in a mixed byte order");

  int width = 1;
  bool bigEndian = false;
  QString mark;
  qsizetype start = 0;  // the first unit after the mark
  if (startsWith(bytes, "\0\0\0<", 4)) {
    width = 4;
    bigEndian = true;
  } else if (startsWith(bytes, "\xEF\xBB\xBF", 3)) {
    mark = QStringLiteral("UTF-8");
    start = 3;
  } else if (startsWith(bytes, "\xFF\xFE", 2) || startsWith(bytes, "\xFE\xFF", 2)) {
    mark = QStringLiteral("UTF-16");
    width = 2;
    bigEndian = bytes[0] == '\xFE';
    start = 1;
  } else if (startsWith(bytes, "<\0?\0", 4) || startsWith(bytes, "\0<\0?", 4)) {
    width = 2;  // a UTF-16 declaration, which libxml2 recognises without a mark
    bigEndian = bytes[0] == '\0';
  } else if (startsWith(bytes, "<\0", 2) || startsWith(bytes, "\0<", 2)) {
    return atStart(QStringLiteral(
        "the file looks like UTF-16 but has neither a byte-order mark nor an encoding "
        "declaration, so its encoding cannot be told"));
  }
  const Units units(bytes, width, bigEndian);
  if (!mark.isEmpty()) {
    const QString declared = declaredEncoding(units, start);
    if (!declared.isEmpty() && !namesMarkEncoding(declared, mark, bigEndian))
      return atStart(QStringLiteral("the byte-order mark says %1 but the encoding declaration "
                                    "says %2")
                         .arg(mark, excerpt(declared)));
  }

  std::optional<ByteFault> nul = contentAfterNul(units);
  // Elements after the NUL are never parsed, so only the ones before it count.
  const std::optional<ByteFault> attributes =
      tooManyAttributes(nul ? Units(bytes.first(nul->offset), width, bigEndian) : units);
  return attributes ? attributes : nul;
}

}  // namespace keldoc
