#pragma once
// The text a case-blind comparison compares: every character upper-cased on
// its own by its one-character mapping (a surrogate pair is one character),
// so that the result has the text's length and each position in it is the
// same position in the text. Upper-casing the whole text would not keep
// that: "ß" becomes "SS", "ﬁ" "FI", "ŉ" "ʼN", so a text cut to a length, a
// "?" standing for one character or a found position would read the wrong
// characters. Searching, filtering, the filter lists, the type-ahead lookup
// and the search marks of the grid and the foundation compare through it.

#include <QString>

QString CaseBlindText(const QString& AText);

// Texts equal when compared without regard to case (by CaseBlindText).
bool CaseBlindEqual(const QString& A, const QString& B);
