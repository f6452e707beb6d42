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
  QByteArray out(text.size() / 4 * 3 + 3, Qt::Uninitialized);
  char* dst = out.data();
  const auto* at = reinterpret_cast<const unsigned char*>(text.data());
  const auto* const end = at + text.size();
  // Pending bits in the low bitCount (< 8) bits; higher bits are stale and never read.
  quint64 bits = 0;
  int bitCount = 0;
  while (at < end) {
    // Four letters of the alphabet in a row, which is nearly all of a picture's text, give
    // three bytes at once; anything else goes a byte at a time.
    if (end - at >= 4) {
      const int a = kDecode[at[0]], b = kDecode[at[1]], c = kDecode[at[2]], d = kDecode[at[3]];
      if ((a | b | c | d) >= 0) {
        bits = (bits << 24) | quint64(a) << 18 | quint64(b) << 12 | quint64(c) << 6 | quint64(d);
        dst[0] = static_cast<char>(bits >> (bitCount + 16));
        dst[1] = static_cast<char>(bits >> (bitCount + 8));
        dst[2] = static_cast<char>(bits >> bitCount);
        dst += 3;
        at += 4;
        continue;
      }
    }
    const int value = kDecode[*at++];
    if (value < 0) continue;
    bits = (bits << 6) | static_cast<quint64>(value);
    bitCount += 6;
    if (bitCount >= 8) {
      bitCount -= 8;
      *dst++ = static_cast<char>(bits >> bitCount);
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
