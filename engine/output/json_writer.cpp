#include "json_writer.h"

#include <QByteArray>
#include <QChar>
#include <QLocale>
#include <cmath>

namespace keldoc {
namespace {

// Beyond this much output the buffer goes to the file.
constexpr std::size_t kFlushAt = 1 << 16;

// One character of a JSON string; ASCII controls, quotes and backslashes escaped.
void appendEscapedAscii(std::string& out, char c) {
  switch (c) {
    case '"':
      out += "\\\"";
      break;
    case '\\':
      out += "\\\\";
      break;
    case '\b':
      out += "\\b";
      break;
    case '\f':
      out += "\\f";
      break;
    case '\n':
      out += "\\n";
      break;
    case '\r':
      out += "\\r";
      break;
    case '\t':
      out += "\\t";
      break;
    default:
      if (static_cast<unsigned char>(c) < 0x20) {
        char code[8];
        std::snprintf(code, sizeof code, "\\u%04x", unsigned(c));
        out += code;
      } else {
        out += c;
      }
  }
}

}  // namespace

void JsonWriter::indent() {
  if (!compact_) buffer_.append(4 * filled_.size(), ' ');
}

void JsonWriter::beforeValue() {
  if (afterKey_) {
    afterKey_ = false;
    return;
  }
  if (filled_.empty()) return;
  if (filled_.back()) write(",\n", compact_ ? 1 : 2);
  filled_.back() = true;
  indent();
}

void JsonWriter::key(const char* name) {
  beforeValue();
  buffer_ += '"';
  buffer_ += name;  // keys are plain ASCII words
  buffer_ += compact_ ? "\":" : "\": ";
  afterKey_ = true;
}

void JsonWriter::open(char bracket) {
  beforeValue();
  buffer_ += bracket;
  if (!compact_) buffer_ += '\n';
  filled_.push_back(false);
}

void JsonWriter::close(char bracket) {
  const bool filled = filled_.back();
  filled_.pop_back();
  if (filled && !compact_) buffer_ += '\n';
  indent();
  buffer_ += bracket;
  if (filled_.empty() && !compact_) buffer_ += '\n';
  if (buffer_.size() >= kFlushAt) flush();
}

void JsonWriter::value(const QString& text) {
  beforeValue();
  // Encoded straight into the output, ASCII escaped as it goes; a document's
  // text holds no unpaired surrogate (the parser refuses them).
  buffer_ += '"';
  for (qsizetype i = 0; i < text.size(); ++i) {
    char32_t c = text[i].unicode();
    if (c < 0x80) {
      appendEscapedAscii(buffer_, char(c));
      continue;
    }
    if (QChar::isHighSurrogate(c) && i + 1 < text.size() && text[i + 1].isLowSurrogate())
      c = QChar::surrogateToUcs4(char16_t(c), text[++i].unicode());
    else if (QChar::isSurrogate(c))
      c = 0xFFFD;
    if (c < 0x800) {
      buffer_ += char(0xC0 | (c >> 6));
    } else if (c < 0x10000) {
      buffer_ += char(0xE0 | (c >> 12));
      buffer_ += char(0x80 | ((c >> 6) & 0x3F));
    } else {
      buffer_ += char(0xF0 | (c >> 18));
      buffer_ += char(0x80 | ((c >> 12) & 0x3F));
      buffer_ += char(0x80 | ((c >> 6) & 0x3F));
    }
    buffer_ += char(0x80 | (c & 0x3F));
  }
  buffer_ += '"';
}

void JsonWriter::value(std::string_view utf8) {
  beforeValue();
  buffer_ += '"';
  for (const char c : utf8) appendEscapedAscii(buffer_, c);
  buffer_ += '"';
}

void JsonWriter::value(double number) {
  beforeValue();
  // Whole numbers without a fraction and the rest as short as they read
  // back, as QJsonDocument writes them; JSON has no infinity.
  if (!std::isfinite(number))
    write("null", 4);
  else if (number == std::floor(number) && std::abs(number) < 1e15)
    buffer_ += std::to_string(qint64(number));
  else
    buffer_ += QByteArray::number(number, 'g', QLocale::FloatingPointShortest).toStdString();
}

void JsonWriter::value(bool on) {
  beforeValue();
  if (on)
    write("true", 4);
  else
    write("false", 5);
}

void JsonWriter::flush() {
  // The device remembers a failed write and its commit reports it.
  out_.write(buffer_.data(), qint64(buffer_.size()));
  buffer_.clear();
}

}  // namespace keldoc
