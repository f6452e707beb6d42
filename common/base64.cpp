/*
 * Converts between bytes and base64 text. Decoding looks each byte up in a table inverted from the
 * alphabet at compile time and shifts the 6-bit values through an accumulator; encoding indexes
 * the same alphabet, three bytes at a time. Both size their output first and write through a
 * pointer.
 */
#include "base64.h"

#include <array>

namespace keldoc {
namespace {

constexpr char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

constexpr std::array<signed char, 256> makeDecodeTable() {
  std::array<signed char, 256> table{};
  table.fill(-1);
  for (int i = 0; i < 64; ++i)
    table[static_cast<unsigned char>(kAlphabet[i])] = static_cast<signed char>(i);
  return table;
}
constexpr auto kDecode = makeDecodeTable();

}  // namespace

QByteArray decodeBase64Lenient(QByteArrayView text) {
  // An upper bound with room for a group cut short: 7 characters reserve 6 bytes and fill 5.
  QByteArray out(text.size() / 4 * 3 + 3, Qt::Uninitialized);
  char* dst = out.data();
  quint32 bits = 0;
  int bitCount = 0;
  for (const char c : text) {
    const int value = kDecode[static_cast<unsigned char>(c)];
    if (value < 0) continue;
    // Bits already written fall off the top; at most 6 are still pending here, so 32 are enough.
    bits = (bits << 6) | static_cast<quint32>(value);
    bitCount += 6;
    if (bitCount >= 8) {
      bitCount -= 8;
      *dst++ = static_cast<char>((bits >> bitCount) & 0xFF);
    }
  }
  out.truncate(dst - out.data());
  return out;
}

QString encodeBase64(const QByteArray& bytes) {
  // Filled through a pointer: appending character by character was slow for large pictures.
  const qsizetype n = bytes.size();
  QString out((n + 2) / 3 * 4, Qt::Uninitialized);
  auto* o = reinterpret_cast<char16_t*>(out.data());
  const auto* p = reinterpret_cast<const unsigned char*>(bytes.constData());
  qsizetype i = 0;
  for (; i + 2 < n; i += 3) {
    const quint32 v = (p[i] << 16) | (p[i + 1] << 8) | p[i + 2];
    *o++ = kAlphabet[(v >> 18) & 63];
    *o++ = kAlphabet[(v >> 12) & 63];
    *o++ = kAlphabet[(v >> 6) & 63];
    *o++ = kAlphabet[v & 63];
  }
  // One byte left over gives two characters and two fills, so 0x4D becomes TQ==; two bytes give
  // three and one.
  if (i < n) {
    const quint32 v = (p[i] << 16) | (i + 1 < n ? p[i + 1] << 8 : 0);
    *o++ = kAlphabet[(v >> 18) & 63];
    *o++ = kAlphabet[(v >> 12) & 63];
    *o++ = i + 1 < n ? kAlphabet[(v >> 6) & 63] : '=';
    *o++ = '=';
  }
  return out;
}

}  // namespace keldoc
