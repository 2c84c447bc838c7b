/*
 * Builds the case-blind form of a text by upper-casing each UTF-16 character of a copy in place
 * and compares two texts through it; a mapping is skipped wherever applying it would change the
 * text's length.
 */
#include "foundation/KitCaseBlind.h"

#include <QChar>

QString CaseBlindText(const QString& AText) {
  QString result = AText;
  const qsizetype n = result.size();
  char16_t* data = reinterpret_cast<char16_t*>(result.data());
  for (qsizetype i = 0; i < n; ++i) {
    const char16_t c = data[i];
    if (c < 0x80) {
      if (c >= u'a' && c <= u'z') data[i] = char16_t(c - 32);
      continue;
    }
    if (QChar::isHighSurrogate(c) && i + 1 < n && QChar::isLowSurrogate(data[i + 1])) {
      const char32_t upper = QChar::toUpper(QChar::surrogateToUcs4(c, data[i + 1]));
      // A mapping that would leave the supplementary planes keeps the pair.
      if (QChar::requiresSurrogates(upper)) {
        data[i] = QChar::highSurrogate(upper);
        data[i + 1] = QChar::lowSurrogate(upper);
      }
      ++i;
      continue;
    }
    const char32_t upper = QChar::toUpper(char32_t(c));
    // A BMP character whose upper case needs a surrogate pair stays as it is, so each position
    // still holds one code unit.
    if (!QChar::requiresSurrogates(upper)) data[i] = char16_t(upper);
  }
  return result;
}

bool CaseBlindEqual(const QString& A, const QString& B) {
  // CaseBlindText keeps lengths, so texts of different sizes can never compare equal; checking the
  // size first skips both copies.
  return A.size() == B.size() && CaseBlindText(A) == CaseBlindText(B);
}
