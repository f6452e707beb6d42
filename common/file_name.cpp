#include "file_name.h"

#include <QByteArrayView>

namespace keldoc {
namespace {

constexpr char16_t kEscapeBase = 0xDC00;

// The length of the well-formed UTF-8 sequence at text[at], or 0 when the byte there starts
// none (overlong forms, encoded surrogates and code points past U+10FFFF are not UTF-8).
int sequenceLength(const QByteArray& text, qsizetype at) {
  const auto byte = [&](qsizetype i) { return i < text.size() ? uchar(text[i]) : 0u; };
  const unsigned lead = byte(at);
  const auto continues = [&](int count, unsigned low, unsigned high) {
    const unsigned second = byte(at + 1);
    if (second < low || second > high) return false;
    for (int i = 2; i <= count; ++i)
      if ((byte(at + i) & 0xC0) != 0x80) return false;
    return true;
  };
  if (lead < 0x80) return 1;
  if (lead >= 0xC2 && lead <= 0xDF) return continues(1, 0x80, 0xBF) ? 2 : 0;
  if (lead == 0xE0) return continues(2, 0xA0, 0xBF) ? 3 : 0;
  if (lead == 0xED) return continues(2, 0x80, 0x9F) ? 3 : 0;
  if (lead >= 0xE1 && lead <= 0xEF) return continues(2, 0x80, 0xBF) ? 3 : 0;
  if (lead == 0xF0) return continues(3, 0x90, 0xBF) ? 4 : 0;
  if (lead >= 0xF1 && lead <= 0xF3) return continues(3, 0x80, 0xBF) ? 4 : 0;
  if (lead == 0xF4) return continues(3, 0x80, 0x8F) ? 4 : 0;
  return 0;
}

bool isEscapedByte(QChar c) { return c.unicode() >= 0xDC80 && c.unicode() <= 0xDCFF; }

// C0 and C1 controls and DEL: in a message they would break its line or move the terminal's
// cursor.
bool isControl(char16_t c) { return c < 0x20 || (c >= 0x7F && c < 0xA0); }

// "\xHH" for each byte.
QString hexBytes(QByteArrayView bytes) {
  QString out;
  for (const char byte : bytes)
    out +=
        QStringLiteral("\\x") + QString::number(uchar(byte), 16).rightJustified(2, u'0').toUpper();
  return out;
}

// name with every escaped byte replaced by what `replace` makes of the byte.
template <typename Replace>
QString withEscapedBytes(const QString& name, Replace replace) {
  QString out;
  out.reserve(name.size());
  for (qsizetype i = 0; i < name.size(); ++i) {
    const QChar c = name[i];
    if (c.isHighSurrogate() && i + 1 < name.size() && name[i + 1].isLowSurrogate()) {
      out += c;
      out += name[++i];
    } else if (isEscapedByte(c)) {
      out += replace(uchar(c.unicode() - kEscapeBase));
    } else {
      out += c;
    }
  }
  return out;
}

}  // namespace

QString decodeFileName(const QByteArray& bytes) {
  QString out;
  out.reserve(bytes.size());
  for (qsizetype at = 0; at < bytes.size();) {
    const int length = sequenceLength(bytes, at);
    if (length == 0) {
      out += QChar(char16_t(kEscapeBase + uchar(bytes[at])));
      ++at;
    } else {
      out += QString::fromUtf8(bytes.constData() + at, length);
      at += length;
    }
  }
  return out;
}

QByteArray encodeFileName(const QString& name) {
  QByteArray out;
  out.reserve(name.size());
  for (qsizetype i = 0; i < name.size(); ++i) {
    const QChar c = name[i];
    if (c.isHighSurrogate() && i + 1 < name.size() && name[i + 1].isLowSurrogate()) {
      out += QStringView(name).mid(i, 2).toUtf8();
      ++i;
    } else if (isEscapedByte(c)) {
      out += char(c.unicode() - kEscapeBase);
    } else {
      // A lone surrogate of any other kind has no bytes; UTF-8 gives U+FFFD for it.
      out += QStringView(&c, 1).toUtf8();
    }
  }
  return out;
}

QStringList decodedArguments(int argc, const char* const* argv) {
  QStringList arguments;
  for (int i = 1; i < argc; ++i) arguments << decodeFileName(QByteArray(argv[i]));
  return arguments;
}

QString shownFileName(const QString& name) {
  const QString shown = withEscapedBytes(name, [](uchar byte) { return hexBytes({&byte, 1}); });
  // Control characters are shown as their UTF-8 bytes, as bytes that are not UTF-8 are.
  QString out;
  out.reserve(shown.size());
  for (const QChar c : shown)
    out += isControl(c.unicode()) ? hexBytes(QStringView(&c, 1).toUtf8()) : QString(c);
  return out;
}

QString fileNameText(const QString& name) {
  return withEscapedBytes(name, [](uchar) { return QString(QChar::ReplacementCharacter); });
}

}  // namespace keldoc
