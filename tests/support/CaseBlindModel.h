#pragma once
// The model the case-blind checks compare with, and the texts they type:
// texts whose upper case has another length than the text ("ß" upper-cases
// to "SS", "ﬁ" to "FI", "ŉ" to "ʼN", "İ" lower-cases to "i" and a dot
// above), beside texts that read the same upper-cased ("STRASSE", "FIX",
// "MASS"), a combining accent and a character beyond the basic plane. The
// model folds each character on its own (its one-character case folding),
// so a folded text keeps its length, a "?" stands for one character and a
// cut text folds to a prefix of the folded whole.

#include <QString>
#include <QStringList>

namespace caseblindtest {

inline const QStringList& Texts() {
  static const QStringList texts = {
      QStringLiteral("Straße"),
      QStringLiteral("STRASSE"),
      QStringLiteral("Strasse"),
      QStringLiteral("ﬁx"),
      QStringLiteral("FIx"),
      QStringLiteral("fix"),
      QStringLiteral("İs"),
      QStringLiteral("is"),
      QStringLiteral("IS"),
      QStringLiteral("ŉa"),
      QStringLiteral("ʼNA"),
      QStringLiteral("Cafe\u0301"),
      QStringLiteral("CAFE\u0301"),
      QStringLiteral("café"),
      QString::fromUcs4(U"\U00010400x"),
      QString::fromUcs4(U"\U00010428X"),
      QStringLiteral("Maß"),
      QStringLiteral("MASS"),
  };
  return texts;
}

// Each character folded on its own; a surrogate pair is one character, a
// lone surrogate stays as it is.
inline QString Fold(const QString& Text) {
  QString out;
  for (qsizetype i = 0; i < Text.size(); ++i) {
    const QChar c = Text[i];
    if (c.isHighSurrogate() && i + 1 < Text.size() && Text[i + 1].isLowSurrogate()) {
      const char32_t folded = QChar::toCaseFolded(QChar::surrogateToUcs4(c, Text[i + 1]));
      out += QString::fromUcs4(&folded, 1);
      ++i;
    } else {
      out += QChar(QChar::toCaseFolded(c.unicode()));
    }
  }
  return out;
}

// The text cut at every character boundary (a surrogate pair is not cut),
// the whole text last.
inline QStringList Cuts(const QString& Text) {
  QStringList out;
  for (qsizetype k = 1; k <= Text.size(); ++k) {
    if (k < Text.size() && Text[k].isLowSurrogate()) continue;
    out << Text.left(k);
  }
  return out;
}

}  // namespace caseblindtest
