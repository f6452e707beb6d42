#include "font_substitutions.h"

#include <QFont>
#include <QStringList>

namespace keldoc {
namespace {

struct Substitution {
  const char* face;  // UTF-8
  QStringList replacements;
};

}  // namespace

void installFontSubstitutions() {
  // The IPA fonts share the advances of the fonts they replace; Noto Sans CJK
  // stands in for Meiryo, which has no metric twin. The CJK sans follows as a
  // second choice so that a missing IPA package still gives Japanese glyphs.
  const QString cjkSans = QStringLiteral("Noto Sans CJK JP");
  const Substitution substitutions[] = {
      {"ＭＳ Ｐゴシック", {QStringLiteral("IPAPGothic"), cjkSans}},
      {"MS PGothic", {QStringLiteral("IPAPGothic"), cjkSans}},
      {"ＭＳ ゴシック", {QStringLiteral("IPAGothic"), cjkSans}},
      {"MS Gothic", {QStringLiteral("IPAGothic"), cjkSans}},
      {"ＭＳ Ｐ明朝", {QStringLiteral("IPAPMincho"), cjkSans}},
      {"MS PMincho", {QStringLiteral("IPAPMincho"), cjkSans}},
      {"ＭＳ 明朝", {QStringLiteral("IPAMincho"), cjkSans}},
      {"MS Mincho", {QStringLiteral("IPAMincho"), cjkSans}},
      {"メイリオ", {cjkSans}},
      {"Meiryo UI", {cjkSans}},
      {"Meiryo", {cjkSans}},
  };
  for (const Substitution& s : substitutions) {
    const QString face = QString::fromUtf8(s.face);
    // Removing first keeps a second call from doubling the lists.
    QFont::removeSubstitutions(face);
    QFont::insertSubstitutions(face, s.replacements);
  }
}

}  // namespace keldoc
